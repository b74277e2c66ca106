/*
 * Turns the week plan's view of one day into rows for its lessons, its material checklist and its
 * "unfinished" chips, and carries out the ticks made on them. watch() subscribes once container,
 * date and live flag allow it; each delivery it accepts replaces view_, from which updateRows()
 * refills the three keyed models before changed() is emitted. A write puts its id into pending_,
 * which blocks a second one for the same id. When it succeeds, finish() also notes the id in
 * written_, and the next accepted delivery or a timer releases it; a failure releases it at once.
 */
#include "today_day_model.h"

#include "data/repositories/week_plan_repository.h"
#include "domain/material_art.h"
#include "domain/hand_drawn.h"
#include "l10n/app_localizations.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/material_art.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/entry_commands/entry_actions.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QHash>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

// ---- The rules of the day's rows

QString todayDay::periodLabel(const AgendaLesson& lesson) {
    // Periods count from 0 and are shown from 1: period 2 gives "3", and with a span of 2 it gives
    // "3–4".
    const QString first = QString::number(lesson.period + 1);
    return lesson.span == 2 ? first + u"–"_s + QString::number(lesson.period + 2) : first;
}

// The subject's colour wins over that of the special lesson, and the entry's own colour counts
// only when neither has one. Stored colours are read as ARGB, so their top byte is the opacity.
QColor todayDay::accentOf(const WeekEntry& entry, const PlannerColors& colors) {
    if (entry.subject && entry.subject->color) return QColor::fromRgba(quint32(*entry.subject->color));
    if (entry.special && entry.special->color) return QColor::fromRgba(quint32(*entry.special->color));
    if (entry.item.color) return QColor::fromRgba(quint32(*entry.item.color));
    return colors.unnamedSubject();
}

// materialOpen stays unset for an entry without material, which differs from 0, where everything
// is ticked off. Three items with one done give a total of 3 and 2 open.
todayDay::MarginMarks todayDay::marginMarksOf(const WeekEntry& entry) {
    MarginMarks marks;
    marks.homework = !entry.homework().trimmed().isEmpty();
    if (!entry.material.isEmpty()) {
        marks.materialTotal = int(entry.material.size());
        marks.materialOpen = int(std::count_if(entry.material.begin(), entry.material.end(), [](const auto& m) { return !m.erledigt; }));
    }
    marks.redo = entry.continuedIn.has_value() || entry.item.nichtFertig;
    return marks;
}

// Drops special lessons and entries that have neither a subject nor a lesson id. showUnfinished()
// and chips() both filter through here, so the section is not shown without a chip in it.
QList<WeekEntry> todayDay::markable(const QList<WeekEntry>& entries) {
    QList<WeekEntry> result;
    for (const auto& e : entries)
        if (!e.item.sonderstundeId && (e.item.fachId || e.item.stundeId)) result << e;
    return result;
}

// Goes through the material once per pile, which keeps the given order inside each pile. Items
// without a kind, or with a key byKey() does not know, land in the last pile. Given open A
// (kopieren), open B (no kind), done C and open D (kopieren), the rows are A, D, B, C, with a pile
// label on A and B only.
QList<todayDay::ChecklistRow> todayDay::checklist(const QList<DayMaterial>& material) {
    const std::optional<MaterialArt> piles[] = {MaterialArt(MaterialArt::erstellen), MaterialArt(MaterialArt::kopieren),
                                                MaterialArt(MaterialArt::besorgen), std::nullopt};
    QList<ChecklistRow> rows;
    for (const auto& pile : piles) {
        bool first = true;
        for (const auto& m : material) {
            if (m.material.erledigt) continue;
            const auto art = m.material.art ? MaterialArt::byKey(*m.material.art) : std::nullopt;
            if (art != pile) continue;
            rows << ChecklistRow{first ? materialArtLabel(AppLocalizations::of(), pile) : QString(), m};
            first = false;
        }
    }
    // Done items follow after all the piles, whatever their kind, and carry no label.
    for (const auto& m : material)
        if (m.material.erledigt) rows << ChecklistRow{QString(), m};
    return rows;
}

// ---- TodayDayModel

TodayDayModel::TodayDayModel(QObject* parent)
    : QObject(parent),
      lessonRows_(new KeyedListModel({u"key"_s, u"row"_s}, this)),
      materialRows_(new KeyedListModel({u"key"_s, u"row"_s}, this)),
      chipRows_(new KeyedListModel({u"key"_s, u"row"_s}, this)) {}

namespace {

// Each row under a key made of `keyOf(row)`, a repeated key counted on ("k", "k#2", ...).
QList<QVariantMap> keyed(const QVariantList& rows, const std::function<QString(const QVariantMap&)>& keyOf) {
    QList<QVariantMap> result;
    result.reserve(rows.size());
    QHash<QString, int> seen;
    for (const auto& r : rows) {
        const QVariantMap row = r.toMap();
        QString key = keyOf(row);
        // Counts on the key before the suffix is added, so three breaks become "break", "break#2"
        // and "break#3". The numbers follow row order: when the first break disappears, the later
        // ones move up a key.
        if (const int n = ++seen[key]; n > 1) key += u"#"_s + QString::number(n);
        result << QVariantMap{{u"key"_s, key}, {u"row"_s, row}};
    }
    return result;
}

}  // namespace

// Must run after every change to view_ or colors_, since the rows hold finished values, accents
// included. Breaks have no id and share one key, which keyed() then numbers; the "lesson:" prefix
// keeps entry ids apart from it.
void TodayDayModel::updateRows() {
    lessonRows_->setRows(keyed(lessons(), [](const QVariantMap& row) {
        return row.value(u"kind"_s) == u"break"_s ? u"break"_s : u"lesson:"_s + row.value(u"id"_s).toString();
    }));
    materialRows_->setRows(keyed(material(), [](const QVariantMap& row) { return row.value(u"id"_s).toString(); }));
    chipRows_->setRows(keyed(chips(), [](const QVariantMap& row) { return row.value(u"id"_s).toString(); }));
}

// Without a scope nothing is watched until attach() is called directly.
void TodayDayModel::componentComplete() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void TodayDayModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    watch();
}

// An unreadable string gives an invalid date, for which watch() drops the old subscription and
// starts no new one. view_ has to be reset before watch(): the callback ignores a loading state
// while view_ holds something else, so the previous day would otherwise stay on show.
void TodayDayModel::setDate(const QString& date) {
    const QDate d = QDate::fromString(date, Qt::ISODate);
    if (d == date_) return;
    date_ = d;
    view_ = AsyncValue<TodayView>::loading();  // another day's view is not this one's
    emit dateChanged();
    watch();
    emit changed();
}

// Switching off keeps view_, so the day still has its last rows when it goes live again.
void TodayDayModel::setLive(bool live) {
    if (live == live_) return;
    live_ = live;
    emit liveChanged();
    if (live) {
        watch();
        return;
    }
    // Not from inside the delivery that may have led here: the subscription would be dropped while it calls.
    QMetaObject::invokeMethod(this, [this] {
        // Checked again because the flag may have been switched back on before this queued call
        // runs; dropping the subscription then would cut off the one watch() has just made.
        if (!live_) subscription_.reset();
    }, Qt::QueuedConnection);
}

void TodayDayModel::setColors(const PlannerColors& colors) {
    colors_ = colors;
    updateRows();
    emit changed();
}

// Drops the old subscription first, so calling it again after any change of container, date or
// live flag never leaves two running.
void TodayDayModel::watch() {
    subscription_.reset();
    if (!container_ || !date_.isValid() || !live_) return;
    subscription_ = container_->listen<AsyncValue<TodayView>>(
        todayViewProvider(date_),
        [this](const AsyncValue<TodayView>& v) {
            // Following again, the day shows its last view until its week has loaded.
            if (v.isLoading() && !view_.isLoading()) return;
            view_ = v;
            // The stream has delivered: writes that had completed are now shown.
            if (!written_.isEmpty()) {
                // Releases only the completed writes: with a and b pending and a written, b stays
                // blocked. This happens before changed() is emitted, so listeners see the new rows
                // and the released ids together.
                pending_ -= written_;
                written_.clear();
            }
            updateRows();
            emit changed();
        },
        true);
}

void TodayDayModel::finish(const QString& id) {
    // The write is done; its row comes back with the stream's next delivery.
    written_.insert(id);
    // Fallback for a write that no delivery follows, for example when the day is no longer live.
    // If a delivery has already cleared the id, remove() returns false and nothing is emitted.
    QTimer::singleShot(1000, this, [this, id] {
        if (written_.remove(id) && pending_.remove(id)) emit changed();
    });
}

// The value is tested first, so a view that holds one counts as ready even if it carries an error
// too.
QString TodayDayModel::status() const {
    if (view_.hasValue()) return u"ready"_s;
    return view_.hasError() ? u"error"_s : u"loading"_s;
}

QString TodayDayModel::monday() const {
    if (!date_.isValid()) return {};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so a Wednesday goes back 2 days and a
    // Sunday 6.
    return date_.addDays(1 - date_.dayOfWeek()).toString(Qt::ISODate);
}

QString TodayDayModel::note() const {
    const auto v = view();
    return v && v->day ? v->day->note : QString();
}

// Stays empty while there is no view, since status() already tells loading from error. A week
// without a plan is told apart from a planned week whose day has no entries.
QString TodayDayModel::emptyMessage() const {
    const auto v = view();
    if (!v) return {};
    if (!v->plan) return u"Für diese Woche gibt es noch keinen Wochenplan."_s;
    if (v->entries().isEmpty()) return u"An diesem Tag steht nichts im Wochenplan."_s;
    return {};
}

// Gives one row per entry, not per lesson: a lesson holding two entries yields two rows, and only
// the first carries the period label.
QVariantList TodayDayModel::lessons() const {
    QVariantList result;
    const auto v = view();
    if (!v) return result;
    const auto& l10n = AppLocalizations::of();
    for (const auto& item : v->agenda) {
        if (const auto* brk = std::get_if<AgendaBreak>(&item)) {
            result << QVariantMap{{u"kind"_s, u"break"_s}, {u"place"_s, brk->name.value_or(QString())}};
            continue;
        }
        // Whatever is not a break must be a lesson; std::get throws if the agenda ever holds a
        // third kind.
        const auto& lesson = std::get<AgendaLesson>(item);
        bool first = true;
        for (const auto& e : lesson.entries) {
            QString subtitle = e.subtitle();
            // Without a subtitle the first line of the content stands in.
            if (subtitle.isEmpty()) subtitle = e.content().section(u'\n', 0, 0);
            QString badge;
            if (e.item.stufe) badge = l10n.partBadge(*e.item.stufe);
            else if (e.klasse && !e.klasse->title.isEmpty()) badge = e.klasse->title;
            const auto marks = todayDay::marginMarksOf(e);
            // materialOpen is passed on as -1 when the entry has no material, so 0 can mean that
            // all of it is done. The tip is filled only when there is material.
            result << QVariantMap{{u"kind"_s, u"lesson"_s},
                                  {u"id"_s, e.item.id},
                                  {u"label"_s, first ? todayDay::periodLabel(lesson) : QString()},
                                  {u"title"_s, e.title()},
                                  {u"subtitle"_s, subtitle},
                                  {u"badge"_s, badge},
                                  {u"continues"_s, e.continuesFrom.has_value()},
                                  {u"accent"_s, todayDay::accentOf(e, colors_)},
                                  {u"seed"_s, int(stableHash(e.item.id))},
                                  {u"homework"_s, marks.homework},
                                  {u"materialOpen"_s, marks.materialOpen.value_or(-1)},
                                  {u"materialTotal"_s, marks.materialTotal},
                                  {u"materialTip"_s, marks.materialOpen ? l10n.lessonMarginMaterial(*marks.materialOpen, marks.materialTotal) : QString()},
                                  {u"redo"_s, marks.redo}};
            first = false;
        }
    }
    return result;
}

QVariantList TodayDayModel::material() const {
    QVariantList result;
    const auto v = view();
    if (!v) return result;
    for (const auto& row : todayDay::checklist(v->material)) {
        const auto& e = row.item.entry;
        // Builds the source of the item from title, class and period, the position again counted
        // from 1: "Mathe", "5b" and position 2 give "Mathe 5b · 3."
        QString meta = e.title();
        if (e.klasse && !e.klasse->title.isEmpty()) meta += u" "_s + e.klasse->title;
        meta += u" · "_s + QString::number(e.item.position + 1) + u"."_s;
        result << QVariantMap{{u"pile"_s, row.pile},
                              {u"id"_s, row.item.material.id},
                              {u"text"_s, row.item.material.material},
                              {u"done"_s, row.item.material.erledigt},
                              {u"art"_s, row.item.material.art.value_or(QString())},
                              {u"accent"_s, todayDay::accentOf(e, colors_)},
                              {u"meta"_s, meta}};
    }
    return result;
}

int TodayDayModel::openCount() const {
    const auto v = view();
    if (!v) return 0;
    return int(std::count_if(v->material.begin(), v->material.end(), [](const DayMaterial& m) { return !m.material.erledigt; }));
}

bool TodayDayModel::showUnfinished() const {
    const auto v = view();
    return v && v->navigation.hasBegun() && !todayDay::markable(v->entries()).isEmpty();
}

// A chip is selected for either form of unfinished, the plain flag or a continuation in another
// entry; toggleUnfinished() undoes each in its own way.
QVariantList TodayDayModel::chips() const {
    QVariantList result;
    const auto v = view();
    if (!v) return result;
    for (const auto& e : todayDay::markable(v->entries())) {
        QString label = e.title();
        if (e.klasse && !e.klasse->title.isEmpty()) label += u" "_s + e.klasse->title;
        result << QVariantMap{{u"id"_s, e.item.id},
                              {u"label"_s, label},
                              {u"selected"_s, e.item.nichtFertig || e.continuedIn.has_value()},
                              {u"accent"_s, todayDay::accentOf(e, colors_)}};
    }
    return result;
}

void TodayDayModel::openLesson(const QString& entryId) {
    if (container_) container_->read(routerProvider)->push(DetailRoute::todayLesson(entryId));
}

void TodayDayModel::openWeekPlan() {
    if (!container_ || !date_.isValid()) return;
    const DateTime day = localMidnightOf(date_);
    // The week is selected before the route changes, so the plan page finds it already set. The
    // ISO year is needed, not the calendar year: 30 December can already belong to week 1 of the
    // next year.
    SelectedWeek::set(*container_, IsoWeek{isoWeekNumber(day), isoWeekYear(day)});
    container_->read(routerProvider)->go(appRoutePath(AppRoute::weekPlan));
}

// Ignored while a write for the same item is running, and when the id is no longer in the current
// view, as a delivery may have removed the row since it was drawn.
void TodayDayModel::tick(QQuickItem* context, const QString& itemId, bool done) {
    const auto v = view();
    if (!container_ || !v || pending_.contains(itemId)) return;
    const auto found = std::find_if(v->material.begin(), v->material.end(), [&](const DayMaterial& m) { return m.material.id == itemId; });
    if (found == v->material.end()) return;
    const auto art = found->material.art ? MaterialArt::byKey(*found->material.art) : std::nullopt;
    // Marked before the write starts, so a second tap cannot slip in between.
    pending_.insert(itemId);
    emit changed();
    auto write = tickMaterial(context, *container_, art, done, itemId, found->material.material);
    writeFeedback::watch(
        write, this, writeFeedback::messengerOf(context), [this, itemId] { finish(itemId); },
        [this, itemId] {
            // The control shows the stored value again.
            pending_.remove(itemId);
            emit changed();
        });
}

void TodayDayModel::toggleUnfinished(QQuickItem* context, const QString& entryId) {
    const auto v = view();
    if (!container_ || !v || pending_.contains(entryId)) return;
    // Kept in a local because `found` points into this list and is used until the end of the
    // method.
    const auto entries = v->entries();
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const WeekEntry& e) { return e.item.id == entryId; });
    if (found == entries.end()) return;
    pending_.insert(entryId);
    emit changed();
    // Shared by both kinds of write below: a failed one brings no new row to wait for, so the id
    // is released straight away.
    const auto failed = [this, entryId] {
        pending_.remove(entryId);
        emit changed();
    };
    if (found->continuedIn) {
        // Reports its own failure and offers the undo.
        auto write = markFinishedWithUndo(context, *container_, entryId);
        writeFeedback::watch(write, this, nullptr, [this, entryId] { finish(entryId); }, failed);
        return;
    }
    // Flips the flag as the current view has it; for an entry with a continuation the branch above
    // has already returned.
    auto write = container_->read(weekPlanRepositoryProvider)->setNichtFertig(entryId, !found->item.nichtFertig);
    writeFeedback::watch(write, this, writeFeedback::messengerOf(context), [this, entryId] { finish(entryId); }, failed);
}
