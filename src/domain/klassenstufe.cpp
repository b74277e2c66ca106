/*
 * Converts grade levels between stored text, integer lists and class names. Writing and name
 * parsing share one sort-and-deduplicate step; reading stored text keeps order and repeats and
 * checks no range.
 */
#include "domain/klassenstufe.h"

#include <QStringList>

#include <algorithm>

namespace {

QList<int> sortedDistinct(QList<int> values) {
    std::sort(values.begin(), values.end());
    // std::unique drops only neighbouring repeats, hence the sort before it.
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return values;
}

}  // namespace

QList<int> readStufen(const QString& text) {
    QList<int> out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int v = part.trimmed().toInt(&ok, 10);
        if (ok) out.append(v);
    }
    return out;
}

QString writeStufen(const QList<int>& stufen) {
    QStringList parts;
    for (int v : sortedDistinct(stufen)) parts.append(QString::number(v));
    return parts.join(QLatin1Char(','));
}

QList<int> stufenOf(const QString& text) {
    QList<int> found;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = text[i].unicode();
        // Compares against ASCII digits only, so other Unicode digits separate runs like letters
        // do.
        if (c < u'0' || c > u'9') {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && text[j].unicode() >= u'0' && text[j].unicode() <= u'9') ++j;
        bool ok = false;
        const qlonglong v = text.mid(i, j - i).toLongLong(&ok, 10);  // a run too long for an integer is skipped
        // The whole run counts as one number: "12a" gives 12, not 1 and 2, and "2024" gives
        // nothing.
        if (ok && v >= 1 && v <= 13) found.append(int(v));
        i = j;
    }
    return sortedDistinct(found);
}
