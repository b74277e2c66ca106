/*
 * Shortens a text to a width by laying out guesses of its length through the caller's function and
 * returning the longest one that fitted.
 */
#include "platform/text/elided_line.h"

namespace text {

std::unique_ptr<QTextLayout> cutWithEllipsis(const QString& text, double width, const LineLayout& layOut) {
    const QString ellipsis(QChar(0x2026));
    const auto fits = [&](const QTextLayout& l) { return l.lineCount() == 0 || l.lineAt(0).naturalTextWidth() <= width; };
    const auto cut = [&](qsizetype n) {
        // Steps back when the cut would split a surrogate pair.
        if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
        QString left = text.left(n);
        while (!left.isEmpty() && left.back().isSpace()) left.chop(1);
        return left + ellipsis;
    };
    // Binary search over the length: a longer start never fits where a shorter one does not.
    std::unique_ptr<QTextLayout> best = layOut(ellipsis);
    // A text of one character or none skips the loop and yields the lone ellipsis.
    qsizetype low = 1, high = text.size() - 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        auto candidate = layOut(cut(mid));
        if (fits(*candidate)) {
            best = std::move(candidate);
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return best;
}

}  // namespace text
