/*
 * Checks how the shell looks in the running app, in light and dark: colours read from screenshots
 * and item properties, label positions and the case of button texts. Most tests start a fresh
 * AppHarness, bring the window into the wanted state, wait for it to settle and then measure. The
 * waits matter, because a colour or position read during a transition belongs to neither its start
 * nor its end. The helpers at the top compute contrast from two colours and send mouse input to
 * the middle of an item.
 */
#include "app_harness.h"
#include "await.h"
#include "ui/core/app/mirvo_app_model.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/shell/navigation_shell_model.h"
#include "ui/core/theme/theme_data.h"
#include "ui/core/theme/theme_mode.h"

#include <QFontMetricsF>
#include <QQuickItem>
#include <QTest>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

double luminance(QColor c) {
    // Undoes the sRGB curve, since luminance adds up light and not stored values: a channel of 0.5
    // gives only about 0.21.
    const auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// The brighter colour always goes on top of the fraction, so the order of the arguments does not
// matter. The result runs from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double contrast(QColor a, QColor b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void click(AppHarness& app, QQuickItem* item) {
    QTest::mouseClick(app.window(), Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// Moves twice, first to a point 30 pixels left of the centre, so that the item sees real motion
// even if the pointer already rested on its centre.
void hover(AppHarness& app, QQuickItem* item) {
    const QPoint at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseMove(app.window(), at - QPoint(30, 0));
    QTest::mouseMove(app.window(), at);
}

}  // namespace

// The "Mehr" sheet's backdrop darkens the page in both themes; Material's own dim lightens a dark page.
TEST(ShellLooks, MoreSheetBackdropDarkensThePage) {
    for (const QString& mode : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(mode.toStdString());
        AppOptions options;
        options.window = {390, 800};
        options.display = QSizeF(390, 844);
        options.themeMode = mode;
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        // Taken before the sheet opens. The same point near the top left corner is read again
        // afterwards, where the page shows through the backdrop.
        const QColor before = app.shot(u"shell-more-before-"_s + mode).pixelColor(20, 20);

        click(app, app.find(u"destination:Mehr"_s));
        QTest::qWait(500);
        const QImage open = app.shot(u"shell-more-"_s + mode);
        // Without an open sheet the two colours would say nothing about the backdrop.
        ASSERT_TRUE(AppHarness::shown(app.find(u"more:Stundenplan"_s)));
        const QColor behind = open.pixelColor(20, 20);
        // The comparison is strict, so it relies on a page colour that is not already black, in
        // the dark theme too.
        EXPECT_LT(behind.lightness(), before.lightness()) << behind.name().toStdString();
        EXPECT_LT(behind.red(), before.red());
    }
}

// Tooltips take the theme's inverse colours; light and dark reach at least 4.5:1.
TEST(ShellLooks, TooltipsAreReadableInBothThemes) {
    for (const QString& mode : {u"light"_s, u"dark"_s}) {
        SCOPED_TRACE(mode.toStdString());
        AppOptions options;
        options.themeMode = mode;
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        auto* profile = app.find(u"profileButton"_s);
        ASSERT_NE(profile, nullptr);
        hover(app, profile);
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(app.find(u"toolTipText"_s)); }));
        // The text counts as shown before the tooltip need have finished appearing; the opacity
        // check below wants its final state.
        QTest::qWait(300);
        app.shot(u"shell-tooltip-"_s + mode);
        auto* text = app.find(u"toolTipText"_s);
        auto* background = app.find(u"toolTipBackground"_s);
        ASSERT_TRUE(text && background);
        // Makes sure the colours measured are those of the hovered button's tooltip.
        EXPECT_EQ(text->property("text").toString(), u"Profil"_s);
        const QColor ink = text->property("color").value<QColor>();
        const QColor paper = background->property("color").value<QColor>();
        EXPECT_GE(contrast(ink, paper), 4.5) << ink.name().toStdString() << " on " << paper.name().toStdString();
        // contrast() ignores transparency, so its ratio holds only if the background is fully
        // opaque, in its colour and as an item.
        EXPECT_EQ(paper.alphaF(), 1.0f);
        EXPECT_EQ(background->opacity(), 1.0);
    }
}

// A change of the theme mode moves every colour of the shell (rail, bar, texts), not only the window,
// linearly over 200 ms.
TEST(ShellLooks, ThemeChangeMovesTheShellColours) {
    const ThemeData light = AppTheme::light(), dark = AppTheme::dark();
    const ThemeData half = blendThemes(light, dark, 0.5);
    // A flag has no middle value; at one half it already counts as dark.
    EXPECT_TRUE(half.dark);
    // Compares red and blue with the mean of both ends: 1.0 and 0.1 must give 0.55, within 0.01 to
    // allow for rounding of the stored channels.
    const auto midway = [](QColor a, QColor b, QColor m) {
        return std::abs(m.redF() - (a.redF() + b.redF()) / 2) < 0.01 && std::abs(m.blueF() - (a.blueF() + b.blueF()) / 2) < 0.01;
    };
    EXPECT_TRUE(midway(light.colors.surface, dark.colors.surface, half.colors.surface));
    EXPECT_TRUE(midway(light.colors.onSurfaceVariant, dark.colors.onSurfaceVariant, half.colors.onSurfaceVariant));
    EXPECT_TRUE(midway(light.notebook.marginLine, dark.notebook.marginLine, half.notebook.marginLine));
    EXPECT_TRUE(midway(light.planner.ink(), dark.planner.ink(), half.planner.ink()));
    EXPECT_EQ(blendThemes(light, dark, 0).colors.surface, light.colors.surface);
    // The end must equal the dark theme as a whole, not nearly: the wait further down compares the
    // model's theme with it and would otherwise run out.
    EXPECT_EQ(blendThemes(light, dark, 1), dark);

    AppHarness app;
    ASSERT_TRUE(app.ok());
    auto* model = app.window()->findChild<MirvoAppModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->theme(), light);  // the first theme shows at once

    std::vector<QColor> rail;  // the rail's colour at each step
    QObject::connect(model, &MirvoAppModel::themeChanged, [&] { rail.push_back(model->theme().colors.surface); });
    app.container().setState(themeModeProvider, u"dark"_s);
    // The mode switches at once, while the colours are still on their way.
    EXPECT_TRUE(model->dark());
    // A loaded machine can first tick the 200 ms change after its end; step it to its middle by hand.
    auto* transition = model->findChild<QVariantAnimation*>(QString(), Qt::FindDirectChildrenOnly);
    // The animation has no name to search by, so it is found by type among the model's direct
    // children.
    ASSERT_NE(transition, nullptr);
    ASSERT_EQ(transition->state(), QAbstractAnimation::Running);
    // Sets the 200 ms change to 100 ms, which makes it produce a middle colour here and now; the
    // event loop then carries it to its end.
    transition->setCurrentTime(transition->duration() / 2);
    ASSERT_TRUE(processEventsUntil([&] { return model->theme() == dark; }));
    // A jump straight from light to dark would record no colour that differs from both.
    const bool between = std::any_of(rail.begin(), rail.end(), [&](QColor c) {
        return c != light.colors.surface && c != dark.colors.surface;
    });
    EXPECT_TRUE(between) << "no step between the two themes";
    QTest::qWait(50);
    const QImage shot = app.shot(u"shell-theme-dark-after-change"_s);
    // x = 40 lies within the rail, and rgb() leaves alpha out of the comparison.
    EXPECT_EQ(shot.pixelColor(40, 700).rgb(), dark.colors.surface.rgb());  // the rail
}

// At 640 logical pixels the full rail's labels keep 8 pixels to either edge.
TEST(ShellLooks, RailLabelsKeepTheirPadding) {
    QFont font(u"Noto Sans"_s);
    font.setPixelSize(12);
    // A short label does not narrow the rail below 80.
    EXPECT_EQ(railWidthFor({u"Heute"_s}, font), 80);
    QFont bold = font;
    bold.setWeight(QFont::DemiBold);
    // The caller passes the regular font, yet the rail must have room for the wider DemiBold text
    // plus 8 pixels on each side.
    EXPECT_GE(railWidthFor({u"Einstellungen"_s}, font), QFontMetricsF(bold).horizontalAdvance(u"Einstellungen"_s) + 16);

    for (const QString& mode : {u"light"_s, u"dark"_s}) {
        AppOptions options;
        options.window = {640, 700};
        options.themeMode = mode;
        AppHarness app(options);
        ASSERT_TRUE(app.ok());
        app.shot(u"shell-640-"_s + mode);
        auto* rail = app.find(u"navigationRail"_s);
        ASSERT_NE(rail, nullptr);
        for (const QString& label : {u"Einstellungen"_s, u"Wochenplan"_s, u"Stundenplan"_s}) {
            auto* text = app.find(u"destinationLabel:"_s + label);
            ASSERT_NE(text, nullptr) << label.toStdString();
            // Brings the label into the rail's own coordinates, so both edges can be checked
            // against 0 and the rail's width.
            const QRectF inRail = text->mapRectToItem(rail, QRectF(0, 0, text->width(), text->height()));
            EXPECT_GE(inRail.left(), 8) << label.toStdString();
            EXPECT_LE(inRail.right(), rail->width() - 8) << label.toStdString();
        }
    }
}

// Qt 6.4's Material style writes button texts in capitals unless told otherwise: every button of every page
// and of a dialog keeps the case of its text.
TEST(ShellLooks, ButtonsKeepTheCaseOfTheirText) {
    AppOptions options;
    options.window = {1280, 800};
    AppHarness app(options);
    ASSERT_TRUE(app.ok());
    // The shown buttons whose text is drawn capitalised; `seen` counts the shown buttons.
    int seen = 0;
    // Walks the item tree from the window's content item and returns the offending buttons as
    // "text (objectName)", so a failed comparison with the empty list names them.
    const auto capitalised = [&] {
        QStringList out;
        // A std::function, because a plain lambda cannot call itself by name.
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            // A hidden item ends the walk for everything below it, so pages kept in the background
            // are not counted.
            if (!AppHarness::shown(item)) return;
            // Matching by class name also catches derived buttons and needs none of Qt's private
            // headers.
            if (item->inherits("QQuickAbstractButton")) {
                ++seen;
                if (item->property("font").value<QFont>().capitalization() != QFont::MixedCase)
                    out << item->property("text").toString() + u" ("_s + item->objectName() + u")"_s;
            }
            for (QQuickItem* child : item->childItems()) walk(child);
        };
        walk(app.window()->contentItem());
        return out;
    };
    auto router = app.container().read(routerProvider);
    for (const AppRoute route : {AppRoute::weekPlan, AppRoute::lessons, AppRoute::teachingMaterial, AppRoute::timetable}) {
        SCOPED_TRACE(appRoutePath(route).toStdString());
        router->go(appRoutePath(route));
        QTest::qWait(600);
        EXPECT_EQ(capitalised(), QStringList());
    }
    showConfirmation(app.window()->contentItem(), u"Wochenplan löschen?"_s, u"Der Wochenplan wird gelöscht."_s, u"Löschen"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(app.find(u"confirmationCancel"_s)); }));
    EXPECT_EQ(capitalised(), QStringList());
    // The count adds up over the four pages and the dialog. It keeps the test from passing merely
    // because the walk found no buttons.
    EXPECT_GT(seen, 20);
    app.shot(u"buttons-normal-case"_s);
}
