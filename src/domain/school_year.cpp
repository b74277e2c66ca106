/*
 * Turns a date into its school-year label, with the year changing on 1 August, and reads the
 * starting year back out of a label.
 */
#include "domain/school_year.h"

QString schoolYearOf(const DateTime& date) {
    const int start = date.month() <= 7 ? date.year() - 1 : date.year();
    return QStringLiteral("%1/%2").arg(start).arg(start + 1);
}

std::optional<int> startYearOf(const QString& label) {
    qsizetype i = 0;
    while (i < label.size() && label.at(i).isSpace()) ++i;
    if (label.size() - i < 4) return std::nullopt;
    int year = 0;
    for (qsizetype k = i; k < i + 4; ++k) {
        // Only ASCII digits count, and nothing after the fourth is looked at.
        const char16_t c = label.at(k).unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        year = year * 10 + (c - u'0');
    }
    return year;
}
