#pragma once

// The shared state of the week plan screen, each held for the whole run: the selected ISO week, the
// plan of that week, the weeks that have a plan, the school-holiday banner of the selected week, the
// week clipboard, the decorate mode with the selected sticker and the link to the live week grid.

#include "data/repositories/timetable_repository.h"
#include "domain/iso_week.h"
#include "domain/models/week_plan.h"
#include "domain/week_rhythm.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>

// ---- The selected week

using SelectedWeekState = IsoWeek;

namespace SelectedWeek {
// The ISO week that contains the date (on a weekend the week that is ending).
SelectedWeekState currentWeek(const DateTime& date);
SelectedWeekState next(state::ProviderContainer& container);
SelectedWeekState previous(state::ProviderContainer& container);
SelectedWeekState goToToday(state::ProviderContainer& container);
void set(state::ProviderContainer& container, SelectedWeekState week);
}  // namespace SelectedWeek

// Starts at the current ISO week of the clock, read once.
extern const state::Provider<SelectedWeekState> selectedWeekProvider;

// The holidays the week plan shows with these settings: none when they are switched off.
std::optional<HolidayCalendar> holidayCalendarOf(const EinstellungenRow& settings);

// The plan of the selected week: loading until the settings row and the first result are there. A new
// settings row restarts the stream; while the week stays the same the last plan stays shown meanwhile.
extern const state::Provider<AsyncValue<std::optional<WeekPlan>>> weekPlanProvider;
// The weeks that have a plan, newest first.
extern const state::Provider<AsyncValue<QList<IsoWeek>>> availableWeeksProvider;
// The school holiday covering every shown day of the selected week; none without the settings row or
// with holidays switched off.
extern const state::Provider<std::optional<QString>> selectedWeekHolidaysProvider;

// The A/B week type a new week gets: none without a reference A week or without any A/B slot.
std::optional<WeekType> countedWeekType(const DateTime& monday, const EinstellungenRow& settings,
                                        const QList<TimetableSlot>& timetableSlots);

// ---- The week clipboard

struct WeekClip {
    QString entryId;
    QString description;
    friend bool operator==(const WeekClip&, const WeekClip&) = default;
};
extern const state::Provider<std::optional<WeekClip>> weekClipboardProvider;
namespace WeekClipboard {
void set(state::ProviderContainer& container, WeekClip clip);
void clear(state::ProviderContainer& container);
}  // namespace WeekClipboard

// ---- Decorate mode

extern const state::Provider<bool> decoratingProvider;
// The id of the one selected sticker row, or none.
extern const state::Provider<std::optional<QString>> selectedStickerProvider;
namespace WeekDecorating {
// Switching it off also clears the selected sticker.
void set(state::ProviderContainer& container, bool value);
}  // namespace WeekDecorating

// ---- The live week grid for the sticker picker

// What the sticker picker asks of the grid while a sticker is dragged out of it.
class StickerGrid {
public:
    virtual ~StickerGrid() = default;
    // Where a global point lies on the grid, as fractions of its size; none off the grid.
    virtual std::optional<QPointF> fractionAt(QPointF globalPosition) const = 0;
    virtual double columnWidth() const = 0;
};

class StickerDropZones {
public:
    StickerGrid* grid() const { return grid_; }
    void registerGrid(StickerGrid* grid) { grid_ = grid; }
    // Only when it is still the registered grid: a newer grid may have taken its place already.
    void unregisterGrid(const StickerGrid* grid) {
        if (grid_ == grid) grid_ = nullptr;
    }

private:
    StickerGrid* grid_ = nullptr;
};
extern const state::Provider<std::shared_ptr<StickerDropZones>> stickerDropZonesProvider;

// Whether the week margin is shown at all: a plan exists, or the year plan dates the week (week_todos.cpp).
extern const state::Provider<bool> weekMarginShownProvider;
