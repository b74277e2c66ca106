/*
 * The tests pin the themes to fixed colour values and then check how a theme spreads through QML.
 * The first compares PlannerColors, built from a PlannerTheme, with a table for the light and dark
 * classic themes and recomputes the mixed colours and font sizes. The second does the same for the
 * ThemeData that AppTheme makes, and for the choice between light and dark. The last builds a
 * small item tree, sets and drops a theme on one subtree and reads the colours its bindings then
 * hold.
 */
#include "app_harness.h"
#include "ui/core/theme/theme_attached.h"
#include "ui/core/theme/theme_data.h"
#include "ui/core/theme/theme_mode.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {
// Gives 0xAARRGGBB, so the comparisons cover the alpha too; 0x26 at the front, for instance, is 38
// of 255, about 15 %.
quint32 argbOf(const QColor& c) { return c.rgba(); }
}  // namespace

TEST(PlannerColors, ClassicAndClassicDarkValues) {
    // The theme is held by reference, so the functions that supply it must return objects that
    // outlive the table.
    struct Case {
        const PlannerTheme& theme;
        quint32 ink, mutedInk, faintInk, outline, card, page, unnamed;
        quint32 monday, sunday, special;
    };
    // Monday and Sunday carry the same value in both rows, because the seventh day falls back on
    // the first tint.
    const std::vector<Case> cases = {
        {PlannerTheme::classic(), 0xFF1A1B20, 0xFF44474F, 0xFF757780, 0xFFC5C6D0, 0xFFFFFFFF, 0xFFFAF6F0, 0xFF455E91, 0xFFD8ECE4,
         0xFFD8ECE4, 0xFFE2E2E9},
        {PlannerTheme::classicDark(), 0xFFE4E2E6, 0xFFC5C6D0, 0xFF8F9099, 0xFF44474F, 0xFF1E2025, 0xFF15161A, 0xFFAEC6FF,
         0xFF23342F, 0xFF23342F, 0xFF2A2C31},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme.key.toStdString());
        const PlannerColors p(c.theme);
        EXPECT_EQ(argbOf(p.ink()), c.ink);
        EXPECT_EQ(argbOf(p.mutedInk()), c.mutedInk);
        EXPECT_EQ(argbOf(p.faintInk()), c.faintInk);
        EXPECT_EQ(argbOf(p.outline()), c.outline);
        EXPECT_EQ(argbOf(p.card()), c.card);
        EXPECT_EQ(argbOf(p.page()), c.page);
        EXPECT_EQ(argbOf(p.unnamedSubject()), c.unnamed);
        EXPECT_EQ(argbOf(p.weekdayTint(1)), c.monday);
        // Counted from zero, day 7 is index 6, and 6 modulo 6 is 0, the tint of day 1.
        EXPECT_EQ(argbOf(p.weekdayTint(7)), c.sunday);  // seven weekdays over six tints wrap
        // Day 0 would be index -1, which C++'s % leaves at -1; the expected tint is the last one,
        // index 5.
        EXPECT_EQ(argbOf(p.weekdayTint(0)), argbOf(p.weekdayTint(6)));  // never a negative index
        // Day -5 is index -6, a whole turn back, and so the tint of day 1 again.
        EXPECT_EQ(argbOf(p.weekdayTint(-5)), argbOf(p.weekdayTint(1)));

        const QColor tint = p.slotTint(1, false);
        // rgb() leaves the alpha out; it is checked on its own in the next line.
        EXPECT_EQ(tint.rgb(), QColor::fromRgba(c.monday).rgb());
        // QColor stores its channels in 16 bits, so 0.28 comes back slightly rounded and needs a
        // tolerance.
        EXPECT_NEAR(tint.alphaF(), 0.28, 1e-4);
        // The last argument scales the usual alpha: 0.28 × 0.5 = 0.14.
        EXPECT_NEAR(p.slotTint(3, false, 0.5).alphaF(), 0.14, 1e-4);
        // A special slot takes the special colour whatever its weekday.
        EXPECT_EQ(p.slotTint(3, true).rgb(), QColor::fromRgba(c.special).rgb());

        // The card at 85 % over the tint at 28 %.
        const QColor paper = p.lessonPaper(1, false);
        // The tint shows only through the 15 % the card leaves open: 0.85 + 0.28 × 0.15 = 0.892.
        const double a = 0.85 + 0.28 * 0.15;
        EXPECT_NEAR(paper.alphaF(), a, 1e-4);
        const QColor card = QColor::fromRgba(c.card), base = QColor::fromRgba(c.monday);
        // QColor's channels are not multiplied by alpha, so the weighted sum is divided by the
        // total. For classic red, with the card at 1 and the tint at 216/255, this gives about
        // 0.993.
        EXPECT_NEAR(paper.redF(), (card.redF() * 0.85 + base.redF() * 0.28 * 0.15) / a, 1e-4);
        EXPECT_NEAR(paper.blueF(), (card.blueF() * 0.85 + base.blueF() * 0.28 * 0.15) / a, 1e-4);

        // The default size is 14 × 1.15 = 16.1; a given size of 20 makes 23.
        EXPECT_NEAR(p.accentSize(), 16.1, 1e-9);
        EXPECT_NEAR(p.accentSize(20), 23.0, 1e-9);
        EXPECT_EQ(p.accent().family(), QStringLiteral("Caveat"));
        // The size keeps its unit and fraction: no style gives 14 × 1.15 points, 12 pt gives 13.8 pt.
        EXPECT_NEAR(p.accent().pointSizeF(), 16.1, 1e-9);
        // Qt answers -1 for the pixel size of a font set in points, which shows that the unit was
        // not converted.
        EXPECT_EQ(p.accent().pixelSize(), -1);
        EXPECT_NEAR(p.accent(QFont(QStringLiteral("Noto Sans"), 12)).pointSizeF(), 13.8, 1e-9);
        EXPECT_EQ(p.accent(QFont(QStringLiteral("Noto Sans"), 12)).pixelSize(), -1);
        QFont pixels;
        pixels.setPixelSize(40);
        // 40 × 1.15 = 46.
        EXPECT_EQ(p.accent(pixels).pixelSize(), 46);  // pixels stay pixels
        EXPECT_EQ(p.display().family(), QStringLiteral("Caveat"));  // no display font: the accent style
        EXPECT_FALSE(p.markInk(0xFF1E88E5).has_value());             // highlighter cards
        EXPECT_EQ(argbOf(p.badge(0xFF1E88E5)), c.theme.badgeFill(0xFF1E88E5));
    }
    // The opposite of the two classic themes: this one does have an ink for marks. The value is
    // asserted before it is dereferenced, since an empty optional must not be read.
    const PlannerColors klar(PlannerTheme::klar());
    ASSERT_TRUE(klar.markInk(0xFF1E88E5).has_value());
    EXPECT_EQ(argbOf(*klar.markInk(0xFF1E88E5)), PlannerTheme::klar().markInk(0xFF1E88E5));
}

TEST(AppTheme, ThemesAndTheirColours) {
    const ThemeData light = AppTheme::light();
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(argbOf(light.colors.primary), 0xFF455E91u);
    EXPECT_EQ(argbOf(light.background()), 0xFFFAF6F0u);  // the surface is the planner page
    EXPECT_EQ(argbOf(light.colors.secondaryContainer), 0xFFDBE2F9u);
    EXPECT_EQ(light.notebook, NotebookColors::light());
    EXPECT_EQ(argbOf(light.notebook.marginLine), 0xFFE9A6A6u);
    EXPECT_EQ(argbOf(light.notebook.stickyShadow), 0x26584614u);
    EXPECT_EQ(light.cardRadius, 16);

    const ThemeData dark = AppTheme::dark();
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(argbOf(dark.colors.primary), 0xFFAEC6FFu);
    EXPECT_EQ(argbOf(dark.background()), 0xFF15161Au);
    EXPECT_EQ(dark.planner.themeKey(), QStringLiteral("classic-dark"));
    EXPECT_EQ(argbOf(dark.notebook.faintShade), 0x26FFFFFFu);

    EXPECT_EQ(AppTheme::notebook(true).planner.themeKey(), QStringLiteral("classic-dark"));
    EXPECT_EQ(AppTheme::notebook(false).planner.themeKey(), QStringLiteral("classic"));
    const ThemeData halloween = AppTheme::forPlanner(PlannerTheme::halloween());
    // Compared with the theme's own flag, so the check holds whether that theme is light or dark;
    // the notebook colours must follow the same flag.
    EXPECT_EQ(halloween.dark, PlannerTheme::halloween().isDark);
    EXPECT_EQ(halloween.notebook, halloween.dark ? NotebookColors::dark() : NotebookColors::light());
    EXPECT_EQ(argbOf(halloween.background()), PlannerTheme::halloween().page);
    EXPECT_TRUE(AppTheme::forPlanner(PlannerTheme::classicDark()).dark);

    // The second argument is the system's preference. An explicit "light" or "dark" overrules it,
    // and "system" follows it.
    EXPECT_FALSE(usesDarkTheme(QStringLiteral("light"), true));
    EXPECT_TRUE(usesDarkTheme(QStringLiteral("dark"), false));
    EXPECT_TRUE(usesDarkTheme(QStringLiteral("system"), true));
    // Names are matched by exact case: taking "Dark" for "dark" would give true here.
    EXPECT_FALSE(usesDarkTheme(QStringLiteral("Dark"), false));
    // Without a name the system's preference decides, as with "system".
    EXPECT_TRUE(usesDarkTheme(QString(), true));
}

TEST(AppTheme, ItemsInheritTheNearestThemeInQml) {
    AppHarness app;  // registers the module and the style
    ASSERT_TRUE(app.ok());
    // An engine apart from the app's, so the tree starts without a theme from the running window.
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Mirvo
        Item {
            id: root
            property color bare: AppTheme.planner.page
            property Item notebookItem: notebook
            Item {
                id: notebook
                objectName: "notebook"
                AppTheme.data: AppTheme.notebookTheme(true)
                Item {
                    objectName: "inner"
                    property color page: AppTheme.planner.page
                    property color margin: AppTheme.notebook.marginLine
                    QtObject {
                        objectName: "plain"
                        property color page: AppTheme.planner.page
                    }
                }
            }
            Item {
                objectName: "outside"
                property color page: AppTheme.planner.page
                // Declared here, shown inside the notebook.
                Item {
                    objectName: "moved"
                    parent: root.notebookItem
                    property color page: AppTheme.planner.page
                }
            }
        })",
                      QUrl());
    // Declared after the engine, so the tree is destroyed before the engine it depends on.
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    EXPECT_EQ(argbOf(root->property("bare").value<QColor>()), 0xFFFAF6F0u);  // a bare tree: "classic"
    auto* inner = root->findChild<QObject*>(QStringLiteral("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(argbOf(inner->property("page").value<QColor>()), 0xFF15161Au);
    // The dark margin line; the light notebook's is 0xFFE9A6A6, so the notebook colours are
    // inherited along with the planner's.
    EXPECT_EQ(argbOf(inner->property("margin").value<QColor>()), 0xFF8A4A4Eu);

    // Dropping the theme reaches the items below it.
    auto* attached = qobject_cast<AppThemeAttached*>(
        qmlAttachedPropertiesObject<AppThemeQml>(root->findChild<QObject*>(QStringLiteral("notebook")), false));
    ASSERT_NE(attached, nullptr);
    // A theme set or dropped on one subtree leaves the others' bindings alone.
    auto* outside = root->findChild<QObject*>(QStringLiteral("outside"));
    // With false the call returns the attached object only if it exists; the item's own binding on
    // AppTheme has already made it. The spy must be in place before the theme changes below.
    QSignalSpy outsideTold(qmlAttachedPropertiesObject<AppThemeQml>(outside, false), SIGNAL(dataChanged()));
    // Below it are its items, plain objects in them and items shown in it from elsewhere.
    const auto pages = [&] {
        QList<quint32> out;
        // "moved" is still found from the root, because the search follows object parents and not
        // the visual ones; its colour, however, must come from where it is shown.
        for (const char* name : {"inner", "plain", "moved"})
            out << argbOf(root->findChild<QObject*>(QString::fromLatin1(name))->property("page").value<QColor>());
        return out;
    };
    // Three equal entries, one for each name, so a single item left behind fails the comparison.
    EXPECT_EQ(pages(), QList<quint32>(3, 0xFF15161Au));
    // With no theme of its own, the notebook falls back on what a bare tree uses, and the items'
    // bindings must update without being touched.
    attached->resetData();
    EXPECT_EQ(pages(), QList<quint32>(3, 0xFFFAF6F0u));
    // Setting the theme again from C++ must reach the same three as the assignment in QML did.
    attached->setData(AppTheme::notebook(true));
    EXPECT_EQ(pages(), QList<quint32>(3, 0xFF15161Au));
    // Covers both the reset and the new theme: neither may notify the sibling subtree.
    EXPECT_EQ(outsideTold.count(), 0);
    EXPECT_EQ(argbOf(outside->property("page").value<QColor>()), 0xFFFAF6F0u);
}
