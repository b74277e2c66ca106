/*
 * Turns a lesson's placement into one display line, counting positions from one: a double lesson
 * at position 2 gives "3.–4" as period.
 */
#include "ui/core/components/placement_label.h"

#include "l10n/german_dates.h"

QString placementLabel(const AppLocalizations& l10n, const LessonPlacement& placement) {
    const QString day = germanDates::weekdayShort(placement.date.date());
    QString period = QString::number(placement.position + 1);
    if (placement.isDouble) period += QStringLiteral(".–") + QString::number(placement.position + 2);
    return l10n.lessonPlacedAt(placement.week, day, period);
}
