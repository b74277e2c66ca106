/*
 * Fixes the appearance rules of the planner: looking up themes and their printable counterparts,
 * choosing inks and tints, reading the size of a decoration from its SVG text, and the colour
 * arithmetic underneath. Theme tests go through shared theme objects, while the palette tests feed
 * plain ARGB numbers to free functions. Colours are compared as exact 32-bit values, so a change
 * in rounding or in the alpha byte shows up as a failure.
 */
#include "domain/planner_palette.h"
#include "domain/planner_theme.h"
#include "domain/subject_palette.h"

#include <gtest/gtest.h>

namespace P = PlannerPalette;

TEST(PlannerTheme, ByKeyIsExactAndFallsBackToClassic) {
    const struct {
        QString key;
        QString expected;
    } cases[] = {
        {QStringLiteral("classic"), QStringLiteral("classic")},
        {QStringLiteral("classic-dark"), QStringLiteral("classic-dark")},
        {QStringLiteral("klar"), QStringLiteral("klar")},
        {QStringLiteral("herbst"), QStringLiteral("herbst")},
        {QStringLiteral("halloween"), QStringLiteral("halloween")},
        {QStringLiteral("Herbst"), QStringLiteral("classic")},
        {QString(), QStringLiteral("classic")},
        {QStringLiteral("klar "), QStringLiteral("classic")},
    };
    // Case and blanks matter: "Herbst" and "klar " both miss their theme and end at classic, as
    // does an empty key.
    for (const auto& c : cases) EXPECT_EQ(PlannerTheme::byKey(c.key).key, c.expected) << c.key.toStdString();

    QStringList order;
    // The order of all() is part of the expectation, so a new or moved theme has to be entered
    // here as well.
    for (const PlannerTheme* t : PlannerTheme::all()) order << t->key;
    EXPECT_EQ(order, QStringList({"classic", "classic-dark", "klar", "herbst", "halloween"}));
}

TEST(PlannerTheme, PrintableIsLight) {
    EXPECT_TRUE(PlannerTheme::halloween().isDark);
    EXPECT_EQ(PlannerTheme::byKey(QStringLiteral("halloween")).printable().key, QStringLiteral("herbst"));
    EXPECT_EQ(PlannerTheme::classicDark().printable().key, QStringLiteral("classic"));
    // Dark themes hand over to a light one for printing, whichever theme is added later. The tint
    // count is checked here too, because the weekday lookup wraps after six entries.
    for (const PlannerTheme* t : PlannerTheme::all()) {
        EXPECT_FALSE(t->printable().isDark) << t->key.toStdString();
        if (!t->isDark) {
            // Compares addresses: a light theme returns itself, not an equal copy.
            EXPECT_EQ(&t->printable(), t);
        }
        EXPECT_EQ(t->weekdayTints.size(), 6);
    }
}

TEST(PlannerTheme, TableValuesThatScreensRelyOn) {
    const PlannerTheme& h = PlannerTheme::herbst();
    EXPECT_EQ(h.name, QStringLiteral("Herbst"));
    EXPECT_TRUE(h.hasColumnMotif);
    EXPECT_EQ(h.decorations.size(), 5);
    EXPECT_EQ(h.page, 0xFFF5ECD9u);
    EXPECT_EQ(h.weekdayTints.first(), 0xFFF6CFA1u);
    // Stops the test before the optional is dereferenced on the next line; a theme may have no
    // ruling, as halloween shows below.
    ASSERT_TRUE(h.ruling.has_value());
    EXPECT_EQ(h.ruling->colour, 0xFFE6DAC2u);

    const PlannerTheme& k = PlannerTheme::klar();
    EXPECT_TRUE(k.squareCorners);
    EXPECT_EQ(k.ruling->step, 20);
    EXPECT_EQ(k.cardMark, CardMark::bar);
    EXPECT_EQ(k.tintAlpha, 0.07);
    EXPECT_EQ(k.accentBoldAsset, QStringLiteral("assets/fonts/ArchivoBlack-Regular.ttf"));

    const PlannerTheme& n = PlannerTheme::halloween();
    EXPECT_FALSE(n.ruling.has_value());
    EXPECT_EQ(n.displayFont, QStringLiteral("Creepster"));
    EXPECT_EQ(n.decorations, QList<BackgroundAnchor>({BackgroundAnchor::topLeft, BackgroundAnchor::topCenter,
                                                      BackgroundAnchor::bottomLeft, BackgroundAnchor::bottomRight}));
    EXPECT_EQ(n.todayMark, TodayMark::glow);
    EXPECT_EQ(n.noteMark, NoteMark::spider);
    EXPECT_EQ(n.breakInk, 0xFFFFA24Au);
    EXPECT_EQ(PlannerTheme::classicDark().name, QStringLiteral("Notizbuch dunkel"));
    EXPECT_EQ(PlannerTheme::classicDark().weekdayTints.last(), 0xFF332F24u);
}

TEST(PlannerTheme, AssetPaths) {
    const PlannerTheme& h = PlannerTheme::herbst();
    EXPECT_EQ(h.backgroundAsset(), QStringLiteral("assets/backgrounds/herbst.svg"));
    EXPECT_EQ(h.columnMotifAsset(), QStringLiteral("assets/backgrounds/herbst-column.svg"));
    EXPECT_EQ(h.decorationAsset(BackgroundAnchor::topLeft), QStringLiteral("assets/backgrounds/herbst-topLeft.svg"));
    EXPECT_EQ(PlannerTheme::classicDark().backgroundAsset(), QStringLiteral("assets/backgrounds/classic-dark.svg"));
    EXPECT_EQ(anchorAlignment(BackgroundAnchor::topCenter).x, 0);
    EXPECT_EQ(anchorAlignment(BackgroundAnchor::bottomRight).y, 1);
}

TEST(PlannerTheme, WeekdayTintWraps) {
    // Days count from 1 and repeat every six. Day 7 gives (7 - 1) mod 6 = 0, the first tint. Day 0
    // gives -1, which has to wrap to 5, the last tint; a bare C++ remainder would stay negative
    // there and index outside the list.
    const PlannerTheme& c = PlannerTheme::classic();
    EXPECT_EQ(c.weekdayTint(1), 0xFFD8ECE4u);
    EXPECT_EQ(c.weekdayTint(6), 0xFFEDE7D8u);
    EXPECT_EQ(c.weekdayTint(7), c.weekdayTint(1));
    EXPECT_EQ(c.weekdayTint(0), c.weekdayTint(6));
    EXPECT_EQ(c.weekdayTint(-5), c.weekdayTint(1));
}

TEST(PlannerTheme, InksOnSubjectColours) {
    // The lighter yellowish colour gets the dark ink, the blue gets white.
    EXPECT_EQ(PlannerTheme::inkOn(0xFFCCA02E), 0xFF1A1B20u);
    EXPECT_EQ(PlannerTheme::inkOn(0xFF4F7FD4), 0xFFFFFFFFu);
    // Highlighter cards keep the theme's ink; other marks put the title on the colour.
    EXPECT_EQ(PlannerTheme::classic().markInk(0xFF4F7FD4), PlannerTheme::classic().ink);
    EXPECT_EQ(PlannerTheme::klar().markInk(0xFF4F7FD4), 0xFFFFFFFFu);
    EXPECT_EQ(PlannerTheme::halloween().markInk(0xFFCCA02E), 0xFF1A1B20u);
    // Black at 18 percent over white leaves 255 * 0.82 = 209.1 per channel, so the expected fill
    // is 0xFFD1D1D1.
    EXPECT_EQ(PlannerTheme::classic().badgeFill(0xFF000000), P::over(0xFF000000, 0xFFFFFFFF, 0.18));
}

TEST(PlacedDecoration, WidthFromTheFirstWidthAttribute) {
    // The width comes from searching the text, not from parsing the SVG. The first double-quoted
    // width wins, so 12.5 beats the later 99. The tail of stroke-width does not count, and single
    // quotes or a malformed number such as 1.2.3 give 0.
    const struct {
        const char* svg;
        double width;
    } cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="90">)", 160},
        {R"(<svg width="12.5" height="3"><rect width="99"/>)", 12.5},
        {R"(<svg viewBox="0 0 10 10"><rect x="1" width="7"/>)", 7},  // whichever element carries it
        {R"(<svg viewBox="0 0 10 10" stroke-width="3">)", 0},
        {R"(<svg width="1.2.3">)", 0},
        {R"(<svg width='40'>)", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PlacedDecoration::of(BackgroundAnchor::topLeft, QString::fromUtf8(c.svg)).width, c.width) << c.svg;
    }
}

TEST(PlannerPalette, OverAndDeepen) {
    // The first argument of over() is the upper colour and the factor is its share: 1 shows it
    // alone, 0 shows the lower one. A positive amount in deepen() darkens, 128 * 0.6 = 76.8 giving
    // 77 or 0x4D, and a negative one moves towards white. Amounts beyond 1 act like 1, and the
    // result is opaque whatever alpha came in.
    const struct {
        quint32 got, expected;
    } cases[] = {
        {P::over(0xFF000000, 0xFFFFFFFF, 0.5), 0xFF808080},  // 127.5 rounds up
        {P::over(0x00FF0000, 0x800000FF, 1.0), 0xFFFF0000},  // alpha ignored, result opaque
        {P::over(0xFF102030, 0xFF405060, 0.0), 0xFF405060},
        {P::over(0xFFFFFFFF, 0xFFFFFFFF, 2.0), 0xFFFFFFFF},  // clamped
        {P::deepen(0xFF808080, -0.4), 0xFFB3B3B3},           // 179.2
        {P::deepen(0xFFC0C0C0, -1), 0xFFFFFFFF},
        {P::deepen(0xFF808080, 0.4), 0xFF4D4D4D},            // 76.8
        {P::deepen(0x00FFFFFF, 0), 0xFFFFFFFF},
        {P::deepen(0xFF646464, 2), 0xFF000000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << std::hex << c.expected;
}

TEST(PlannerPalette, DarkColours) {
    EXPECT_TRUE(P::isDarkColour(0xFF777777));
    EXPECT_FALSE(P::isDarkColour(0xFFFFFFFF));
    EXPECT_TRUE(P::isDarkColour(0xFF000000));
    // Yellow is the one subject colour that counts as light; a new light colour would have to be
    // added to this condition.
    for (SubjectColor c : SubjectColor::values()) {
        EXPECT_EQ(P::isDarkColour(c.argb()), c != SubjectColor::gelb) << c.name().toStdString();
    }
}

TEST(PlannerPalette, TapeColours) {
    // Hue is kept while saturation and lightness are replaced. The values fit saturation 0.70 with
    // lightness 0.60 for false and 0.55 for true. At 0.60 the strongest channel is 0.88 * 255 =
    // 224 (0xE0) and the weakest 0.32 * 255 = 82 (0x52), the pair that returns for every hue
    // below.
    EXPECT_EQ(P::tapeColour(0xFFCB4F4F, false), 0xFFE05252u);
    EXPECT_EQ(P::tapeColour(0xFFCB4F4F, true), 0xFFDD3C3Cu);
    // Greys have no hue to keep, so there is no tape colour, whatever the lightness or alpha.
    for (quint32 grey : {0xFF000000u, 0xFF777777u, 0xFFFFFFFFu, 0x00808080u}) {
        EXPECT_FALSE(P::tapeColour(grey, false).has_value());
        EXPECT_FALSE(P::tapeColour(grey, true).has_value());
    }
    EXPECT_FALSE(P::tapeColour(0xFF7F8084, false).has_value());  // saturation below 0.1
    // Every hue sextant gives an opaque colour of the same hue family.
    EXPECT_EQ(P::tapeColour(0xFF00FF00, false), 0xFF52E052u);
    EXPECT_EQ(P::tapeColour(0xFF0000FF, false), 0xFF5252E0u);
    EXPECT_EQ(P::tapeColour(0xFFFF00FF, false), 0xFFE052E0u);
    EXPECT_EQ(P::tapeColour(0xFF00FFFF, false), 0xFF52E0E0u);
    EXPECT_EQ(P::tapeColour(0xFFFFFF00, false), 0xFFE0E052u);
    for (SubjectColor c : SubjectColor::values()) {
        // For anthrazit, 0xFF4D5560, the channel spread over the sum of strongest and weakest is
        // (96 - 77) / (96 + 77) = 0.11, just over the limit of 0.1.
        if (c == SubjectColor::grau) {  // anthrazit is just saturated enough (0.11)
            EXPECT_FALSE(P::tapeColour(c.argb(), false).has_value()) << c.name().toStdString();
        } else {
            ASSERT_TRUE(P::tapeColour(c.argb(), false).has_value()) << c.name().toStdString();
            EXPECT_EQ(*P::tapeColour(c.argb(), false) >> 24, 0xFFu);
        }
    }
}

TEST(PlannerPalette, ColumnMotifStarts) {
    // Each column moves on by 0.37 and keeps the fractional part: column 3 gives 1.11 and thus
    // 0.11. Column -1 gives -0.37, which wraps up to 0.63 instead of staying negative.
    const double expected[] = {0, 0.37, 0.74, 0.11, 0.48, 0.85, 0.22};
    for (int column = 0; column < 7; ++column) EXPECT_NEAR(P::columnMotifStart(column), expected[column], 1e-12);
    EXPECT_NEAR(P::columnMotifStart(-1), 0.63, 1e-12);
}

TEST(SubjectColor, ByArgbIsExact) {
    EXPECT_EQ(SubjectColor::byArgb(0xFF4F7FD4), SubjectColor::blau);
    // Alpha is part of the match, so the half-transparent version of blau is not found.
    EXPECT_FALSE(SubjectColor::byArgb(0x804F7FD4).has_value());
    EXPECT_FALSE(SubjectColor::byArgb(0).has_value());
    EXPECT_EQ(SubjectColor::byArgb(0xFF4D5560), SubjectColor::anthrazit);
    EXPECT_EQ(SubjectColor::values().size(), 16);
    EXPECT_EQ(SubjectColor(SubjectColor::tuerkis).label(), QStringLiteral("Türkis"));
    EXPECT_EQ(SubjectColor(SubjectColor::gruen).label(), QStringLiteral("Grün"));
    // Looking up by ARGB value can give one answer only if no two subject colours share a value.
    QSet<quint32> distinct;
    for (SubjectColor c : SubjectColor::values()) distinct.insert(c.argb());
    EXPECT_EQ(distinct.size(), 16);
}
