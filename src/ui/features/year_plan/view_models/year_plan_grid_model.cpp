/*
 * Turns a class's year plan into positioned rows for a scrolling grid of weeks and subjects, and
 * turns taps and drags on that grid into dialogs and repository writes. A change of input, width
 * or focus goes through rebuild, which works out the geometry and then has rebuildRows fill the
 * list models. Scrolling goes through setViewport, which either switches rows between shown and
 * hidden or makes missing ones, while a timer makes the rest in small turns. Version counters tell
 * which rows are out of date, and generation_ lets late callbacks notice that the class has
 * changed. Jumps to a week wait for viewReady. Two scene graph items at the end paint the grid's
 * background and the marks inside cards as coloured rectangles.
 */
#include "year_plan_grid_model.h"

#include "data/repositories/year_plan_repository.h"
#include "domain/iso_week.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/year_plan/view_models/year_plan_dialogs.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The week's key in ISO form, such as "2025-09-15". It identifies a school week's row and is the
// form mondayOfKey reads back, so the two must stay in step.
QString keyOf(const DateTime& monday) { return weekKeyOf(monday).toString(Qt::ISODate); }

// Gives nothing for text that is not an ISO date, a holiday row's key with its leading "h"
// included.
std::optional<DateTime> mondayOfKey(const QString& key) {
    const QDate d = QDate::fromString(key, Qt::ISODate);
    return d.isValid() ? std::optional(DateTime::utcMidnight(d)) : std::nullopt;
}

QVariantList numbers(const QList<double>& values) {
    QVariantList out;
    for (double v : values) out << v;
    return out;
}

// The number holds a colour as ARGB in its low 32 bits. Without one the result is an invalid
// QColor, so the role keeps its type and hasColor tells the two cases apart.
QVariant colourOf(const std::optional<qint64>& c) {
    return c ? QVariant(QColor::fromRgba(quint32(*c))) : QVariant(QColor());
}

// A grade is shown only when the whole trimmed detail is a number: " 4 " gives the text for grade
// 4, while "4b" or an empty detail gives nothing.
QString gradeOf(const ContentNode& subject) {
    bool isNumber = false;
    const int grade = subject.detail.trimmed().toInt(&isNumber);
    return isNumber ? AppLocalizations::of().contentStufe(grade) : QString();
}

// The view extends what has been made by this much beyond what it shows.
constexpr double kMarginFraction = 0.5;
// A class's first frame makes only a narrow margin; the rest follows once that frame is out.
constexpr double kFirstMarginFraction = 0.1;
constexpr int kWidenAfterMs = 60;
// Cards and chips made per turn for the margin (what is seen is always made at once), and the pause between
// such turns: a scroll that reaches new rows makes them over a few frames instead of in one long one.
constexpr int kMarginBudget = 4;
constexpr int kFillAfterMs = 24;
// How long the view rests before what it does not show is made.
constexpr int kIdleAfterMs = 150;
// Wider than any grid: the extent of a week row, which every sideways position sees.
constexpr double kEverywhere = 1e9;

}  // namespace

// Sets up one keyed list per kind of item, with the roles its delegates can bind to. The rows
// built later also carry "place", the item's rectangle, which is not among these roles: showLive
// reads it back to decide what is near the view.
YearPlanGridModel::YearPlanGridModel(QObject* parent)
    : QObject(parent),
      fonts_(YearPlanFonts::of()),
      headers_(new KeyedListModel({u"fachId"_s, u"colLeft"_s, u"colWidth"_s, u"title"_s, u"hasColor"_s, u"color"_s, u"grade"_s}, this)),
      columns_(new KeyedListModel({u"fachId"_s, u"colLeft"_s, u"colWidth"_s, u"title"_s}, this)),
      weekRows_(new KeyedListModel({u"holiday"_s, u"rowTop"_s, u"rowHeight"_s, u"label"_s, u"dates"_s, u"name"_s,
                                    u"accessibleName"_s, u"events"_s, u"eventSlots"_s, u"current"_s, u"shown"_s},
                                   this)),
      cards_(new KeyedListModel({u"topicId"_s, u"fachId"_s, u"cardX"_s, u"cardY"_s, u"cardW"_s, u"cardH"_s, u"label"_s, u"lb"_s,
                                 u"lines"_s, u"tooltip"_s, u"surface"_s, u"border"_s, u"lineColor"_s, u"bandColor"_s,
                                 u"marks"_s, u"bands"_s, u"shown"_s},
                                this)),
      chips_(new KeyedListModel({u"dateId"_s, u"chipRight"_s, u"chipTop"_s, u"chipMax"_s, u"title"_s, u"probe"_s, u"shown"_s},
                                this)),
      focusCells_(new KeyedListModel({u"fachId"_s, u"colLeft"_s, u"colWidth"_s, u"topics"_s, u"dates"_s}, this)) {}

// A past year names its school year, or an empty text when the class has none; otherwise the line
// explains how to use the grid.
QString YearPlanGridModel::notice() const {
    if (input_.past) return AppLocalizations::of().yearPlanPastYear(input_.klasse.schuljahr.value_or(QString()));
    return u"Tippe in ein Feld zum Eintragen, auf eine Woche, um sie groß zu sehen. Ziehe ein Thema, um es zu "
           u"verschieben, oder auf ein anderes, um beide zu tauschen."_s;
}

// Takes a new plan for the class on screen or switches to another class. The same class keeps its
// focus, its made items and its scroll position, unless a different week is requested; another
// class starts over from the top left and then jumps to its week.
void YearPlanGridModel::setInput(Input input) {
    // Compared before input_ is replaced below. The very first input counts as another class too,
    // so it takes the full start-up path.
    const bool otherClass = !hasInput_ || input.klasse.id != input_.klasse.id;
    const std::optional<DateTime> requested = input.requested ? std::optional(mondayOf(*input.requested)) : std::nullopt;
    input.requested = requested;
    input.plan = normalizedPlan(std::move(input.plan));
    input_ = std::move(input);
    hasInput_ = true;
    // Makes rebuild compute lanes, widths and heads anew; without it only the row heights would
    // follow the new plan.
    ++geometryVersion_;
    if (otherClass) {
        // Callbacks that took the old number, such as an open cell sheet, a queued arrival, the
        // widening timer or a finished move, compare it and do nothing more for the class that has
        // gone.
        ++generation_;
        focus_.reset();
        preview_.reset();
        previewRect_.reset();
        lastScrollTarget_.reset();
        lastRequested_ = requested;
        // With no live area, the next setViewport counts as the first for this class: it rebuilds
        // the rows with the narrow margin and starts the timer that widens it.
        live_.reset();
        ahead_.reset();
        widened_ = false;
        // Cards and chips are marked as made by their ids, so the marks of the old class mean
        // nothing here. The marks of focus cells stay, because those cells are keyed by the
        // subject's place and not by its id.
        madeCards_.clear();
        madeChips_.clear();
        builtAt_.clear();  // what was kept from before is laid out again when it comes near
        dragging_.clear();
        // The items of the class before stay: the new class's cards, chips and cells take them over (the
        // pools hand them out anew), and the week rows of the same school year are the same rows.
        cardPool_.release();
        chipPool_.release();
        // A fresh grid starts at its top left; the view follows classChanged.
        viewport_.moveTopLeft(QPointF(0, 0));
        // The view goes to the top left and takes the new size on the way: nothing is made for those
        // passing places, only for where the scroll to the week ends.
        passing_ = true;
        // Views may answer this signal by calling setViewport straight away. While passing_ is set
        // that call only records the position, and rebuild computes the layout but leaves the rows
        // pending until the scroll below has settled where they are needed.
        emit classChanged();
        rebuild();
        passing_ = false;
        scrollToFocus();
        // Nothing scrolled (or the view is not there yet): what the top shows is made now.
        if (!live_ && !viewport_.isEmpty())
            setViewport(viewport_.top(), viewport_.height(), viewport_.left(), viewport_.width());
        // Still pending when the view has no size yet. The rows are then built without a live
        // area, so nothing of the old class stays on show.
        if (rowsPending_) rebuildRows();
        emit changed();
        return;
    }
    // A newly requested week scrolls again; one that becomes absent changes nothing.
    const bool newRequest = requested && (!lastRequested_ || lastRequested_->date() != requested->date());
    // Forgetting an absent request lets the same week be asked for again: a request for 15
    // September, then none, then 15 September once more scrolls twice.
    lastRequested_ = requested;
    rebuild();
    emit changed();
    if (newRequest) {
        // The week may be the one last scrolled to, for example after the user has scrolled away
        // from it. Clearing the target gets the request past the check in scrollToFocus.
        lastScrollTarget_.reset();
        scrollToFocus();
    }
}

// Colours do not move anything, so geometryVersion_ stays. The raised rowsVersion_ empties the
// card cache and marks hidden rows as out of date, so they get the new colours when they come near
// the view.
void YearPlanGridModel::setColors(const ColorScheme& colors) {
    if (colors == colors_) return;
    colors_ = colors;
    emit colorsChanged();
    ++rowsVersion_;
    rebuildRows();
}

void YearPlanGridModel::setAvailableWidth(double width) {
    // qFuzzyCompare compares relative to its arguments and does not work against zero, which is
    // the reason for adding 1 on both sides.
    if (qFuzzyCompare(width + 1, available_ + 1)) return;
    available_ = width;
    ++geometryVersion_;
    rebuild();
}

QList<DateTime> YearPlanGridModel::mondays() const {
    QList<DateTime> out;
    for (const SchoolWeek& w : layout_.weeks()) out.append(w.monday);
    return out;
}

// The pointer leads into input_ and holds until the next setInput. Code that waits for a dialog or
// a write has to copy the subject or look it up again by id; the same goes for topicById and
// dateById.
const ContentNode* YearPlanGridModel::subjectById(const QString& id) const {
    for (const ContentNode& s : input_.subjects)
        if (s.id == id) return &s;
    return nullptr;
}

// The position also indexes widths_.lefts and widths_.subjects, which follow the order of the
// subjects; -1 stands for a subject that is not in this class.
int YearPlanGridModel::subjectIndex(const QString& id) const {
    for (int i = 0; i < input_.subjects.size(); ++i)
        if (input_.subjects[i].id == id) return i;
    return -1;
}

const YearTopic* YearPlanGridModel::topicById(const QString& id) const {
    for (const YearTopic& t : input_.plan.topics)
        if (t.id == id) return &t;
    return nullptr;
}

const YearDate* YearPlanGridModel::dateById(const QString& id) const {
    for (const YearDate& d : input_.plan.dates)
        if (d.id == id) return &d;
    return nullptr;
}

// Both ends count, and days are compared by their week: a topic from the week of 8 September to
// that of 22 September is found for the 8th, the 15th and the 22nd.
QList<YearTopic> YearPlanGridModel::topicsIn(const QString& fachId, const DateTime& week) const {
    const QDate key = weekKeyOf(week);
    QList<YearTopic> out;
    for (const YearTopic& t : input_.plan.topics)
        if (t.fachId == fachId && weekKeyOf(t.from) <= key && weekKeyOf(t.to) >= key) out.append(t);
    return out;
}

// ---- Item pools

QList<QVariantMap> YearPlanGridModel::SlotPool::place(const QList<std::pair<QString, QVariantMap>>& wanted,
                                                      const QString& prefix, const QString& idRole) {
    // Assigns the wanted rows to reusable slots, so that a view's items survive a change of
    // content. Ids that are still wanted keep their slot, those that went give theirs up, and new
    // ones take the lowest free slot or a new one at the end. With A, B, C in slots 0, 1, 2,
    // wanting A, C, D, E puts D into slot 1 and E into a new slot 3. The row key is made of prefix
    // and slot number, such as "c1", not of the id.
    QSet<QString> ids;
    for (const auto& [id, row] : wanted) ids.insert(id);
    for (auto it = slotOf.begin(); it != slotOf.end();)
        it = ids.contains(it.key()) ? std::next(it) : slotOf.erase(it);
    QList<bool> used(rows.size(), false);
    for (int slot : std::as_const(slotOf)) used[slot] = true;
    // Moves forward only: every slot before it is in use by the time it is passed, so one sweep
    // serves all new ids.
    qsizetype nextFree = 0;
    for (const auto& [id, row] : wanted) {
        int slot = slotOf.value(id, -1);
        if (slot < 0) {
            while (nextFree < used.size() && used[nextFree]) ++nextFree;
            if (nextFree == used.size()) {
                used.append(false);
                rows.append(QVariantMap());
            }
            slot = int(nextFree);
            used[slot] = true;
            slotOf.insert(id, slot);
        }
        // sources keeps each row as the caller passed it, rows the copy with the key added. Two
        // empty maps also count as shared, hence the second half of the check below, without which
        // a fresh slot could be skipped.
        if (sources.size() < rows.size()) sources.resize(rows.size());
        // The same row as last time stays shared with what the model holds.
        if (sources[slot].isSharedWith(row) && !sources[slot].isEmpty()) continue;
        sources[slot] = row;
        rows[slot] = row;
        // Adding the key detaches this copy from the caller's map; that is why the shared check
        // compares with sources and not with rows.
        rows[slot].insert(u"key"_s, prefix + QString::number(slot));
    }
    // A free slot keeps what it showed last, hidden: the item waits for the next card or chip.
    for (qsizetype slot = 0; slot < rows.size(); ++slot) {
        if (used[slot]) continue;
        // Forgetting the source matters when the same row returns to this slot: it would otherwise
        // be taken for unchanged and its id would stay blank.
        if (slot < sources.size()) sources[slot] = QVariantMap();
        // An empty id is what marks a slot as free for showLive. It is written just once, since
        // each insert would detach the map and make an unchanged row look new.
        if (!rows[slot].value(idRole).toString().isEmpty()) rows[slot].insert(idRole, QString());
    }
    return rows;
}

// ---- Layout

void YearPlanGridModel::rebuild() {
    // Rows built under the old number count as out of date from here on: cards are built afresh,
    // and hidden rows are noted as stale until they come near.
    ++rowsVersion_;
    // The lanes, widths and heads follow the plan, the subjects and the width; a week put in focus or out of
    // it changes only the rows' heights.
    const bool plainChanged = geometryVersion_ != plainVersion_;
    // geometryVersion_ is raised by a new input and by a new width. Showing or leaving a focus
    // week does not raise it, so plain_, lanes_ and widths_ are reused then.
    if (plainChanged) {
        plainVersion_ = geometryVersion_;
        plain_ = YearPlanLayout(input_.rows, input_.plan, input_.subjects, std::nullopt, 0);
        // The lanes need the first and last week of the plain layout, and the widths need the
        // lanes, so these three steps keep their order.
        lanes_ = yearPlanGeometry::lanes(input_.plan, input_.subjects, plain_.first(), plain_.last());
        widths_ = yearPlanGeometry::widths(input_.subjects, lanes_, available_);
    }
    if (focus_) {
        // The height of the focus row depends on the subjects' current widths, so it is worked out
        // after them. The layout is then built a second time with that one row enlarged.
        const double h = yearPlanGeometry::focusHeight(fonts_, input_.plan, input_.subjects, widths_.subjects, *focus_);
        layout_ = YearPlanLayout(input_.rows, input_.plan, input_.subjects, focus_, h);
    } else {
        layout_ = plain_;
    }
    // A preview from a running drag is placed again, because rows and columns may have moved
    // beneath it. It is dropped when its subject is no longer there, as no column is left to draw
    // it in.
    if (preview_) {
        const int i = subjectIndex(preview_->fachId);
        if (i < 0) {
            preview_.reset();
            previewRect_.reset();
        } else {
            // One pixel inside the cell on every side, but at least 24 high: weeks from 100 to 160
            // give y 101 and height 58, weeks from 100 to 120 give 24 instead of 18. hover
            // computes the same rectangle, so a change belongs in both places.
            const double top = layout_.topOf(preview_->from);
            previewRect_ = QRectF(widths_.lefts[i] + 1, top + 1, widths_.subjects[i] - 2,
                                  std::max(24.0, layout_.bottomOf(preview_->to) - top - 2));
        }
        emit previewChanged();
    }

    if (plainChanged) {
        QList<QVariantMap> headerRows, columnRows;
        for (int i = 0; i < input_.subjects.size(); ++i) {
            const ContentNode& s = input_.subjects[i];
            const QString title = s.title.isEmpty() ? u"–"_s : s.title;
            // Keyed by place, not by subject: another class's subjects take over the items of the one before.
            const QString key = u"s"_s + QString::number(i);
            headerRows << QVariantMap{{u"key"_s, key},
                                      {u"fachId"_s, s.id},
                                      {u"colLeft"_s, widths_.lefts[i]},
                                      {u"colWidth"_s, widths_.subjects[i]},
                                      {u"title"_s, title},
                                      {u"hasColor"_s, s.color.has_value()},
                                      {u"color"_s, colourOf(s.color)},
                                      {u"grade"_s, gradeOf(s)}};
            columnRows << QVariantMap{{u"key"_s, key},
                                      {u"fachId"_s, s.id},
                                      {u"colLeft"_s, widths_.lefts[i]},
                                      {u"colWidth"_s, widths_.subjects[i]},
                                      {u"title"_s, title}};
        }
        // Places beyond this class's subjects keep their items, empty and hidden, for a class with more.
        columnPlaces_ = std::max(columnPlaces_, int(input_.subjects.size()));
        // columnPlaces_ is the highest count of subjects so far. After a class with eight
        // subjects, one with six gets two more places with an empty fachId and zero width.
        for (int i = int(input_.subjects.size()); i < columnPlaces_; ++i) {
            const QString key = u"s"_s + QString::number(i);
            headerRows << QVariantMap{{u"key"_s, key},        {u"fachId"_s, QString()}, {u"colLeft"_s, 0.0},
                                      {u"colWidth"_s, 0.0},   {u"title"_s, QString()},  {u"hasColor"_s, false},
                                      {u"color"_s, QColor()}, {u"grade"_s, QString()}};
            columnRows << QVariantMap{{u"key"_s, key}, {u"fachId"_s, QString()}, {u"colLeft"_s, 0.0},
                                      {u"colWidth"_s, 0.0}, {u"title"_s, QString()}};
        }
        headers_->setRows(headerRows);
        columns_->setRows(columnRows);
    }
    // Sent before the rows are made, so that what listens to it, such as the background, reads the
    // finished layout_ and widths_.
    emit layoutChanged();
    // Another class on its way to its week: its rows are made where the view ends up.
    if (passing_) {
        rowsPending_ = true;
        return;
    }
    rebuildRows();
}

// Decides whether an item that does not exist yet is made in this pass. What the view shows is
// made regardless of the budget, the margin around it uses the budget up, and a refusal for lack
// of budget leaves it at -1. With 4 to spend, four margin items bring it to 0 and a fifth sets -1,
// which makes rebuildRows ask for another turn; exactly four leave 0 and ask for none.
bool YearPlanGridModel::makeNow(const QRectF& r, int& budget) const {
    if (!isLive(r)) {
        // Ahead of the view: only at idle, once the live area is complete.
        if (!aheadNow_ || !ahead_ || !r.intersects(*ahead_)) return false;
        if (budget <= 0) {
            budget = -1;
            return false;
        }
        --budget;
        return true;
    }
    const bool seen = r.bottom() >= viewport_.top() && r.top() <= viewport_.bottom() && r.right() >= viewport_.left() &&
                      r.left() <= viewport_.right();
    if (seen) return true;
    // Out of budget: marked as wanted (below zero) for the next turn.
    if (budget <= 0) {
        budget = -1;
        return false;
    }
    --budget;
    return true;
}

// False while there is no live area. Edges that merely touch count as inside, and so does a
// rectangle without height or width, both of which QRectF::intersects would refuse.
bool YearPlanGridModel::isLive(const QRectF& r) const {
    return live_ && r.bottom() >= live_->top() && r.top() <= live_->bottom() && r.right() >= live_->left() &&
           r.left() <= live_->right();
}

// Uses the wide margin whether or not the live area has been widened. With a view 800 wide at 400,
// the columns that reach into 0 to 1600 are near.
bool YearPlanGridModel::nearView(int column) const {
    const double margin = viewport_.width() * kMarginFraction;
    return widths_.lefts[column] + widths_.subjects[column] >= viewport_.left() - margin &&
           widths_.lefts[column] <= viewport_.right() + margin;
}

// The light path of a scroll: it switches the shown flag of rows that exist and lays nothing out.
// As soon as a stale row comes near it hands over to rebuildRows, since showing that row as it is
// would put old content at an old position.
void YearPlanGridModel::showLive() {
    // A row left as it was while hidden is brought up to date before it shows.
    const auto comesNear = [this](const QHash<QString, QRectF>& stale) {
        return std::any_of(stale.cbegin(), stale.cend(), [this](const QRectF& r) { return isLive(r); });
    };
    // The stale lists hold the rectangles of the current layout. The "place" inside a stale row
    // dates from its last build and could not answer this question.
    if (comesNear(staleWeeks_) || comesNear(staleCards_) || comesNear(staleChips_)) {
        rebuildRows();
        return;
    }
    // Week rows are identified by their key, which is not empty; cards and chips by an id that is
    // empty in a free slot.
    const auto update = [this](KeyedListModel* model, const QString& idRole, const QHash<QString, QRectF>& stale) {
        // The rows as the model holds them: an unchanged row stays shared and is not compared again.
        QList<QVariantMap> rows = model->rows();
        bool any = false;
        for (QVariantMap& row : rows) {
            const QString id = row.value(idRole).toString();
            if (id.isEmpty() && idRole != u"key"_s) continue;  // a free slot
            if (stale.contains(id)) continue;                  // stays hidden: it did not come near
            // The card being dragged stays shown outside the live area too; hiding it would take
            // the item away from under the running drag.
            const bool shown = isLive(row.value(u"place"_s).toRectF()) ||
                               (!dragging_.isEmpty() && row.value(u"topicId"_s).toString() == dragging_);
            if (row.value(u"shown"_s).toBool() == shown) continue;
            row.insert(u"shown"_s, shown);
            any = true;
        }
        // Without a change nothing is posted, so most scroll steps that end here cost the views
        // nothing.
        if (any) model->setRows(rows);
    };
    update(weekRows_, u"key"_s, staleWeeks_);
    update(cards_, u"topicId"_s, staleCards_);
    update(chips_, u"dateId"_s, staleChips_);
}

// ahead_ is set only after the class's live area has been widened, so before that there is nothing
// to make ahead.
bool YearPlanGridModel::aheadLeft() const {
    return ahead_ && std::any_of(unmade_.cbegin(), unmade_.cend(), [this](const QRectF& r) { return r.intersects(*ahead_); });
}

// Asks for one later pass of rebuildRows. Requests made while one is waiting fall together into
// it, and the timer is bound to this object, so it does not fire after the model is gone.
void YearPlanGridModel::fillLater() {
    if (fillPending_) return;
    fillPending_ = true;
    QTimer::singleShot(kFillAfterMs, this, [this] {
        // Cleared before the pass runs, because rebuildRows may call fillLater again at its end
        // and would otherwise be ignored.
        fillPending_ = false;
        // What is not shown (items ahead, focus cells) waits until the view rests: it would only lengthen
        // the frames of a scroll.
        idlePass_ = !moved_.isValid() || moved_.elapsed() >= kIdleAfterMs;
        const bool liveLeft =
            live_ && std::any_of(unmade_.cbegin(), unmade_.cend(), [this](const QRectF& r) { return isLive(r); });
        // Nothing missing near the view, but the view is still moving: look again after the same
        // pause until it has rested for 150 ms.
        if (!liveLeft && !idlePass_) {
            fillLater();
            return;
        }
        // Tells rebuildRows that this is a later pass. Together with idlePass_ it permits items
        // ahead of the view and one new focus cell; a rebuild that a change triggers directly
        // makes neither.
        filling_ = true;
        rebuildRows();
        filling_ = false;
        idlePass_ = false;
    });
}

// The slot counts only grow. A view that makes this many items per row can keep them when a later
// week needs fewer, and the signal is sent just when more are needed.
void YearPlanGridModel::growSlots(int& count, qsizetype needed) {
    if (needed <= count) return;
    count = int(needed);
    emit slotsChanged();
}

// The row of an item outside the live area: it keeps what was last posted instead of being laid
// out. If it was built under an older rowsVersion_, or builtAt_ has no entry for it, `place` goes
// into the stale list under its id. A row that is already hidden is returned untouched, so its map
// stays shared and counts as unchanged; otherwise a copy with shown switched off is returned.
QVariantMap YearPlanGridModel::hiddenRow(const QVariantMap& posted, const QString& builtKey, const QRectF& place,
                                         QHash<QString, QRectF>& stale, const QString& id) {
    // Laid out before the last change: it is laid out again when it comes near the view.
    if (builtAt_.value(builtKey, -1) != rowsVersion_) stale.insert(id, place);
    if (!posted.value(u"shown"_s).toBool()) return posted;
    QVariantMap row = posted;
    row.insert(u"shown"_s, false);
    return row;
}

void YearPlanGridModel::rebuildRows() {
    // Fills the models in a fixed order: week rows, cards, chips, focus cells. Items that are
    // missing and not made in this pass leave their rectangle in unmade_, by which setViewport and
    // fillLater later tell whether there is work left.
    rowsPending_ = false;
    staleWeeks_.clear();
    staleCards_.clear();
    staleChips_.clear();
    const auto& l10n = AppLocalizations::of();
    const QDate today = weekKeyOf(input_.today);
    // A later pass with nothing left to make in the live area makes items ahead of the view instead.
    aheadNow_ = filling_ && idlePass_ && ahead_ && live_ &&
                std::none_of(unmade_.cbegin(), unmade_.cend(), [this](const QRectF& r) { return isLive(r); });
    // Cleared only now, since the choice of aheadNow_ just above still needed the list of the pass
    // before.
    unmade_.clear();

    // Week column: every row the view came near, and while it rests the rows ahead.
    QList<QVariantMap> weekRows;
    // Dates without a subject concern the whole class and appear in the week column; those with a
    // subject become chips further down.
    QHash<QDate, QVariantList> events;
    for (const YearDate& d : input_.plan.dates)
        if (!d.fachId)
            events[weekKeyOf(d.week)] << QVariantMap{{u"id"_s, d.id}, {u"title"_s, d.title},
                                                     {u"probe"_s, d.kind == YearDateKind::probe}};
    // A hidden row keeps what the model holds (see hiddenRow).
    QHash<QString, QVariantMap> postedWeeks;
    // Looked up by key, because the posted rows cover just the weeks made so far and their
    // positions need not match those of layout_.
    for (const QVariantMap& row : weekRows_->rows()) postedWeeks.insert(row.value(u"key"_s).toString(), row);
    for (const YearPlanLayout::Row& row : layout_.rows()) {
        // The "h" keeps a holiday row apart from a school week that starts on the same Monday.
        const QString key = (row.holiday ? u"h"_s : QString()) + keyOf(row.week.monday);
        // A row spans the week column, which does not scroll sideways.
        const QRectF place(-kEverywhere, row.top, 2 * kEverywhere, row.height);
        const bool live = isLive(place);
        // Week rows have no budget: those in the live area are made at once, and the ones ahead
        // together in an idle pass. A row once made is listed in every later pass, hidden when it
        // is far away.
        if (!madeWeeks_.contains(key) && !live && !(aheadNow_ && place.intersects(*ahead_))) {
            unmade_ << place;
            continue;
        }
        madeWeeks_.insert(key);
        if (!live) {
            // A row that was made earlier but is not among the posted ones falls through and is
            // built below, with shown set to false.
            const auto posted = postedWeeks.constFind(key);
            if (posted != postedWeeks.cend()) {
                weekRows << hiddenRow(*posted, u"w"_s + key, place, staleWeeks_, key);
                continue;
            }
        }
        builtAt_.insert(u"w"_s + key, rowsVersion_);
        const int number = isoWeekNumber(row.week.monday);
        const QVariantList rowEvents = row.holiday ? QVariantList() : events.value(row.week.monday.date());
        // Kept per row key and only raised: a week that had three events and now has one still
        // reports three slots, so its items need not be destroyed.
        int& rowSlots = rowEventSlots_[key];
        rowSlots = std::max(rowSlots, int(rowEvents.size()));
        weekRows << QVariantMap{{u"key"_s, key},
                                {u"holiday"_s, row.holiday},
                                {u"rowTop"_s, row.top},
                                {u"rowHeight"_s, row.height},
                                {u"label"_s, row.holiday ? QString() : l10n.weekLabel(number)},
                                {u"dates"_s, row.holiday ? QString() : yearPlanLook::weekDates(row.week.monday)},
                                {u"name"_s, row.name},
                                {u"accessibleName"_s, row.holiday ? row.name : l10n.yearPlanFocusWeek(number)},
                                {u"events"_s, rowEvents},
                                {u"eventSlots"_s, rowSlots},
                                {u"current"_s, !row.holiday && row.week.monday.date() == today},
                                {u"shown"_s, live},
                                {u"place"_s, place}};
    }
    // Counted over the whole plan and not just the rows made so far, so scrolling does not raise
    // the number.
    qsizetype mostEvents = 0;
    for (const QVariantList& list : std::as_const(events)) mostEvents = std::max(mostEvents, list.size());
    growSlots(eventSlots_, mostEvents);
    weekRows_->setRows(weekRows);

    // What is seen is made at once; what lies in the margin around it, a few at a time (see makeNow).
    int budget = kMarginBudget;
    // Cards, in the plan's order per subject.
    if (cardCacheVersion_ != rowsVersion_) {
        // Finished cards are reused as long as rowsVersion_ stands still. Several passes of one
        // fill then hand the pool the very same maps, which it recognises as unchanged.
        cardCache_.clear();
        cardCacheVersion_ = rowsVersion_;
    }
    QList<std::pair<QString, QVariantMap>> cardRows;
    bool draggedShown = false;
    for (int i = 0; i < input_.subjects.size(); ++i) {
        const ContentNode& subject = input_.subjects[i];
        const auto& subjectLanes = lanes_.value(subject.id);
        const yearPlanLook::CardColors look = yearPlanLook::cardColors(colors_, subject.color);
        for (const YearTopic& t : input_.plan.topics) {
            // A topic without a lane in its subject gets no card. It is not added to unmade_
            // either, so it does not keep the fill timer going.
            const auto lane = subjectLanes.constFind(t.id);
            if (t.fachId != subject.id || lane == subjectLanes.cend()) continue;
            const auto rect = yearPlanGeometry::cardRect(layout_, t, *lane, widths_.lefts[i], widths_.subjects[i]);
            const QRectF r(rect.x, rect.y, rect.w, rect.h);
            if (!madeCards_.contains(t.id) && !makeNow(r, budget)) {
                unmade_ << r;
                continue;
            }
            // From here on the card takes part in every pass without needing budget; the set is
            // emptied when another class comes.
            madeCards_.insert(t.id);
            const bool shown = isLive(r) || t.id == dragging_;
            // Out of sight and not built under this version: the row posted earlier is kept, with
            // its new rectangle noted if it is stale. A card that has no slot yet goes on and is
            // built, hidden.
            if (!shown && !cardCache_.contains(t.id)) {
                if (const QVariantMap* posted = cardPool_.placedFrom(t.id)) {
                    cardRows.append({t.id, hiddenRow(*posted, u"c"_s + t.id, r, staleCards_, t.id)});
                    continue;
                }
            }
            if (const auto cached = cardCache_.find(t.id); cached != cardCache_.end()) {
                // Written only on a change. An insert detaches the map from what the pool
                // remembers, and the card would be posted as new although it looks the same.
                if (cached->value(u"shown"_s).toBool() != shown) cached->insert(u"shown"_s, shown);
                if (t.id == dragging_) {
                    // Follows the dragged card with its latest look, so that it can stay on screen
                    // if its topic disappears from the plan during the drag.
                    draggingRow_ = *cached;
                    draggedShown = true;
                }
                cardRows.append({t.id, *cached});
                continue;
            }
            const auto marks = yearPlanGeometry::weekMarks(layout_, t);
            QVariantList bands;
            // Flattened to top, height, top, height, the order in which WeekMarksPainter::fills
            // reads its bands: two bands give four numbers.
            for (const auto& [top, h] : marks.bands) bands << top << h;
            QVariantMap row{{u"topicId"_s, t.id},
                            {u"fachId"_s, t.fachId},
                            {u"cardX"_s, rect.x},
                            {u"cardY"_s, rect.y},
                            {u"cardW"_s, rect.w},
                            {u"cardH"_s, rect.h},
                            {u"label"_s, yearPlanLook::shownLabel(t)},
                            {u"lb"_s, t.link ? l10n.yearPlanLb(t.link->lernbereichTag) : QString()},
                            {u"lines"_s, yearPlanGeometry::cardLines(rect.h)},
                            {u"tooltip"_s, yearPlanLook::topicTooltip(l10n, t)},
                            {u"surface"_s, look.surface},
                            {u"border"_s, look.border},
                            {u"lineColor"_s, look.line},
                            {u"bandColor"_s, look.band},
                            {u"marks"_s, numbers(marks.lines)},
                            {u"bands"_s, bands},
                            {u"shown"_s, shown},
                            {u"place"_s, r}};
            // builtAt_ is written along with the cache: it records for hiddenRow under which
            // version this content was laid out.
            cardCache_.insert(t.id, row);
            builtAt_.insert(u"c"_s + t.id, rowsVersion_);
            if (t.id == dragging_) {
                draggingRow_ = row;
                draggedShown = true;
            }
            cardRows.append({t.id, row});
        }
    }
    // A topic that went while it is dragged keeps its card until the drag ends.
    if (!dragging_.isEmpty() && !draggedShown && !draggingRow_.isEmpty()) cardRows.append({dragging_, draggingRow_});
    cards_->setRows(cardPool_.place(cardRows, u"c"_s, u"topicId"_s));

    // Tests, stacked up from the bottom of their cell.
    QHash<QDate, QHash<QString, QList<const YearDate*>>> tests;
    // The pointers lead into input_.plan.dates, which does not change during this pass; the map
    // must not outlive it.
    for (const YearDate& d : input_.plan.dates)
        if (d.fachId) tests[weekKeyOf(d.week)][*d.fachId] << &d;
    QList<std::pair<QString, QVariantMap>> chipRows;
    // Runs over the school weeks of the layout, so a test dated in a week that is not among them
    // gets no chip.
    for (const SchoolWeek& w : layout_.weeks()) {
        const auto perSubject = tests.constFind(w.monday.date());
        if (perSubject == tests.cend()) continue;
        for (int i = 0; i < input_.subjects.size(); ++i) {
            const auto list = perSubject->value(input_.subjects[i].id);
            for (int j = 0; j < list.size(); ++j) {
                const auto rect =
                    yearPlanGeometry::chipRect(layout_, w.monday, j, int(list.size()), widths_.lefts[i], widths_.subjects[i]);
                const QString& id = list[j]->id;
                // For a chip, rect.x is its right edge and rect.w the most it may take up. A right
                // edge of 300 and a width of 80 cover 220 to 300, and this rectangle is what is
                // tested against the view.
                const QRectF r(rect.x - rect.w, rect.y, rect.w, rect.h);
                if (!madeChips_.contains(id) && !makeNow(r, budget)) {
                    unmade_ << r;
                    continue;
                }
                madeChips_.insert(id);
                // Chips have no cache: those near the view are built in each pass, while a hidden
                // one keeps its posted row, as cards do.
                if (!isLive(r)) {
                    if (const QVariantMap* posted = chipPool_.placedFrom(id)) {
                        chipRows.append({id, hiddenRow(*posted, u"d"_s + id, r, staleChips_, id)});
                        continue;
                    }
                }
                builtAt_.insert(u"d"_s + id, rowsVersion_);
                chipRows.append({id, QVariantMap{{u"dateId"_s, id},
                                                 {u"chipRight"_s, rect.x},
                                                 {u"chipTop"_s, rect.y},
                                                 {u"chipMax"_s, rect.w},
                                                 {u"title"_s, list[j]->title},
                                                 {u"probe"_s, list[j]->kind == YearDateKind::probe},
                                                 {u"shown"_s, isLive(r)},
                                                 {u"place"_s, r}}});
            }
        }
    }
    chips_->setRows(chipPool_.place(chipRows, u"d"_s, u"dateId"_s));
    // The rest of the margin follows in later turns, after the frame that shows this one; then what lies ahead.
    aheadNow_ = false;
    // Chips draw on what the cards have left of the same budget, so -1 here may come from either
    // of them.
    if (budget < 0 || aheadLeft()) fillLater();

    // The focus row: each subject's topics and tests of that week, for the subjects near the view. Its
    // cells are kept, empty, while no week is in focus (the row is hidden then), so the next focus week
    // only fills them; once a class's first frame is out, they are made for the subjects near the view, one
    // per later pass while the view rests: a scroll's frames make none.
    if (!focus_ && !widened_) return;
    // With a week in focus there is enough for all subjects, so its row is complete near the view
    // at once. Without one, a later pass at rest makes a single cell and a pass caused by a change
    // or a scroll makes none.
    int focusBudget = focus_ ? int(input_.subjects.size()) : filling_ && idlePass_ ? 1 : 0;
    bool moreFocus = false;
    QList<QVariantMap> focusRows;
    for (int i = 0; i < input_.subjects.size(); ++i) {
        const bool near = nearView(i);
        // Cells made before are refreshed wherever they are; just the new ones depend on being
        // near and on the budget. One refused for lack of budget asks for another turn at the end.
        if (!madeFocus_.contains(i)) {
            if (!near) continue;
            if (focusBudget <= 0) {
                moreFocus = true;
                continue;
            }
            --focusBudget;
        }
        madeFocus_.insert(i);
        const QString key = u"s"_s + QString::number(i);
        const ContentNode& subject = input_.subjects[i];
        const yearPlanLook::CardColors look = yearPlanLook::cardColors(colors_, subject.color);
        QVariantList topics, dates;
        if (focus_)
            for (const YearTopic& t : topicsIn(subject.id, *focus_))
                topics << QVariantMap{{u"id"_s, t.id},
                                      {u"label"_s, yearPlanLook::shownLabel(t)},
                                      {u"weeks"_s, yearPlanLook::topicWeeks(l10n, t)},
                                      {u"surface"_s, look.surface},
                                      {u"border"_s, look.border}};
        if (focus_)
            for (const YearDate* d : tests.value(focus_->date()).value(subject.id))
                dates << QVariantMap{{u"id"_s, d->id}, {u"title"_s, d->title}, {u"probe"_s, d->kind == YearDateKind::probe}};
        // Without a focus week both lists are empty and the counts stay as they are, so empty
        // cells keep room for as many topics and tests as have been needed so far.
        growSlots(focusTopicSlots_, topics.size());
        growSlots(focusDateSlots_, dates.size());
        focusRows << QVariantMap{{u"key"_s, key},
                                 {u"fachId"_s, subject.id},
                                 {u"colLeft"_s, widths_.lefts[i]},
                                 {u"colWidth"_s, widths_.subjects[i]},
                                 {u"topics"_s, topics},
                                 {u"dates"_s, dates}};
    }
    focusCells_->setRows(focusRows);
    if (moreFocus) fillLater();
}

QString YearPlanGridModel::focusLabel() const {
    return focus_ ? AppLocalizations::of().weekLabel(isoWeekNumber(*focus_)) : QString();
}

QString YearPlanGridModel::focusDates() const { return focus_ ? yearPlanLook::weekDates(*focus_) : QString(); }

// Read straight from the plan and not from the week rows, so it does not depend on which of them
// have been made.
QVariantList YearPlanGridModel::focusEvents() const {
    QVariantList out;
    if (!focus_) return out;
    for (const YearDate& d : input_.plan.dates)
        if (!d.fachId && weekKeyOf(d.week) == focus_->date())
            out << QVariantMap{{u"id"_s, d.id}, {u"title"_s, d.title}, {u"probe"_s, d.kind == YearDateKind::probe}};
    return out;
}

// One device pixel, but not thinner than half a logical one: a ratio of 1 gives 1, 2 gives 0.5,
// and 3 gives 0.5 too. A ratio of zero or less counts as 1.
double YearPlanGridModel::hairlineOf(double devicePixelRatio) {
    return devicePixelRatio > 0 ? std::max(0.5, 1 / devicePixelRatio) : 1;
}

QList<YearPlanGridModel::Fill> YearPlanGridModel::backgroundOf(bool weeks, double hairline) const {
    // Builds the rectangles for the week column or, with weeks false, for the subject columns.
    // Their order is the painting order: the fill of a row comes before its bottom line, and the
    // vertical lines of a stretch of weeks come after the rows they cross.
    QList<Fill> out;
    const QDate today = weekKeyOf(input_.today);
    const QColor band = colors_.surfaceContainerHighest.isValid() ? colors_.surfaceContainerHighest : colors_.surface;
    const QColor stripe = yearPlanLook::stripe(colors_);
    const double width = weeks ? YearPlanLayout::kWeekColumnWidth : widths_.total;
    QSet<QDate> withDates;
    if (weeks)
        for (const YearDate& d : input_.plan.dates)
            if (!d.fachId) withDates.insert(weekKeyOf(d.week));
    double segmentTop = 0;
    // Vertical lines run from one holiday to the next and leave the holiday band free. Two
    // holidays in a row, or one at the very top, leave a stretch without height, which is skipped.
    const auto closeSegment = [&](double bottom) {
        if (bottom <= segmentTop) return;
        if (weeks) {
            out.append({QRectF(width - 1, segmentTop, 1, bottom - segmentTop), colors_.outlineVariant});
        } else {
            for (int i = 0; i < widths_.subjects.size(); ++i)
                out.append({QRectF(widths_.lefts[i] + widths_.subjects[i] - hairline, segmentTop, hairline,
                                   bottom - segmentTop),
                            colors_.outlineVariant});
        }
    };
    for (const YearPlanLayout::Row& row : layout_.rows()) {
        if (row.holiday) {
            // The lines above have to be closed before the band is added, and the next stretch
            // starts below it.
            closeSegment(row.top);
            out.append({QRectF(0, row.top, width, row.height), band});
            segmentTop = row.top + row.height;
            continue;
        }
        const QDate key = row.week.monday.date();
        const bool current = key == today, striped = row.index % 2 == 1;
        QColor fill;
        if (weeks) {
            // The first match decides: the current week goes before one with dates, and that
            // before the stripe. A week with none of these gets no fill and shows what lies
            // beneath.
            if (current) fill = colors_.primaryContainer;
            else if (withDates.contains(key)) fill = yearPlanLook::withAlpha(colors_.secondaryContainer, 0.5);
            else if (striped) fill = stripe;
        } else {
            if (current) fill = yearPlanLook::withAlpha(colors_.primaryContainer, 0.35);
            else if (striped) fill = stripe;
        }
        if (fill.isValid()) out.append({QRectF(0, row.top, width, row.height), fill});
        out.append({QRectF(0, row.top + row.height - hairline, width, hairline), colors_.outlineVariant});
    }
    // The stretch after the last holiday has no holiday row to close it.
    closeSegment(layout_.height());
    return out;
}

// ---- Viewing

void YearPlanGridModel::viewReady() {
    // Until this call scrollToFocus only notes that a scroll is due; the one put off is carried
    // out here.
    viewReady_ = true;
    if (scrollPending_) scrollToFocus();
}

// Goes to the requested week or, without a request, to the current one, and does not repeat a
// scroll to the same target. Repeated calls for an unchanged target therefore leave the user's own
// scroll position alone.
void YearPlanGridModel::scrollToFocus() {
    const DateTime target = input_.requested ? *input_.requested : mondayOf(input_.today);
    // A scroll that was put off has already stored its target. Checking it again would find it
    // equal and the scroll would be lost.
    if (!scrollPending_) {
        if (lastScrollTarget_ && lastScrollTarget_->date() == target.date()) return;
        lastScrollTarget_ = target;
    }
    if (!viewReady_) {
        scrollPending_ = true;
        return;
    }
    scrollPending_ = false;
    scrollTo(target, false);
    // Also when the week lay outside the school weeks and nothing scrolled. Told after this turn: the
    // selection it changes is what delivered the request.
    if (input_.requested && arrived_)
        QMetaObject::invokeMethod(this, [this, generation = generation_] {
            // Both are tested once more because the call runs later: another class may have been
            // set by then, or the callback taken away.
            if (generation == generation_ && arrived_) arrived_();
        }, Qt::QueuedConnection);
}

// Does nothing before the view is ready or for a week outside the year, so the position stays
// where it is.
void YearPlanGridModel::scrollTo(const DateTime& monday, bool animate) {
    if (!viewReady_ || !layout_.first() || !layout_.last() || !layout_.inYear(monday)) return;
    const double largest = std::max(0.0, layout_.height() - viewport_.height());
    // Leaves a little of the row before in sight, 40 for an animated scroll and 16 for a jump, and
    // stays within the grid. A week at 30 gives 14 for a jump and 0 for an animated scroll, where
    // 30 - 40 would be negative.
    const double offset = std::clamp(layout_.topOf(monday) - (animate ? 40 : 16), 0.0, largest);
    // A jump shows its rows at once: they are made before the view gets there.
    if (!animate) setViewport(offset, viewport_.height(), viewport_.left(), viewport_.width());
    emit scrollRequested(offset, animate);
}

void YearPlanGridModel::scrollToToday() { scrollTo(input_.today, false); }

// Takes the view's position and size after a scroll or resize. Small moves end early; a larger one
// moves the live area and then either makes rows or merely switches their visibility.
void YearPlanGridModel::setViewport(double top, double height, double left, double width) {
    viewport_ = QRectF(left, top, width, height);
    // Restarts the clock by which fillLater judges whether the view rests.
    moved_.start();
    if (passing_) return;
    const double m = widened_ ? kMarginFraction : kFirstMarginFraction;
    // Moved only when the view comes near its edge, so a scroll shows and makes in steps.
    const QRectF near = viewport_.adjusted(-width * m / 2, -height * m / 2, width * m / 2, height * m / 2);
    // The live area reaches a full margin beyond the view, while this test asks for half of it.
    // With a height of 800 and the wide margin, rows are live 400 beyond the view, and the area is
    // moved once a scroll has gone more than 200.
    if (live_ && live_->contains(near)) return;
    const bool first = !live_;
    live_ = viewport_.adjusted(-width * m, -height * m, width * m, height * m);
    // Ahead: every subject's column in the rows around the view, made hidden at idle once the class's first
    // frame is out, so a sideways scroll finds its columns made.
    if (widened_) ahead_ = QRectF(-kEverywhere, live_->top() - height * m, 2 * kEverywhere, live_->height() + 2 * height * m);
    // What the view shows is made now; the margin only shows what is made already and leaves the rest
    // (and the focus cells of subjects coming near) to the later passes, so a scroll's frame stays light.
    const auto anyIn = [this](const QRectF& area) {
        // Uses the strict overlap of QRectF, unlike the test for the view below, which also
        // accepts touching edges.
        return std::any_of(unmade_.cbegin(), unmade_.cend(), [&](const QRectF& r) { return r.intersects(area); });
    };
    const auto intersectsView = [this](const QRectF& r) {
        return r.bottom() >= viewport_.top() && r.top() <= viewport_.bottom() && r.right() >= viewport_.left() &&
               r.left() <= viewport_.right();
    };
    // Missing rows in the margin can wait for a later pass, those within the view cannot: they
    // would leave a gap in this frame.
    const bool seenUnmade = std::any_of(unmade_.cbegin(), unmade_.cend(), intersectsView);
    bool focusWanted = false;
    if (!focus_ && widened_)
        for (int i = 0; i < input_.subjects.size() && !focusWanted; ++i) focusWanted = !madeFocus_.contains(i) && nearView(i);
    // With a week in focus a full pass is needed as well, because the focus cells of subjects
    // coming near have to be there at once.
    if (first || seenUnmade || focus_) {
        rebuildRows();
    } else {
        showLive();
        if (anyIn(*live_) || aheadLeft() || focusWanted) fillLater();
    }
    if (first && !widened_ && !viewport_.isEmpty())
        QTimer::singleShot(kWidenAfterMs, this, [this, generation = generation_] {
            if (generation != generation_ || widened_) return;
            widened_ = true;
            // Called with the same position, but the wide margin makes it pass the early return:
            // at a height of 800 the first live area reaches 80 beyond the view, while the test
            // now asks for 200.
            setViewport(viewport_.top(), viewport_.height(), viewport_.left(), viewport_.width());
        });
}

// Enlarges the week with this key. The layout is rebuilt before the scroll, since the scroll
// offset depends on the new row heights; a key that cannot be read changes nothing.
void YearPlanGridModel::showWeek(const QString& mondayKey) {
    const auto monday = mondayOfKey(mondayKey);
    if (!monday) return;
    focus_ = *monday;
    rebuild();
    emit focusRequested();
    scrollTo(*monday, true);
}

void YearPlanGridModel::showAll() {
    // Without a focus week there is nothing to undo, and a rebuild would only raise the row
    // version and make the hidden rows stale.
    if (!focus_) return;
    focus_.reset();
    rebuild();
}

// The text for a cell at height y; empty when the subject is unknown or no school week lies at
// that height.
QString YearPlanGridModel::cellLabel(const QString& fachId, double y) const {
    const ContentNode* subject = subjectById(fachId);
    const auto week = layout_.weekAt(y);
    if (!subject || !week) return {};
    return AppLocalizations::of().yearPlanCell(subject->title.isEmpty() ? u"–"_s : subject->title, week->number());
}

// ---- Editing

void YearPlanGridModel::openCell(const ContentNode& subject, const DateTime& week, QQuickItem* view) {
    if (!view) return;
    // The sheet may stay open while the plan, the view or the whole model changes. Model and view
    // are therefore held weakly, while subject and week are captured as copies, as pointers into
    // input_ might no longer hold.
    const QPointer<YearPlanGridModel> self(this);
    const QPointer<QQuickItem> at(view);
    const int generation = generation_;
    sql::deliver(showCellSheet(view, subject, week, topicsIn(subject.id, week)), this,
                 [self, at, generation, subject, week](QFuture<std::optional<CellSheetChoice>> done) {
                     std::optional<CellSheetChoice> choice;
                     try {
                         choice = done.result();
                     } catch (...) {
                         return;
                     }
                     // Closed after the grid went (another class): nothing.
                     if (!self || !at || !choice || generation != self->generation_ || !self->container_) return;
                     switch (choice->kind) {
                     case CellSheetChoice::editTopic:
                         // The topic is looked up again by its id: one that was removed while the
                         // sheet was open opens no dialog.
                         if (const YearTopic* t = self->topicById(choice->topicId)) self->editTopic(subject, *t, at);
                         break;
                     case CellSheetChoice::newTest:
                         showDateDialog(at, *self->container_,
                                        {.kind = YearDateKind::probe, .klasseId = self->input_.klasse.id, .week = week,
                                         .weekList = self->layout_.weeks(), .fachId = subject.id,
                                         .fachTitle = subject.title});
                         break;
                     case CellSheetChoice::newTopic:
                         showTopicDialog(at, *self->container_,
                                         {.fachId = subject.id, .fachTitle = subject.title,
                                          .klasseId = self->input_.klasse.id, .week = week,
                                          .weekList = self->layout_.weeks()});
                         break;
                     }
                 });
}

// Passing `existing` is what sets this apart from a new topic; the dialog's week is the topic's
// first one, whichever week was tapped.
void YearPlanGridModel::editTopic(const ContentNode& subject, const YearTopic& topic, QQuickItem* view) {
    if (!container_ || !view) return;
    showTopicDialog(view, *container_,
                    {.fachId = subject.id, .fachTitle = subject.title, .klasseId = input_.klasse.id, .week = topic.from,
                     .weekList = layout_.weeks(), .existing = topic});
}

void YearPlanGridModel::editTest(const ContentNode& subject, const DateTime& week, const YearDate& date, QQuickItem* view) {
    if (!container_ || !view) return;
    showDateDialog(view, *container_,
                   {.kind = YearDateKind::probe, .klasseId = input_.klasse.id, .week = week, .weekList = layout_.weeks(),
                    .existing = date, .fachId = subject.id, .fachTitle = subject.title});
}

// Keeps the date's own kind and passes no subject, since these entries belong to the whole class.
void YearPlanGridModel::editEvent(const DateTime& week, const YearDate& date, QQuickItem* view) {
    if (!container_ || !view) return;
    showDateDialog(view, *container_,
                   {.kind = date.kind, .klasseId = input_.klasse.id, .week = week, .weekList = layout_.weeks(),
                    .existing = date});
}

void YearPlanGridModel::cellTapped(const QString& fachId, double y, QQuickItem* view) {
    const ContentNode* subject = subjectById(fachId);
    const auto week = layout_.weekAt(y);
    if (subject && week) openCell(*subject, week->monday, view);
}

// A card can span several weeks, so the height of the tap inside it is translated into the week
// under the finger. The tap then acts like one on that week's cell.
void YearPlanGridModel::cardTapped(const QString& topicId, double yInCard, QQuickItem* view) {
    const YearTopic* topic = topicById(topicId);
    const ContentNode* subject = topic ? subjectById(topic->fachId) : nullptr;
    if (!topic || !subject) return;
    if (const auto week = yearPlanGeometry::weekUnderCardTap(layout_, *topic, yInCard)) openCell(*subject, *week, view);
}

// A date without a subject is not handled here; weekChipTapped takes those of the week column.
void YearPlanGridModel::chipTapped(const QString& dateId, QQuickItem* view) {
    const YearDate* date = dateById(dateId);
    const ContentNode* subject = date && date->fachId ? subjectById(*date->fachId) : nullptr;
    if (subject) editTest(*subject, date->week, *date, view);
}

void YearPlanGridModel::weekChipTapped(const QString& dateId, QQuickItem* view) {
    if (const YearDate* date = dateById(dateId)) editEvent(date->week, *date, view);
}

void YearPlanGridModel::focusTopicTapped(const QString& topicId, QQuickItem* view) {
    const YearTopic* topic = topicById(topicId);
    const ContentNode* subject = topic ? subjectById(topic->fachId) : nullptr;
    if (topic && subject) editTopic(*subject, *topic, view);
}

void YearPlanGridModel::focusAdd(const QString& fachId, QQuickItem* view) {
    const ContentNode* subject = subjectById(fachId);
    if (subject && focus_) openCell(*subject, *focus_, view);
}

void YearPlanGridModel::focusEvent(QQuickItem* view) {
    if (!container_ || !view || !focus_) return;
    showDateDialog(view, *container_,
                   {.kind = YearDateKind::termin, .klasseId = input_.klasse.id, .week = *focus_,
                    .weekList = layout_.weeks()});
}

// ---- Moving and swapping

bool YearPlanGridModel::accepts(const QString& draggedId, const QString& targetId) const {
    // A swap needs two different topics of the same subject, both still in the plan.
    const YearTopic* dragged = topicById(draggedId);
    const YearTopic* target = topicById(targetId);
    return dragged && target && draggedId != targetId && dragged->fachId == target->fachId;
}

// Remembers the card's current row, so that rebuildRows can go on showing it even if its topic
// leaves the plan before the drag ends.
void YearPlanGridModel::dragStarted(const QString& topicId) {
    dragging_ = topicId;
    draggingRow_.clear();
    for (const QVariantMap& row : cards_->rows())
        if (row.value(u"topicId"_s).toString() == topicId) draggingRow_ = row;
}

void YearPlanGridModel::dragEnded() {
    clearPreview();
    if (dragging_.isEmpty()) return;
    // Determined before the id is cleared. If the topic has gone, the card held on for the drag
    // has to be removed by a new pass.
    const bool gone = !topicById(dragging_);
    dragging_.clear();
    draggingRow_.clear();
    if (gone) rebuildRows();
}

// Shows where the dragged topic would land. A column other than the topic's own changes nothing,
// and a position without a landing place removes the preview.
void YearPlanGridModel::hover(const QString& fachId, const QString& topicId, double feedbackTop) {
    const YearTopic* topic = topicById(topicId);
    const int i = subjectIndex(fachId);
    if (!topic || topic->fachId != fachId || i < 0) return;
    const auto move = yearPlanGeometry::landing(layout_, *topic, feedbackTop);
    std::optional<Preview> next;
    if (move) next = Preview{fachId, move->from, move->to};
    // Most movements stay within the same weeks; returning here spares the view a signal for each
    // of them.
    if (next == preview_) return;
    preview_ = next;
    if (preview_) {
        const double top = layout_.topOf(preview_->from);
        previewRect_ = QRectF(widths_.lefts[i] + 1, top + 1, widths_.subjects[i] - 2,
                              std::max(24.0, layout_.bottomOf(preview_->to) - top - 2));
    } else {
        previewRect_.reset();
    }
    emit previewChanged();
}

void YearPlanGridModel::clearPreview() {
    if (!preview_ && !previewRect_) return;
    preview_.reset();
    previewRect_.reset();
    emit previewChanged();
}

// Writes the moves and, once that has succeeded, offers to take them back. `undo` holds the old
// places, which the caller has to read before the plan changes.
void YearPlanGridModel::writeMoves(QList<TopicMove> moves, QList<TopicMove> undo, const QString& message,
                                   QQuickItem* view) {
    if (!container_) return;
    const auto repository = container_->read(yearPlanRepositoryProvider);
    const auto toRepo = [](const QList<TopicMove>& list) {
        QList<YearPlanRepository::TopicMove> out;
        for (const TopicMove& m : list) out.append({.from = m.from, .id = m.id, .sortIndex = m.sortIndex, .to = m.to});
        return out;
    };
    const QPointer<QQuickItem> at(view);
    // Fetched before the write starts, so a failure can still be reported when the view has gone
    // by the time it shows.
    const QPointer<SnackBarController> messenger(view ? writeFeedback::messengerOf(view) : nullptr);
    const int generation = generation_;
    const auto undoMoves = toRepo(undo);
    sql::deliver(repository->moveTopics(toRepo(moves)), this,
                 [this, repository, at, messenger, generation, undoMoves, message](QFuture<void> done) {
                     try {
                         done.waitForFinished();
                     } catch (...) {
                         writeFeedback::showFailure(messenger.data(), std::current_exception());
                         // Sent after a failure as well as after a success, so whoever waits for
                         // the end of the write is told in both cases.
                         emit written();
                         return;
                     }
                     emit written();
                     // Not when the grid went meanwhile (another class or school year).
                     if (generation != generation_ || !at) return;
                     // The undo can be chosen long after this callback has ended. The write back
                     // needs just the repository and the stored moves; if the model has gone,
                     // merely its signal is left out.
                     const QPointer<YearPlanGridModel> self(this);
                     offerBack(at, message, [repository, undoMoves, self] {
                         QFuture<void> write = repository->moveTopics(undoMoves);
                         if (self) sql::deliver(write, self.data(), [self](QFuture<void>) {
                             if (self) emit self->written();
                         });
                         return write;
                     });
                 });
}

void YearPlanGridModel::drop(const QString& topicId, double feedbackTop, QQuickItem* view) {
    clearPreview();
    // The plan as it is now: a topic that went meanwhile writes nothing.
    const YearTopic* topic = topicById(topicId);
    if (!topic) return;
    const auto move = yearPlanGeometry::landing(layout_, *topic, feedbackTop);
    if (!move) return;
    // Dropped on the weeks it already covers: no write and no offer to undo.
    if (move->from.date() == weekKeyOf(topic->from) && move->to.date() == weekKeyOf(topic->to)) return;
    // The undo entry carries the sort index too, so the topic returns to its old place among its
    // neighbours and not just to its old weeks.
    writeMoves({*move}, {TopicMove{topic->from, topic->id, topic->sortIndex, topic->to}}, u"Thema verschoben"_s, view);
}

void YearPlanGridModel::swap(const QString& draggedId, const QString& targetId, QQuickItem* view) {
    clearPreview();
    const YearTopic* dragged = topicById(draggedId);
    const YearTopic* target = topicById(targetId);
    if (!dragged || !target || !accepts(draggedId, targetId)) return;
    // The swap is worked out on the list of school weeks, so holidays do not count as weeks to be
    // filled.
    const QList<TopicMove> moves = swappedTopics(*dragged, *target, mondays());
    writeMoves(moves,
               {TopicMove{dragged->from, dragged->id, dragged->sortIndex, dragged->to},
                TopicMove{target->from, target->id, target->sortIndex, target->to}},
               u"Themen getauscht"_s, view);
}

// ---- Background

namespace {

// A geometry node of coloured rectangles (two triangles each), made on first use and refilled in place.
QSGGeometryNode* fillNode(QSGNode* old, const QList<YearPlanGridModel::Fill>& fills, bool refill) {
    // Takes the node of the last frame and returns the one for this frame. Without rectangles the
    // old node is deleted and null returned, so the item draws nothing; the caller must not use
    // `old` afterwards.
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (fills.isEmpty()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        // With this flag and the one for the material, the node deletes both together with itself.
        node->setFlag(QSGNode::OwnsGeometry);
        node->setMaterial(new QSGVertexColorMaterial);
        node->setFlag(QSGNode::OwnsMaterial);
        // A new node has no vertices yet, so it is filled even if the caller sees no change.
        refill = true;
    }
    if (!refill) return node;
    QSGGeometry* geometry = node->geometry();
    // Six vertices for each rectangle, so ten rectangles need 60; the loop below moves on by the
    // same six.
    geometry->allocate(int(fills.size()) * 6);
    auto* v = geometry->vertexDataAsColoredPoint2D();
    for (const auto& fill : fills) {
        // Premultiplied, as the vertex colour material blends.
        const float a = fill.color.alphaF();
        const auto r = uchar(std::lround(fill.color.redF() * a * 255)), g = uchar(std::lround(fill.color.greenF() * a * 255)),
                   b = uchar(std::lround(fill.color.blueF() * a * 255)), al = uchar(std::lround(a * 255));
        const auto x0 = float(fill.rect.left()), y0 = float(fill.rect.top()), x1 = float(fill.rect.right()),
                   y1 = float(fill.rect.bottom());
        // The first triangle covers the top left half and the second the bottom right one; they
        // share the diagonal from top right to bottom left.
        v[0].set(x0, y0, r, g, b, al);
        v[1].set(x1, y0, r, g, b, al);
        v[2].set(x0, y1, r, g, b, al);
        v[3].set(x1, y0, r, g, b, al);
        v[4].set(x1, y1, r, g, b, al);
        v[5].set(x0, y1, r, g, b, al);
        v += 6;
    }
    // The renderer does not notice changed vertex data by itself and would go on drawing the old
    // rectangles.
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}

}  // namespace


// Without this flag Qt Quick does not call updatePaintNode for the item.
YearPlanBackground::YearPlanBackground(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

void YearPlanBackground::setModel(YearPlanGridModel* model) {
    if (model_ == model) return;
    // Cuts the connections from the old model to this item and leaves the model's other listeners
    // alone.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) {
        connect(model_, &YearPlanGridModel::layoutChanged, this, &YearPlanBackground::refresh);
        connect(model_, &YearPlanGridModel::colorsChanged, this, &YearPlanBackground::refresh);
        // Also covers a new input, which may bring another current day while the layout stays the
        // same.
        connect(model_, &YearPlanGridModel::changed, this, &YearPlanBackground::refresh);
    }
    emit modelChanged();
    refresh();
}

void YearPlanBackground::setWeeks(bool weeks) {
    if (weeks_ == weeks) return;
    weeks_ = weeks;
    emit modelChanged();
    refresh();
}

void YearPlanBackground::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    // Both can change the device pixel ratio and with it the width of the hairlines.
    if (change == ItemSceneChange || change == ItemDevicePixelRatioHasChanged) refresh();
}

// Computes the rectangles and compares them with the last ones, so several signals for one change
// lead to at most one refill. Without a window the ratio counts as 1 until itemChange reports the
// scene.
void YearPlanBackground::refresh() {
    const double hairline = YearPlanGridModel::hairlineOf(window() ? window()->effectiveDevicePixelRatio() : 1);
    auto fills = model_ ? model_->backgroundOf(weeks_, hairline) : QList<YearPlanGridModel::Fill>();
    if (fills == fills_) return;
    fills_ = std::move(fills);
    dirty_ = true;
    update();
}

// Qt Quick calls this while the GUI thread is held, so fills_ can be read and dirty_ reset without
// a lock. rebuilds_ counts the refills that had something to draw.
QSGNode* YearPlanBackground::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (dirty_ && !fills_.isEmpty()) ++rebuilds_;
    QSGNode* node = fillNode(old, fills_, dirty_ || !old);
    dirty_ = false;
    return node;
}

// ---- Week marks

WeekMarksPainter::WeekMarksPainter(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents, true); }

// The common end of the setters, which call it only for a value that really differs; a card handed
// the same marks again is not painted anew.
void WeekMarksPainter::marksChanged() {
    dirty_ = true;
    emit changed();
    update();
}

void WeekMarksPainter::setLines(const QVariantList& lines) {
    if (lines == lines_) return;
    lines_ = lines;
    marksChanged();
}

void WeekMarksPainter::setBands(const QVariantList& bands) {
    if (bands == bands_) return;
    bands_ = bands;
    marksChanged();
}

void WeekMarksPainter::setLineColor(const QColor& c) {
    if (c == lineColor_) return;
    lineColor_ = c;
    marksChanged();
}

void WeekMarksPainter::setBandColor(const QColor& c) {
    if (c == bandColor_) return;
    bandColor_ = c;
    marksChanged();
}

void WeekMarksPainter::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The marks are in the item's own coordinates, so a card that merely moves keeps its node; a
    // new width or height changes dashes and clipping.
    if (newGeometry.size() != oldGeometry.size()) {
        dirty_ = true;
        update();
    }
}

QList<YearPlanGridModel::Fill> WeekMarksPainter::fills() const {
    QList<YearPlanGridModel::Fill> out;
    const double w = width();
    // Kept inside the card: the card does not clip (a clip per card would draw every card on its own).
    const QRectF inside(0, 0, w, height());
    // Reads the list in pairs of top and height; a single number left at the end is ignored.
    for (int i = 0; i + 1 < bands_.size(); i += 2) {
        const QRectF band = QRectF(0, bands_[i].toDouble(), w, bands_[i + 1].toDouble()).intersected(inside);
        if (!band.isEmpty()) out.append({band, bandColor_});
    }
    // Dashes 4 long with gaps of 4, 4 in from either side, one pixel row each.
    for (const QVariant& line : lines_) {
        // Rounded down to a whole pixel, so a dash does not blur over two rows. A line that would
        // not fit completely inside the card is left out.
        const double y = std::floor(line.toDouble());
        if (y < 0 || y + 1 > height()) continue;
        // The last dash is cut at the right margin: a width of 27 gives 4 to 8, 12 to 16 and 20 to
        // 23.
        for (double x = 4; x < w - 4; x += 8) out.append({QRectF(x, y, std::min(x + 4, w - 4) - x, 1), lineColor_});
    }
    return out;
}

QSGNode* WeekMarksPainter::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    // Returning the old node unchanged keeps what was drawn; paints_ therefore counts just the
    // calls that computed the rectangles anew.
    if (!dirty_ && old) return old;
    dirty_ = false;
    ++paints_;
    return fillNode(old, fills(), true);
}
