/*
 * Feeds RTF notes to the converter and compares the plain text, mostly through one table of cases;
 * separate tests cover line breaks and running time. The table fixes the lenient side as well:
 * malformed escapes, stray braces and numbers out of range are dropped, and the text around them
 * survives.
 */
#include "data/services/import/rtf_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One row of the table. The name serves only to identify a failing case; rtf goes in, and plain
// has to come out exactly.
struct RtfCase {
    const char* name;
    QString rtf;
    QString plain;
};

// Prints the name alone, so a failure is not buried under the text of the deep case.
void PrintTo(const RtfCase& c, std::ostream* os) { *os << c.name; }

class RtfToPlainText : public ::testing::TestWithParam<RtfCase> {};

TEST_P(RtfToPlainText, GivesTheTextOfTheNote) { EXPECT_EQ(rtfToPlainText(GetParam().rtf), GetParam().plain); }

// The fallback count of 0 is set inside the innermost of 300 groups. The blank only ends the
// number, so the 5 is text and must not be skipped.
const QString kDeep = QString(300, u'{') + uR"(\uc0\u8364 5)"_s + QString(300, u'}');

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfToPlainText,
    ::testing::Values(
        // Escaped symbols, and control symbols that vanish.
        RtfCase{"escapes", uR"({\rtf1 a\\b\{c\}})"_s, uR"(a\b{c})"_s},
        RtfCase{"tilde and hyphen", uR"(a\~b\-c)"_s, u"abc"_s},
        // Breaks: par, line, tab; line breaks of the source never reach the text.
        RtfCase{"par", uR"({\rtf1 Hallo\par Welt})"_s, u"Hallo\nWelt"_s},
        RtfCase{"line and tab", uR"(a\line b\tab c)"_s, u"a\nb\tc"_s},
        RtfCase{"source breaks", u"Hal\r\nlo\nWelt"_s, u"HalloWelt"_s},
        // Skipped destinations.
        RtfCase{"font table", uR"({\rtf1{\fonttbl{\f0\fnil Arial;}{\f1 Times;}}Hallo\par Welt})"_s, u"Hallo\nWelt"_s},
        RtfCase{"generator", uR"({\rtf1{\*\generator Riched20 10.0;}Text})"_s, u"Text"_s},
        RtfCase{"info with title", uR"({\rtf1{\info{\title Titel}{\author A}}Text})"_s, u"Text"_s},
        RtfCase{"picture", uR"({\rtf1 A{\pict\pngblip\picw10 89504e470d0a1a0a}B})"_s, u"AB"_s},
        RtfCase{"object", uR"({\rtf1 A{\object\objemb{\*\objdata 0102}}B})"_s, u"AB"_s},
        // Unicode escapes and their fallbacks.
        RtfCase{"unicode with fallback", uR"(\u8364?)"_s, u"€"_s},
        RtfCase{"fallback is a hex escape", uR"(\u8364\'80x)"_s, u"€x"_s},
        RtfCase{"uc0 keeps the next character", uR"({\uc0\u8364 5})"_s, u"€5"_s},
        RtfCase{"uc2 skips two", uR"(\uc2\u8364 ab c)"_s, u"€ c"_s},
        RtfCase{"uc is scoped to its group", uR"({\uc0 x}\u8364?)"_s, u"x€"_s},
        RtfCase{"fallback ends at a group", uR"({\u8364}x)"_s, u"€x"_s},
        RtfCase{"negative unicode", uR"(\u-4064?)"_s, QString(QChar(0xF020))},
        RtfCase{"unicode out of range", uR"(a\u99999999999?b)"_s, u"ab"_s},
        RtfCase{"unicode NUL", uR"(a\u0?b)"_s, u"ab"_s},
        RtfCase{"deep groups share the innermost uc", kDeep, u"€5"_s},
        // Hex escapes in code page 1252.
        RtfCase{"umlauts", uR"(\'e4\'f6\'fc\'df)"_s, u"äöüß"_s},
        RtfCase{"euro", uR"(\'80)"_s, u"€"_s},
        RtfCase{"German quotes", uR"(\'84Hallo\'93)"_s, u"„Hallo“"_s},
        RtfCase{"en dash", uR"(a\'96b)"_s, u"a–b"_s},
        RtfCase{"undefined in 1252", uR"(a\'81\'8d\'8f\'90\'9db)"_s, u"ab"_s},
        RtfCase{"NUL", uR"(a\'00b)"_s, u"ab"_s},
        RtfCase{"no hex digits", uR"(a\'zzb)"_s, u"ab"_s},
        RtfCase{"minus is no digit", uR"(a\'-1b)"_s, u"ab"_s},
        RtfCase{"blank is no digit", uR"(a\' fb)"_s, u"ab"_s},
        RtfCase{"escape at the end", uR"(a\')"_s, u"a"_s},
        RtfCase{"one digit at the end", uR"(a\'e)"_s, u"a"_s},
        // Named characters.
        RtfCase{"German double quotes", uR"(\ldblquote Hallo\rdblquote)"_s, u"„Hallo“"_s},
        RtfCase{"dashes and bullet", uR"(\bullet\emdash\endash\lquote\rquote)"_s, u"•—–‘’"_s},
        // Malformed input.
        RtfCase{"trailing backslash", uR"(abc\)"_s, u"abc"_s},
        RtfCase{"unbalanced braces", uR"(}}a{{b)"_s, u"ab"_s},
        RtfCase{"huge parameter", uR"(\fs999999999999999999999999 x)"_s, u"x"_s},
        RtfCase{"lone minus parameter", uR"(\fs- x)"_s, u"x"_s},
        // Tidying.
        RtfCase{"blanks before breaks, many breaks", uR"(a  \par\par\par\par b)"_s, u"a\n\nb"_s},
        RtfCase{"only white space", uR"({\rtf1\par  \tab \par\par})"_s, u""_s}));

TEST(NormalizeLineBreaks, TurnsCarriageReturnsIntoLineFeeds) {
    // A pair of carriage return and line feed is one break. In the second input the first return
    // stands alone and the next belongs to the pair, so two breaks remain, not three.
    EXPECT_EQ(normalizeLineBreaks(u"a\r\nb\rc\n"_s), u"a\nb\nc\n"_s);
    EXPECT_EQ(normalizeLineBreaks(u"\r\r\n"_s), u"\n\n"_s);
}

TEST(RtfToPlainTextScale, StaysLinearOnLongRunsOfBlanks) {
    // A quadratic tidy would take minutes here.
    const QString blanks = u"a"_s + QString(4'000'000, u' ') + u"b"_s;
    // Blanks are removed before a break, not inside a line, so all 4,000,000 stay, plus "a" and
    // "b".
    EXPECT_EQ(rtfToPlainText(blanks).size(), 4'000'002);
}

}  // namespace
