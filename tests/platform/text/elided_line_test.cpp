#include "platform/text/elided_line.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

std::unique_ptr<QTextLayout> oneLine(const QString& shown) {
    QFont font;
    font.setPixelSize(14);
    auto layout = std::make_unique<QTextLayout>(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->beginLayout();
    layout->createLine().setLineWidth(1e6);
    layout->endLayout();
    return layout;
}

double widthOf(const QString& shown) { return oneLine(shown)->lineAt(0).naturalTextWidth(); }

}  // namespace

// The longest start that fits, cut between whole characters and without trailing spaces, ends in "…".
TEST(CutWithEllipsis, KeepsTheLongestStartThatFits) {
    const QString pair = QString::fromUtf8("\xF0\x9D\x90\x80");  // 𝐀, one letter in two UTF-16 units
    ASSERT_GT(widthOf(u"ab"_s + pair + u"…"_s), widthOf(u"ab…"_s));
    struct Case {
        QString text;
        double width;
        QString expected;
    };
    const std::vector<Case> cases = {
        {u"Hallo Welt"_s, widthOf(u"Hallo W…"_s), u"Hallo W…"_s},
        {u"Hallo Welt"_s, widthOf(u"Hallo W…"_s) - 0.1, u"Hallo…"_s},  // the space before the cut goes
        {u"ab"_s + pair + u"cd"_s, widthOf(u"ab"_s + pair + u"…"_s), u"ab"_s + pair + u"…"_s},
        {u"ab"_s + pair + u"cd"_s, widthOf(u"ab"_s + pair + u"…"_s) - 0.1, u"ab…"_s},  // never half a pair
        {u"Hallo Welt"_s, 0, u"…"_s},
        {u"Hallo Welt"_s, widthOf(u"Hallo Welt"_s) + 50, u"Hallo Wel…"_s},  // the whole text is the caller's check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        const auto line = text::cutWithEllipsis(c.text, c.width, oneLine);
        EXPECT_EQ(line->text(), c.expected);
    }
}
