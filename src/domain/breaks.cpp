#include "domain/breaks.h"

#include "data/services/database/tables.h"

#include <QStringView>

QList<int> breakSlotsFrom(const QString& text) {
    QList<int> periods;
    for (const QStringView part : QStringView(text).split(QLatin1Char(','))) {
        bool ok = false;
        const int period = part.trimmed().toInt(&ok);
        if (ok && !periods.contains(period)) periods.append(period);
    }
    return periods;
}

QList<int> breaksAfter(const EinstellungenRow& settings) { return breakSlotsFrom(settings.pausenNachStunden); }

BlockLayout layOutBlock(const QList<int>& breaksAfter, int first, int count, double breakHeight, double gap,
                        double periodHeight, const QList<std::optional<double>>& periodHeights) {
    BlockLayout layout;
    double y = 0;
    for (int i = 0; i < count; ++i) {
        const int index = first + i;
        // A missing or empty entry falls back to the common height.
        const bool own = index >= 0 && index < periodHeights.size() && periodHeights.at(index).has_value();
        y += own ? *periodHeights.at(index) : periodHeight;
        if (i == count - 1) break;
        y += gap;
        if (breaksAfter.contains(index + 1)) {
            layout.breakTops.append(y);
            y += breakHeight + gap;
        }
    }
    layout.height = y;
    layout.breakAfter = breaksAfter.contains(first + count);
    return layout;
}
