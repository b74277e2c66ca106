/*
 * Shows the selected week's material as piles and lets single items be ticked. The selected week
 * arrives through weekSub_, and follow() points itemsSub_ at that week's items; both deliver into
 * the fields the getters read. While the page is hidden, a new week is only kept in pending_, and
 * setActive(true) catches up. A tick writes through tickMaterial and marks the item busy
 * meanwhile; the list itself changes only through the subscription.
 */
#include "ui/features/teaching_material/view_models/teaching_material_model.h"

#include "domain/iso_week.h"
#include "domain/models/lesson_placement.h"
#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/material_art.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QQuickItem>

#include <utility>

namespace material {

namespace {
// The item's stored kind is looked up first, so a missing kind and one that MaterialArt does not
// know both give the empty key.
QString kindOf(const WeekMaterial& m) {
    const auto art = m.item.art ? MaterialArt::byKey(*m.item.art) : std::nullopt;
    return art ? art->key() : QString();
}
}  // namespace

QList<Pile> pilesOf(const QList<WeekMaterial>& items) {
    QList<Pile> piles;
    // This list sets both the order and the choice of open piles. An open item whose key is not in
    // it would land in no pile, so a new kind in MaterialArt needs an entry here. Example: A open
    // to copy, B done, C open without a kind gives "kopieren" with A, "" with C, then "erledigt"
    // with B. Within a pile the items keep their incoming order.
    for (const QString& key : {QStringLiteral("erstellen"), QStringLiteral("kopieren"), QStringLiteral("besorgen"), QString()}) {
        Pile p{key, {}};
        for (const auto& m : items)
            if (!m.item.erledigt && kindOf(m) == key) p.items << m;
        if (!p.items.isEmpty()) piles << p;
    }
    Pile done{QStringLiteral("erledigt"), {}};
    for (const auto& m : items)
        if (m.item.erledigt) done.items << m;
    if (!done.items.isEmpty()) piles << done;
    return piles;
}

QString countLine(const QList<WeekMaterial>& items) {
    int done = 0;
    // Counts over the whole week: five items with two done pass 2 and 5.
    for (const auto& m : items) done += m.item.erledigt ? 1 : 0;
    return AppLocalizations::of().materialCount(done, int(items.size()));
}

QString dayLabel(const DateTime& date, const DateTime& now) {
    // Both sides are reduced to their local day, so the time of day plays no part.
    if (localDayOf(date) == localDayOf(now)) return QStringLiteral("heute");
    return germanDates::weekdayShort(localDayOf(date).date());
}

QString dayTooltip(const DateTime& date) { return germanDates::weekdayLong(localDayOf(date).date()); }

}  // namespace material

TeachingMaterialModel::TeachingMaterialModel(QObject* parent) : QObject(parent) {}
TeachingMaterialModel::~TeachingMaterialModel() = default;

void TeachingMaterialModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void TeachingMaterialModel::attach(state::ProviderContainer& container) {
    if (container_) return;
    container_ = &container;
    weekSub_ = container.listen<SelectedWeekState>(
        selectedWeekProvider, [this](const SelectedWeekState& w) { follow(w); }, true);
}

void TeachingMaterialModel::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    emit activeChanged();
    // pending_ is emptied before follow() runs, and active_ is already true, so the week is loaded
    // instead of being noted again. Only the last one counts: paging through weeks 11, 12 and 13
    // while hidden loads just 13.
    if (active_ && pending_) follow(*std::exchange(pending_, std::nullopt));
}

void TeachingMaterialModel::follow(IsoWeek week) {
    // The very first week is loaded even while inactive, because there is nothing on show yet to
    // keep.
    if (!active_ && following_) {
        pending_ = week;
        return;
    }
    // Covers paging away and back while hidden: with week 10 shown, choosing 11 and then 10 leaves
    // pending_ at 10, and nothing is reloaded. following_ is tested too, since week_ holds a plain
    // default before the first call.
    if (week == week_ && following_) return;
    following_ = true;
    week_ = week;
    // Reset before subscribing, so the old week's rows do not stand under the new label. It also
    // leaves items_ without a value, which lets the new week's loading state pass the test in the
    // listener.
    items_ = AsyncValue<QList<WeekMaterial>>::loading();
    emit weekChanged();
    emit itemsChanged();
    itemsSub_ = container_->listen<AsyncValue<QList<WeekMaterial>>>(
        weekMaterialProvider(week),
        [this](const AsyncValue<QList<WeekMaterial>>& v) {
            // A re-read keeps the list until it brings the next one; an error shows in its place.
            if (v.isLoading() && items_.hasValue()) return;
            items_ = v;
            emit itemsChanged();
        },
        true);
}

QString TeachingMaterialModel::weekLabel() const { return AppLocalizations::of().weekLabel(week_.week); }

QString TeachingMaterialModel::monday() const {
    return germanDates::dayMonthNameYear(mondayOfIsoWeek(week_.year, week_.week).date());
}

QString TeachingMaterialModel::countLine() const {
    return items_.hasValue() ? material::countLine(items_.value()) : QString();
}

QVariantList TeachingMaterialModel::piles() const {
    QVariantList out;
    if (!items_.hasValue() || !container_) return out;
    // Read once, so that all rows are compared with the same moment.
    const DateTime now = container_->read(clockProvider)();
    MaterialArts arts;
    for (const auto& pile : material::pilesOf(items_.value())) {
        QVariantList items;
        for (const auto& m : pile.items) {
            const auto art = m.item.art ? MaterialArt::byKey(*m.item.art) : std::nullopt;
            items << QVariantMap{{QStringLiteral("id"), m.item.id},
                                 {QStringLiteral("text"), m.item.material},
                                 {QStringLiteral("label"), m.label},
                                 {QStringLiteral("art"), art ? art->key() : QString()},
                                 {QStringLiteral("done"), m.item.erledigt},
                                 {QStringLiteral("day"), material::dayLabel(m.date, now)},
                                 {QStringLiteral("dayTooltip"), material::dayTooltip(m.date)},
                                 {QStringLiteral("busy"), busy_.contains(m.item.id)}};
        }
        // The done pile is no kind of material, so its label comes from the translations and it
        // has no glyph.
        const bool done = pile.key == QStringLiteral("erledigt");
        out << QVariantMap{{QStringLiteral("key"), pile.key},
                           {QStringLiteral("label"), done ? AppLocalizations::of().materialDone() : arts.label(pile.key)},
                           {QStringLiteral("glyph"), done ? QString() : arts.glyph(pile.key)},
                           {QStringLiteral("items"), items}};
    }
    return out;
}

void TeachingMaterialModel::previous() {
    // Moves the shared selection only; the new week comes back through weekSub_ into follow().
    if (container_) SelectedWeek::previous(*container_);
}

void TeachingMaterialModel::next() {
    if (container_) SelectedWeek::next(*container_);
}

void TeachingMaterialModel::tick(QQuickItem* context, const QString& id, bool done) {
    // An id stays in busy_ from the tap until its write has ended, which keeps writes for one item
    // from overlapping. Other items can be ticked meanwhile.
    if (!container_ || !items_.hasValue() || busy_.contains(id)) return;
    const WeekMaterial* found = nullptr;
    for (const auto& m : items_.value())
        if (m.item.id == id) found = &m;
    if (!found) return;
    const auto art = found->item.art ? MaterialArt::byKey(*found->item.art) : std::nullopt;
    busy_.insert(id);
    emit itemsChanged();
    const QFuture<void> write = tickMaterial(context, *container_, art, done, id, found->item.material);
    sql::deliver(write, this, [this, id, context = QPointer<QQuickItem>(context)](QFuture<void> f) {
        // Released before the result is looked at, so a failed write frees the item as well and
        // can be tried again.
        busy_.remove(id);
        try {
            // Rethrows the write's exception. The tapped item may be gone by then, in which case
            // the failure is reported without a snack bar controller.
            f.waitForFinished();
        } catch (...) {
            writeFeedback::showFailure(context ? SnackBarController::of(context) : nullptr, std::current_exception());
        }
        emit itemsChanged();
    });
}
