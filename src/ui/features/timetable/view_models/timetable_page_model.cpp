/*
 * Keeps the timetable page's slots, settings and duties, lays them out for QML and runs the user's
 * edits. attach listens to the three streams; each delivery is stored, and rebuild plans the grid
 * anew and passes it to the list models as rows. Edits go the other way: they check the stored
 * slots, ask first where something would be lost, and hand the repository's future to guard, which
 * reports a failure. They leave the stored slots alone, so a change shows once the stream delivers
 * it. Answers come later, so callbacks keep the slot's id and look it up again.
 */
#include "timetable_page_model.h"

#include "data/repositories/settings_repository.h"
#include "domain/kombi.h"
#include "domain/school_year.h"
#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/components/fly_out.h"
#include "ui/features/timetable/view_models/empty_cell.h"
#include "ui/features/timetable/view_models/slot_card.h"
#include "ui/features/timetable/view_models/timetable_errors.h"
#include "ui/features/timetable/view_models/week_type_question.h"
#include "ui/shared/pickers/subject_picker.h"

#include <QColor>

using namespace Qt::StringLiterals;

namespace {

// No duty becomes a JavaScript null, which QML can tell apart from a duty whose place is an empty
// text.
QVariant placeValue(const std::optional<QString>& place) {
    return place ? QVariant(*place) : QVariant::fromValue(nullptr);
}

QString doubleBlockKey(const std::optional<DoubleBlock>& reason) {
    if (!reason) return {};
    return *reason == DoubleBlock::nextTaken ? u"nextTaken"_s : u"lastPeriod"_s;
}

}  // namespace

TimetablePageModel::TimetablePageModel(QObject* parent)
    : QObject(parent), columns_(new KeyedListModel({u"weekday"_s, u"name"_s, u"pieces"_s}, this)) {}

// Looks for the container only once QML has completed the object. Without one the model subscribes
// to nothing.
void TimetablePageModel::componentComplete() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void TimetablePageModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    // The clock is read once, here; after that only setSchoolYear changes the year.
    schoolYear_ = schoolYearOf(container.read(clockProvider)().toLocal());
    emit schoolYearChanged();
    subscriptions_.push_back(container.listen<AsyncValue<QList<TimetableSlot>>>(
        timetableProvider, [this](const AsyncValue<QList<TimetableSlot>>& v) {
            // The async value and the last good list are kept apart: when an error arrives without
            // data, area() turns to the message while slots_ still holds the earlier slots.
            slotsValue_ = v;
            if (v.hasValue()) slots_ = v.value();
            rebuild();
        },
        true));
    subscriptions_.push_back(container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider, [this](const AsyncValue<EinstellungenRow>& v) {
            settingsValue_ = v;
            if (v.hasValue()) settings_ = v.value();
            rebuild();
        },
        true));
    // A failed duty stream draws no duties.
    subscriptions_.push_back(container.listen<AsyncValue<QList<StundenplanAufsichtRow>>>(
        timetableDutiesProvider, [this](const AsyncValue<QList<StundenplanAufsichtRow>>& v) {
            duties_ = v.hasValue() ? v.value() : QList<StundenplanAufsichtRow>();
            rebuild();
        },
        true));
}

// An error in either stream outranks data, and the grid needs both slots and settings. The duties
// are left out, so their failure does not take the grid away.
TimetablePageModel::Area TimetablePageModel::area() const {
    if (slotsValue_.hasError() || settingsValue_.hasError()) return Message;
    if (slotsValue_.hasValue() && settingsValue_.hasValue()) return Grid;
    return Loading;
}

QString TimetablePageModel::message() const {
    // When both streams failed, the slots' error is the one shown.
    if (slotsValue_.hasError()) return slotsValue_.errorMessage();
    if (settingsValue_.hasError()) return settingsValue_.errorMessage();
    return {};
}

bool TimetablePageModel::alternates() const {
    if (!slots_) return false;
    return std::any_of(slots_->begin(), slots_->end(), [](const TimetableSlot& s) { return s.weekType().has_value(); });
}

const QList<TimetableSlot>& TimetablePageModel::shownSlots() const {
    // Gives the reference something lasting to point to before the first slots arrive.
    static const QList<TimetableSlot> none;
    return slots_ ? *slots_ : none;
}

void TimetablePageModel::setSchoolYear(const QString& year) {
    const std::optional<QString> next = year.isEmpty() ? std::nullopt : std::optional<QString>(year);
    // An unchanged year emits nothing, so a view that writes back the value it was just told does
    // not start a loop.
    if (next == schoolYear_) return;
    schoolYear_ = next;
    emit schoolYearChanged();
}

void TimetablePageModel::setAreaWidth(double width) {
    // Each accepted width plans the whole grid again, so a difference of mere rounding is ignored.
    if (qFuzzyCompare(width, areaWidth_)) return;
    areaWidth_ = width;
    emit areaWidthChanged();
    rebuild();
}

// The pointer leads into slots_ and is good only until the next delivery replaces that list. Do
// not keep it across a dialog or a write; keep the id.
const TimetableSlot* TimetablePageModel::slotById(const QString& id) const {
    if (!slots_) return nullptr;
    for (const auto& s : *slots_)
        if (s.slot.id == id) return &s;
    return nullptr;
}

QVariantMap TimetablePageModel::cellRow(const TimetableCell& cell, int weekday, int position) const {
    const auto& t = AppLocalizations::of();
    const QString typeKey = cell.weekType ? cell.weekType->key() : QString();
    // fillCell reads these keys back, along with kind, stufe and klasseId, so a key renamed here
    // must be renamed there.
    QVariantMap row{{u"weekday"_s, weekday},
                    {u"position"_s, position},
                    {u"weekType"_s, typeKey},
                    {u"isDouble"_s, cell.isDouble}};
    switch (cell.kind) {
    case TimetableCell::card: {
        // laneRow sets `slot` on each card it makes, which this dereference relies on.
        const SlotCardLook look = slotCardLook(*cell.slot);
        row.insert(u"kind"_s, u"card"_s);
        row.insert(u"key"_s, cell.slot->slot.id);
        row.insert(u"slotId"_s, cell.slot->slot.id);
        row.insert(u"title"_s, look.title);
        row.insert(u"badge"_s, look.badge);
        row.insert(u"hasColor"_s, look.color.has_value());
        // The number is read as alpha, red, green and blue: 0xFF336699 is opaque with red 0x33,
        // green 0x66 and blue 0x99. Without a colour the value is an invalid QColor, so hasColor
        // tells the two cases apart.
        row.insert(u"color"_s, look.color ? QColor::fromRgba(quint32(*look.color)) : QColor());
        row.insert(u"weekTypeKey"_s, look.weekTypeKey);
        row.insert(u"weekTypeName"_s, look.weekTypeKey.isEmpty() ? QString() : t.weekTypeName(look.weekTypeKey));
        row.insert(u"otherWeekFilled"_s, cell.otherWeekFilled);
        row.insert(u"compact"_s, cell.compact);
        row.insert(u"extraHeight"_s, cell.extraHeight);
        row.insert(u"shared"_s, cell.shared);
        row.insert(u"doubleBlock"_s, doubleBlockKey(cell.doubleBlock));
        break;
    }
    case TimetableCell::emptySlot:
        row.insert(u"kind"_s, u"emptySlot"_s);
        // The week type keeps the keys of two empty halves in one block distinct.
        row.insert(u"key"_s, u"empty:"_s + typeKey);
        // A wholly empty period shows its number counted from 1, so position 0 reads "1"; an empty
        // half shows its week's text.
        row.insert(u"text"_s, typeKey.isEmpty() ? QString::number(position + 1) : t.weekTypeEmpty(typeKey));
        row.insert(u"tooltip"_s, typeKey.isEmpty() ? u"Fach eintragen"_s : t.weekTypeFill(typeKey));
        break;
    case TimetableCell::emptyPart:
        row.insert(u"kind"_s, u"emptyPart"_s);
        // Holds both week type and level, since the same level can be empty in both halves: level
        // 3 in the B half gives "part:B3".
        row.insert(u"key"_s, u"part:"_s + typeKey + QString::number(cell.stufe));
        row.insert(u"stufe"_s, cell.stufe);
        row.insert(u"klasseId"_s, cell.klasseId ? QVariant(*cell.klasseId) : QVariant::fromValue(nullptr));
        row.insert(u"text"_s, t.partEmpty(cell.stufe));
        row.insert(u"tooltip"_s, t.partFill(cell.stufe));
        break;
    }
    return row;
}

void TimetablePageModel::rebuild() {
    // Nothing can be planned until slots and settings have both arrived at least once. changed()
    // is still emitted, because area() and message() may differ after an error.
    if (!slots_ || !settings_) {
        emit changed();
        return;
    }
    grid_ = planTimetable(*slots_, duties_, *settings_, areaWidth_);
    QList<QVariantMap> columnRows;
    for (const auto& column : grid_.columns) {
        // A reference into the map, so the model created below is stored there. Each weekday keeps
        // its model over later rebuilds, and a view bound to it gets new rows instead of a new
        // model. Saturday's stays in the map while that day is switched off.
        KeyedListModel*& pieces = pieces_[column.weekday];
        if (!pieces)
            pieces = new KeyedListModel({u"kind"_s, u"top"_s, u"extent"_s, u"position"_s, u"span"_s, u"isDouble"_s,
                                         u"alternating"_s, u"halves"_s, u"innerBreaks"_s, u"afterPeriod"_s, u"place"_s},
                                        this);
        QList<QVariantMap> rows;
        for (const auto& piece : column.pieces) {
            // Blocks and breaks share one set of roles, so each row starts with neutral values for
            // all of them and the branch below overwrites its own. Position -1 and span 0 mark a
            // row that holds no period.
            QVariantMap row{{u"top"_s, piece.y},           {u"extent"_s, piece.height},
                            {u"afterPeriod"_s, piece.afterPeriod}, {u"position"_s, -1},
                            {u"span"_s, 0},                     {u"isDouble"_s, false},
                            {u"alternating"_s, false},          {u"halves"_s, QVariantList()},
                            {u"innerBreaks"_s, QVariantList()}, {u"place"_s, QVariant::fromValue(nullptr)}};
            if (piece.kind == TimetablePiece::breakBar) {
                // The prefix keeps a break apart from a block with the same number: the break
                // after period 2 and the block at position 2 can stand in one column.
                row.insert(u"key"_s, u"break:"_s + QString::number(piece.afterPeriod));
                row.insert(u"kind"_s, u"break"_s);
                row.insert(u"place"_s, placeValue(piece.place));
            } else {
                const TimetableBlock& b = piece.slot;
                row.insert(u"key"_s, u"block:"_s + QString::number(b.position));
                row.insert(u"kind"_s, u"block"_s);
                row.insert(u"position"_s, b.position);
                row.insert(u"span"_s, b.span);
                row.insert(u"isDouble"_s, b.isDouble);
                row.insert(u"alternating"_s, b.alternating);
                QVariantList halves;
                for (const auto& r : b.rows) {
                    QVariantList lanes;
                    for (const auto& cell : r.lanes) lanes << cellRow(cell, column.weekday, b.position);
                    halves << QVariantMap{{u"weekType"_s, r.weekType ? r.weekType->key() : QString()},
                                          {u"lanes"_s, lanes}};
                }
                row.insert(u"halves"_s, halves);
                QVariantList inner;
                // A break inside a double follows its first period, so a block at position 2 gives
                // afterPeriod 3, the number planTimetable used to look up the place.
                for (double top : piece.innerBreakTops)
                    inner << QVariantMap{{u"top"_s, top}, {u"afterPeriod"_s, b.position + 1}, {u"place"_s, placeValue(piece.place)}};
                row.insert(u"innerBreaks"_s, inner);
            }
            rows << row;
        }
        // Filled before the columns are set below, so a column row points to a model that already
        // holds the new pieces.
        pieces->setRows(rows);
        columnRows << QVariantMap{{u"key"_s, QString::number(column.weekday)},
                                  {u"weekday"_s, column.weekday},
                                  {u"name"_s, germanDates::weekdayShortWithDot(column.weekday)},
                                  {u"pieces"_s, QVariant::fromValue(pieces)}};
    }
    columns_->setRows(columnRows);
    emit gridChanged();
    emit changed();
}

// ---- Writes

SnackBarController* TimetablePageModel::messenger() const { return SnackBarController::of(this); }

void TimetablePageModel::notify(const QString& text, int durationMs) {
    // With no snack bar controller around the page, the text is dropped silently.
    if (auto* m = messenger()) m->replaceCurrent({text, {}, {}, durationMs});
}

// Takes over a running write. waitForFinished rethrows the write's exception, which becomes the
// notice, and written() is emitted after a failure as well as a success.
void TimetablePageModel::guard(QFuture<void> write) {
    sql::deliver(std::move(write), this, [this](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            notify(timetableErrors::notSaved(std::current_exception()));
        }
        emit written();
    });
}

// Runs in three steps: ask, clear, offer to undo. The stamp that clearAll returns is the one the
// undo gives to restoreAll, so it has to travel through the snack bar's callback.
void TimetablePageModel::deleteTimetable(QQuickItem* view) {
    if (!container_ || !view) return;
    // The messenger is taken now: the page may be gone when the answer comes.
    const QPointer<SnackBarController> bar(messenger());
    auto repo = container_->read(timetableRepositoryProvider);
    sql::deliver(
        showConfirmation(view, u"Stundenplan löschen?"_s,
                         u"Alle Stunden und Pausenaufsichten des Stundenplans werden gelöscht. Bereits angelegte "
                         u"Wochenpläne, die Klassen und die vorbereiteten Stunden bleiben erhalten; neue Wochen "
                         u"beginnen leer."_s,
                         u"Löschen"_s),
        this, [this, bar, repo](QFuture<bool> answer) {
            if (!answer.result()) return;
            sql::deliver(repo->clearAll(), this, [this, bar, repo](QFuture<DateTime> cleared) {
                DateTime stamp;
                try {
                    stamp = cleared.result();
                } catch (...) {
                    notify(timetableErrors::notSaved(std::current_exception()));
                    // This path does not go through guard, so it has to emit written() itself on
                    // failure too.
                    emit written();
                    return;
                }
                emit written();
                // If the controller has gone in the meantime, the timetable is cleared without an
                // offer to undo.
                if (!bar) return;
                const QPointer<SnackBarController> later(bar);
                bar->replaceCurrent({u"Stundenplan gelöscht"_s, u"Rückgängig"_s,
                                     [repo, stamp, later] {
                                         auto* keeper = later.data();
                                         if (!keeper) return;
                                         // Delivered to the controller and not to the page: the
                                         // offer stands for six seconds, and the page may be left
                                         // in that time. For the same reason this callback does
                                         // not capture `this`.
                                         sql::deliver(repo->restoreAll(stamp), keeper, [later](QFuture<bool> restored) {
                                             QString text;
                                             try {
                                                 // A restore that worked is not announced. False
                                                 // brings the text below, an exception the usual
                                                 // failure text.
                                                 if (restored.result()) return;
                                                 text = u"Nicht wiederhergestellt: Der Stundenplan wurde inzwischen neu befüllt."_s;
                                             } catch (...) {
                                                 text = timetableErrors::notSaved(std::current_exception());
                                             }
                                             if (later) later->replaceCurrent({text, {}, {}, 4000});
                                         });
                                     },
                                     6000});
            });
        });
}

QVariantList TimetablePageModel::sheetEntries(const QString& slotId) const {
    QVariantList out;
    const TimetableSlot* s = slotById(slotId);
    if (!s || !settings_) return out;
    const int weekday = int(s->slot.weekday);
    const int position = int(s->slot.position);
    bool isDouble = false;
    // One double slot makes the whole period double, whichever of its slots the sheet was opened
    // for.
    for (const auto& other : *slots_)
        if (other.slot.weekday == weekday && other.slot.position == position && other.slot.isDoppelstunde) isDouble = true;
    const auto reason = doubleBlockOf(*slots_, int(settings_->stundenProTag), weekday, position);
    for (const auto& e : slotSheetEntries(*s, isDouble, reason))
        out << QVariantMap{{u"action"_s, e.action},   {u"label"_s, e.label},     {u"icon"_s, e.icon},
                           {u"isSwitch"_s, e.isSwitch}, {u"checked"_s, e.checked}, {u"enabled"_s, e.enabled},
                           {u"subtitle"_s, e.subtitle}};
    return out;
}

QString TimetablePageModel::sheetTitle(const QString& slotId) const {
    const TimetableSlot* s = slotById(slotId);
    if (!s) return {};
    const SlotCardLook look = slotCardLook(*s);
    // Position 2 reads as "3. Stunde". An empty badge is left out together with its separator.
    const QString period = germanDates::weekdayShortWithDot(int(s->slot.weekday)) + u" "_s +
                           QString::number(s->slot.position + 1) + u". Stunde"_s;
    return look.badge.isEmpty() ? look.title + u" · "_s + period : look.title + u" · "_s + look.badge + u" · "_s + period;
}

// The keys are those slotSheetEntries puts into its entries; an unknown key does nothing. A slot
// that has gone since the sheet was opened ends the call here.
void TimetablePageModel::runAction(const QString& slotId, const QString& action, QQuickItem* view) {
    const TimetableSlot* s = slotById(slotId);
    if (!container_ || !s) return;
    auto repo = container_->read(timetableRepositoryProvider);
    if (action == u"double"_s) {
        // The new state is the opposite of the period's, not of this slot's own flag. If only a
        // neighbour in the same period is double, the switch was shown as on, so this turns it
        // off.
        bool isDouble = false;
        for (const auto& other : *slots_)
            if (other.slot.weekday == s->slot.weekday && other.slot.position == s->slot.position &&
                other.slot.isDoppelstunde)
                isDouble = true;
        setDouble(slotId, !isDouble);
    } else if (action == u"together"_s) {
        together(slotId, view);
    } else if (action == u"split"_s) {
        const std::optional<int> fachStufe =
            s->subject && s->subject->klassenstufe ? std::optional<int>(int(*s->subject->klassenstufe)) : std::nullopt;
        const QList<int> stufen = s->classStufen();
        // partFor chooses from the class's levels and the subject's own level. When it gives none,
        // the first level of the class is taken, so 3 for levels 3 and 4, or 0 for an empty list.
        const std::optional<int> part = partFor(stufen, fachStufe);
        const int level = part ? *part : stufen.value(0);
        guard(repo->splitByStufe(slotId, level));
    } else if (action == u"alternate"_s) {
        alternate(slotId, view);
    } else if (action == u"swapWeeks"_s) {
        guard(repo->swapWeeks(slotId));
    } else if (action == u"everyWeek"_s) {
        everyWeek(slotId, view);
    } else if (action == u"remove"_s) {
        guard(repo->removeSlot(slotId));
    }
}

void TimetablePageModel::setDouble(const QString& slotId, bool on) {
    const TimetableSlot* s = slotById(slotId);
    if (!s || !settings_) return;
    // The sheet's reason may be stale: check the current list again before turning it on.
    if (on && doubleBlockOf(*slots_, int(settings_->stundenProTag), int(s->slot.weekday), int(s->slot.position))) {
        notify(u"Hier ist kein Platz für die Doppelstunde: "_s +
               doubleBlockText(doubleBlockOf(*slots_, int(settings_->stundenProTag), int(s->slot.weekday),
                                             int(s->slot.position))));
        return;
    }
    // Turning a double off skips the check above, so it works even when the next period is filled.
    guard(container_->read(timetableRepositoryProvider)->setDoppelstunde(slotId, on));
}

void TimetablePageModel::together(const QString& slotId, QQuickItem* view) {
    const TimetableSlot* s = slotById(slotId);
    if (!s) return;
    auto repo = container_->read(timetableRepositoryProvider);
    // Shared: other cards of the slot's week type stand in the same row.
    int cards = 0;
    // A slot without a week type counts as A, matching the half planTimetable draws it in. An A
    // slot beside an every-week slot makes 2 cards and leads to the question; an A slot beside a B
    // slot makes 1.
    for (const auto& other : *slots_)
        if (other.slot.weekday == s->slot.weekday && other.slot.position == s->slot.position &&
            other.weekType().value_or(WeekType::a) == s->weekType().value_or(WeekType::a))
            ++cards;
    const bool alternating = std::any_of(slots_->begin(), slots_->end(), [&](const TimetableSlot& o) {
        return o.slot.weekday == s->slot.weekday && o.slot.position == s->slot.position && o.weekType();
    });
    if (!alternating) {
        cards = 0;
        for (const auto& other : *slots_)
            if (other.slot.weekday == s->slot.weekday && other.slot.position == s->slot.position) ++cards;
    }
    // A slot alone in its row takes nothing away, so no question is needed. Without a view there
    // is nowhere to ask, and the write goes ahead.
    if (cards <= 1 || !view) return guard(repo->teachTogether(slotId));
    sql::deliver(showConfirmation(view, u"Gemeinsam unterrichten?"_s,
                                  u"Die Stunde der anderen Klassenstufe in diesem Feld wird dabei entfernt."_s,
                                  u"Gemeinsam unterrichten"_s),
                 this, [this, repo, slotId](QFuture<bool> answer) {
                     // The slot may have been removed while the question was open, so a yes counts
                     // only if the id is still found.
                     if (answer.result() && slotById(slotId)) guard(repo->teachTogether(slotId));
                 });
}

void TimetablePageModel::alternate(const QString& slotId, QQuickItem* view) {
    auto repo = container_->read(timetableRepositoryProvider);
    // Once aWocheAb is set, the slot can alternate at once. Otherwise the week-type question comes
    // first, and the write follows only if an answer was stored.
    if (settings_ && settings_->aWocheAb) return guard(repo->alternate(slotId));
    // Unlike together and everyWeek, this does not write without a view, because the question must
    // be answered first.
    if (!view) return;
    sql::deliver(askWeekType(view, *container_), this, [this, repo, slotId](QFuture<bool> stored) {
        if (stored.result() && slotById(slotId)) guard(repo->alternate(slotId));
    });
}

void TimetablePageModel::everyWeek(const QString& slotId, QQuickItem* view) {
    const TimetableSlot* s = slotById(slotId);
    // A slot that is already taught every week has nothing to change.
    if (!s || !s->weekType()) return;
    auto repo = container_->read(timetableRepositoryProvider);
    const WeekType own = *s->weekType();
    // everyWeek removes every live slot of the period whose week type differs from this one's, the
    // every-week slots shown in the A half too: ask whenever there is one.
    const bool removes = std::any_of(slots_->begin(), slots_->end(), [&](const TimetableSlot& o) {
        // An empty optional is unequal to any week type, which is how the every-week slots are
        // caught by this comparison.
        return o.slot.weekday == s->slot.weekday && o.slot.position == s->slot.position && o.weekType() != own;
    });
    if (!removes || !view) return guard(repo->everyWeek(slotId));
    // Names the week whose lesson would go: B when the slot kept is an A slot.
    const QString other = own == WeekType::a ? u"B"_s : u"A"_s;
    sql::deliver(showConfirmation(view, u"Jede Woche unterrichten?"_s, AppLocalizations::of().weekTypeEveryWeekBody(other),
                                  u"Jede Woche unterrichten"_s),
                 this, [this, repo, slotId](QFuture<bool> answer) {
                     if (answer.result() && slotById(slotId)) guard(repo->everyWeek(slotId));
                 });
}

// Rebuilds the target from the row that cellRow made, lets the user pick, and adds the slot the
// choice becomes. The target is copied into the callback, so the pick still fits its cell if the
// grid is rebuilt meanwhile.
void TimetablePageModel::fillCell(QQuickItem* cell, const QVariantMap& row) {
    if (!container_ || !cell) return;
    EmptyCellTarget target;
    target.weekday = row.value(u"weekday"_s).toInt();
    target.position = row.value(u"position"_s).toInt();
    target.weekType = WeekType::byKey(row.value(u"weekType"_s).toString());
    target.isDouble = row.value(u"isDouble"_s).toBool();
    SubjectPickerOptions options;
    if (row.value(u"kind"_s).toString() == u"emptyPart"_s) {
        target.stufe = row.value(u"stufe"_s).toInt();
        const QVariant klasse = row.value(u"klasseId"_s);
        // cellRow sends null when no class is known. The target then keeps its grade level, but
        // forPart stays unset because it needs both class and level.
        if (klasse.isValid() && !klasse.isNull() && !klasse.toString().isEmpty()) {
            target.klasseId = klasse.toString();
            options.forPart = PartTarget{*target.klasseId, *target.stufe};
        }
    }
    auto repo = container_->read(timetableRepositoryProvider);
    sql::deliver(showSubjectPicker(cell, FlyOutOrigin::emptySlot(cell), schoolYear_, emptyCellTitle(target), options),
                 this, [this, repo, target](QFuture<std::optional<SlotChoice>> done) {
                     std::optional<SlotChoice> choice;
                     try {
                         choice = done.result();
                     } catch (...) {
                         return;  // the picker went with its window
                     }
                     // Closing the picker without a choice and a choice that newSlotFor turns down
                     // both end here without a write.
                     const auto slot = choice ? newSlotFor(target, *choice) : std::nullopt;
                     // addSlot's future carries a string while guard takes a void one, so the
                     // empty continuation drops the value. A failure passes through it and still
                     // reaches guard.
                     if (slot) guard(repo->addSlot(*slot).then([](const QString&) {}));
                 });
}

QString TimetablePageModel::fitTitle(const QString& title, const QFont& font, double width, int maxLines) const {
    return fitLines(title, font, width, maxLines);
}

bool TimetablePageModel::canDrop(const QString& slotId, int weekday, int position) const {
    if (!slots_ || !settings_) return false;
    // The same check as in dropSlot, with its message left aside, so asking during a drag shows
    // nothing.
    return checkTimetableDrop(*slots_, int(settings_->stundenProTag), slotId, weekday, position).write;
}

void TimetablePageModel::dropSlot(const QString& slotId, int weekday, int position) {
    if (!container_ || !slots_ || !settings_) return;
    // Checked again at the drop, as the slots may have changed since canDrop. A drop on the slot's
    // own period yields neither message nor write.
    const TimetableDrop drop = checkTimetableDrop(*slots_, int(settings_->stundenProTag), slotId, weekday, position);
    if (!drop.message.isEmpty()) notify(drop.message);
    // The target takes the position first and the weekday second, the reverse of this method's
    // parameters. Both are int, so a mix-up would still compile.
    if (drop.write) guard(container_->read(timetableRepositoryProvider)->moveSlot(slotId, {position, weekday}));
}

void TimetablePageModel::setDuty(int weekday, int afterPeriod, const QString& place) {
    // Here too the period comes before the weekday, and it counts from 1 as in the grid's breaks.
    // Spaces around the place are cut, so " Hof " is passed on as "Hof".
    if (container_) guard(container_->read(timetableRepositoryProvider)->setDuty({afterPeriod, weekday}, place.trimmed()));
}

void TimetablePageModel::clearDuty(int weekday, int afterPeriod) {
    if (container_) guard(container_->read(timetableRepositoryProvider)->clearDuty({afterPeriod, weekday}));
}
