/*
 * Checks the figures the printed week is drawn from: the theme and page colour each print style
 * ends up with, how far hand-written sizes shrink, how wide a text is and how many lines it wraps
 * to. Widths come out in ems, so the wrap test multiplies them by a font size. The width and wrap
 * tests load the text font first, because their expected values are built from its advances.
 */
#include "data/services/report/week_print_style.h"

#include "week_report_fixture.h"

#include <gtest/gtest.h>

using namespace week_print;
using namespace Qt::StringLiterals;

TEST(WeekPrintStyle, DrawnReportAndPageColourByStyleAndTheme) {
    struct Case {
        WeekPrintStyle style;
        const PlannerTheme* theme;
        const char* drawnKey;
        qint64 page;
    };
    // A page of -1 means that no page colour is printed; the field is 64 bits wide so that -1
    // cannot collide with an opaque ARGB value. Under styled, halloween prints its page and herbst
    // does not.
    const QList<Case> cases = {
        {WeekPrintStyle::clean, &PlannerTheme::classic(), "classic", -1},
        {WeekPrintStyle::clean, &PlannerTheme::halloween(), "classic", -1},
        {WeekPrintStyle::styled, &PlannerTheme::herbst(), "herbst", -1},
        {WeekPrintStyle::styled, &PlannerTheme::halloween(), "halloween", 0xFF140F1B},
        {WeekPrintStyle::likeScreen, &PlannerTheme::classic(), "classic", 0xFFFAF6F0},
        {WeekPrintStyle::likeScreen, &PlannerTheme::classicDark(), "classic-dark", 0xFF15161A},
    };
    for (const Case& c : cases) {
        WeekReport r = week_fixture::emptyWeek(*c.theme);
        r.style = c.style;
        const WeekReport drawn = drawnReport(r);
        SCOPED_TRACE(c.drawnKey);
        EXPECT_EQ(drawn.theme->key, QLatin1String(c.drawnKey));
        EXPECT_EQ(drawn.style, c.style);
        EXPECT_EQ(drawn.plan, r.plan);
        EXPECT_EQ(printedPageColour(drawn), c.page);
    }
}

TEST(WeekPrintStyle, HandSizesShrinkWithTheScaleButNeverGrow) {
    PlannerTheme t = PlannerTheme::classic();
    // The nominal size belongs to scale 1.15: 0.85 gives about 12.57, while 1.3 would give 19.2
    // and is held at 17.
    for (const auto& [scale, size] : {std::pair{0.85, 17 * 0.85 / 1.15}, std::pair{1.15, 17.0}, std::pair{1.3, 17.0}}) {
        t.accentScale = scale;
        EXPECT_DOUBLE_EQ(_accentSize(t, 17), size) << scale;
    }
}

TEST(WeekPrintStyle, WidthsFromTheTextFontsAdvances) {
    PrintFonts::loadText();
    const double a = _widthOf(u"a"_s);
    EXPECT_GT(a, 0.3);
    EXPECT_LT(a, 0.7);
    EXPECT_DOUBLE_EQ(_widthOf(u"aa"_s), 2 * a);
    // A character outside the font counts half an em; a surrogate pair is one character.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    ASSERT_EQ(emoji.size(), 2);
    EXPECT_DOUBLE_EQ(_widthOf(emoji), 0.5);
    EXPECT_DOUBLE_EQ(_widthOf(u"a"_s + emoji + u"a"_s), 2 * a + 0.5);
    EXPECT_DOUBLE_EQ(_widthOf(QString()), 0);
}

TEST(WeekPrintStyle, WrappedLinesCountLikeTheCells) {
    PrintFonts::loadText();
    // Both widths are exact at size 7.5, so the cases can sit right on the edge: 2 * word + space
    // holds two words, 0.01 less breaks them.
    const double word = _widthOf(u"Tafelbild"_s) * 7.5;
    const double space = _widthOf(u" "_s) * 7.5;
    struct Case {
        QString text;
        double width;
        int lines;
    };
    // Zero and negative widths give one line. The text with \r\n\n makes 4 lines: one word, one
    // empty line, and two words too wide to share a line.
    const QList<Case> cases = {
        {u"Tafelbild"_s, 0, 1},
        {u"Tafelbild Tafelbild"_s, -3, 1},
        {QString(), 50, 1},
        {u"Tafelbild"_s, word, 1},
        {u"Tafelbild Tafelbild"_s, 2 * word + space, 1},
        {u"Tafelbild Tafelbild"_s, 2 * word + space - 0.01, 2},
        {u"  Tafelbild \n\t Tafelbild  "_s, word + 1, 2},
        {u"Tafelbild"_s, word / 2.5, 3},   // one word 2.5 times as wide: ceil
        {u"Tafelbild"_s, word / 2, 2},     // exactly twice as wide
        {u"Tafelbild Tafelbild"_s, word / 2, 4},
        // A line break starts a line, an empty line is one; blank lines at the end take none.
        {u"Tafelbild\nTafelbild"_s, 3 * word, 2},
        {u"Tafelbild\r\n\nTafelbild Tafelbild"_s, word + 1, 4},
        {u"Tafelbild\rTafelbild\n \n\n"_s, 3 * word, 2},
        {u"\nTafelbild"_s, 3 * word, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(_wrappedLines(c.text, c.width), c.lines) << c.text.toStdString() << " " << c.width;
}
