#pragma once

// Which school week is an A week: the teacher is asked about the next school week and the answer
// becomes the anchor (the Monday of an A week at UTC midnight) from which every view counts A and B.

#include "data/services/database/tables.h"
#include "domain/holidays.h"
#include "domain/week_rhythm.h"
#include "platform/state/provider.h"
#include "platform/time/date_time.h"

#include <QFuture>
#include <QQuickItem>

#include <optional>

struct WeekTypeQuestion {
    DateTime monday;  // the week asked about, at UTC midnight
    QString body;     // "Ist die KW 38 (15.9. – 19.9.) eine A- oder eine B-Woche? …"
    std::optional<WeekType> current;  // what the stored anchor makes of that week
};
// `now` is the clock's value; its calendar date in local time decides the week.
WeekTypeQuestion weekTypeQuestion(const EinstellungenRow& settings, const DateTime& now);
// The anchor stored for the answer: a Monday at UTC midnight.
DateTime anchorFor(const WeekTypeQuestion& question, WeekType answer, const EinstellungenRow& settings);

// Asks and stores the anchor. True when an answer was stored; false when cancelled, when `context` was
// gone before the dialog could open, or when the write failed (the messenger then says why).
QFuture<bool> askWeekType(QQuickItem* context, state::ProviderContainer& container);
