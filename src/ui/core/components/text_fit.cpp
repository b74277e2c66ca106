/*
 * Measures and shortens text with QTextLayout, using the same design metrics throughout so that
 * results agree. fitLines breaks the text into lines and passes each to elidedText, which measures
 * candidates with naturalTextWidth.
 */
#include "text_fit.h"

#include <QTextLayout>

using namespace Qt::StringLiterals;

QTextOption textLayoutOption(QTextOption::WrapMode wrap) {
    QTextOption option;
    option.setWrapMode(wrap);
    option.setUseDesignMetrics(true);  // as a Text item draws it
    return option;
}

double naturalTextWidth(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setTextOption(textLayoutOption(QTextOption::NoWrap));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    if (line.isValid()) {
        // Wide enough that the line's width does not limit the text.
        line.setLineWidth(1e6);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

QString elidedText(const QString& text, const QFont& font, double width) {
    if (naturalTextWidth(text, font) <= width) return text;
    const auto cut = [&](qsizetype n) {
        // Steps back rather than split a surrogate pair.
        if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
        return text.left(n).trimmed() + u"…"_s;
    };
    // Binary search for the longest prefix that fits with its ellipsis. If 5 of 8 characters fit,
    // it tries 4, 6, then 5; if none fits, the ellipsis stands alone.
    qsizetype fits = 0;
    qsizetype low = 1, high = text.size() - 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (naturalTextWidth(cut(mid), font) <= width) {
            fits = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return cut(fits);
}

QString fitLines(const QString& text, const QFont& font, double width, int maxLines) {
    const QString plain = text.simplified();
    // Without a usable width or line count the text comes back uncut, only its whitespace
    // simplified.
    if (plain.isEmpty() || width <= 0 || maxLines < 1) return plain;
    QTextLayout layout(plain, font);
    layout.setTextOption(textLayoutOption(QTextOption::WordWrap));
    QList<QPair<qsizetype, qsizetype>> spans;  // start and length of each line
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans << qMakePair(qsizetype(line.textStart()), qsizetype(line.textLength()));
    }
    layout.endLayout();
    QStringList lines;
    for (qsizetype i = 0; i < spans.size() && i < maxLines; ++i) {
        // The last line shown takes the rest of the text, so what follows ends in the ellipsis.
        const bool last = i == maxLines - 1;
        const QString part = last ? plain.mid(spans[i].first) : plain.mid(spans[i].first, spans[i].second);
        // Trimming drops the space at the break; eliding cuts a word wider than the line, which
        // WordWrap leaves whole.
        lines << elidedText(part.trimmed(), font, width);
    }
    return lines.join(u'\n');
}
