/*
 * Keeps the material items of library lessons and week entries, and gathers a week's items into
 * one list with date and label. Items of one owner are read straight from their table; the week
 * list is built from the plan that WeekPlanRepository loads. Changes to existing items go through
 * _write, which stamps updated_at. The two stream providers sit on watchFor and watchForWeek, so a
 * write reaches the screens through the tables those queries listen to.
 */
#include "data/repositories/material_repository.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/database_provider.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

MaterialRepository::MaterialRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

QList<MaterialItemRow> MaterialRepository::loadFor(sql::Session& s, const ContentOwner& owner) const {
    return repo::ownedRows(s, db_->materialItems(), owner);
}

QFuture<QList<MaterialItemRow>> MaterialRepository::loadFor(const ContentOwner& owner) const {
    return db_->run([self = *this, owner](sql::Session& s) { return self.loadFor(s, owner); });
}

std::unique_ptr<sql::LiveQuery<QList<MaterialItemRow>>> MaterialRepository::watchFor(
    const ContentOwner& owner, std::function<void(const QList<MaterialItemRow>&)> onData,
    std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<QList<MaterialItemRow>>>(
        *db_, QStringList{u"material_items"_s}, [self = *this, owner](sql::Session& s) { return self.loadFor(s, owner); },
        std::move(onData), std::move(onError));
}

QFuture<QString> MaterialRepository::add(const QString& text, const ContentOwner& owner) const {
    return db_->run([self = *this, text, owner](sql::Session& s) {
        // Read in the same job as the insert, so the index comes from the list the new item joins.
        const qint64 sortIndex = repo::nextSortIndex(self.loadFor(s, owner));
        const QString id = repo::newId();
        MaterialItemsCompanion row = MaterialItemsCompanion::insert(id, self.clock_(), {.material = text, .sortIndex = sortIndex});
        if (owner.isLesson)
            row.stundeId = owner.id;
        else
            row.wochenplanItemId = owner.id;
        s.insert(row);
        return id;
    });
}

// The caller supplies the stamp so that remove can use one time for both updated_at and
// deleted_at.
void MaterialRepository::_write(sql::Session& s, const QString& id, const DateTime& stamp, const ItemChanges& changes) const {
    s.update(MaterialItemsCompanion{.updatedAt = stamp, .deletedAt = changes.deletedAt, .erledigt = changes.erledigt, .art = changes.art},
             u"id = ?"_s, {id});
}

// Ticking an item of kind erstellen moves it on instead of finishing it: the first tick changes
// art to kopieren and leaves erledigt alone, the second finds kopieren and sets erledigt.
// Unticking just clears erledigt; it does not turn kopieren back into erstellen. An item without a
// kind is done at the first tick.
QFuture<void> MaterialRepository::setDone(bool done, const QString& id) const {
    return db_->run([self = *this, done, id](sql::Session& s) {
        if (done) {
            const auto row = repo::singleOrNull(s.selectRows(self.db_->materialItems(), u"WHERE id = ?"_s, {id}));
            if (row && row->art && MaterialArt::byKey(*row->art) == MaterialArt(MaterialArt::erstellen)) {
                // Made now, still to be copied: the item stays open.
                self._write(s, id, self.clock_(), {.art = MaterialArt(MaterialArt::kopieren).key()});
                // Without this return the same tick would also mark the item as done.
                return;
            }
        }
        self._write(s, id, self.clock_(), {.erledigt = done});
    });
}

QFuture<void> MaterialRepository::remove(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        const DateTime now = self.clock_();
        self._write(s, id, now, {.deletedAt = now});
    });
}

QFuture<void> MaterialRepository::setArt(std::optional<MaterialArt> art, const QString& id) const {
    return db_->run([self = *this, art, id](sql::Session& s) {
        self._write(s, id, self.clock_(), {.art = art ? std::optional(art->key()) : std::nullopt});
    });
}

// ---- The week

const QStringList& MaterialRepository::weekTables() {
    // The week query reruns on writes to these tables, so a table that newly affects the week list
    // or its labels has to be added here, or the list goes stale. The list is built once, on the
    // first call, and the returned reference stays valid.
    static const QStringList tables{u"material_items"_s,   u"wochenplaene"_s, u"wochenplan_tage"_s,
                                    u"wochenplan_items"_s, u"stunden"_s,      u"faecher"_s};
    return tables;
}

// Class "5b", title "Brüche" and subtitle "Kürzen" give "5b · Brüche · Kürzen". A subtitle equal
// to the title is not repeated, and empty parts are removed before joining so that no separator
// stands alone.
QString MaterialRepository::_describe(const WeekEntry& entry) {
    QStringList parts;
    if (entry.klasse) parts << entry.klasse->title;
    const QString title = entry.title();
    parts << title;
    if (entry.lesson && entry.subtitle() != title) parts << entry.subtitle();
    parts.removeAll(QString());
    return parts.join(u" · "_s);
}

QList<WeekMaterial> MaterialRepository::loadForWeek(sql::Session& s, int week, int year) const {
    // The plan is read through the caller's session, so it belongs to the same job.
    const std::optional<WeekPlan> plan = WeekPlanRepository(*db_, clock_).loadWeek(s, week, year, nullptr);
    QList<WeekMaterial> out;
    if (!plan) return out;
    // An entry's material in the plan is its owner's live item list: the library lesson's whenever one is
    // linked (own version or not), else the entry's own, by sort index.
    for (const WeekDay& day : plan->days) {
        for (const WeekEntry& entry : day.entries) {
            if (entry.material.isEmpty()) continue;
            const QString label = _describe(entry);
            // A lesson linked by two entries has its items listed under both: 3 items give 6 rows,
            // each with its own entry's date and label. Both rows carry the same item id, so a
            // change to one shows in the other.
            for (const MaterialItemRow& item : entry.material) out.append({item, day.date, label});
        }
    }
    return out;
}

QFuture<QList<WeekMaterial>> MaterialRepository::loadForWeek(int week, int year) const {
    return db_->run([self = *this, week, year](sql::Session& s) { return self.loadForWeek(s, week, year); });
}

std::unique_ptr<sql::LiveQuery<QList<WeekMaterial>>> MaterialRepository::watchForWeek(
    int week, int year, std::function<void(const QList<WeekMaterial>&)> onData,
    std::function<void(std::exception_ptr)> onError) const {
    // Listening to material_items alone would miss changes to the plan that alter dates, labels or
    // which items belong to the week.
    return std::make_unique<sql::LiveQuery<QList<WeekMaterial>>>(
        *db_, weekTables(), [self = *this, week, year](sql::Session& s) { return self.loadForWeek(s, week, year); },
        std::move(onData), std::move(onError));
}

// ---- Providers

const state::Provider<std::shared_ptr<MaterialRepository>> materialRepositoryProvider{
    u"materialRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<MaterialRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const state::ProviderFamily<AsyncValue<QList<MaterialItemRow>>, ContentOwner> materialProvider{
    u"materialProvider"_s,
    [](state::Ref& ref, const ContentOwner& owner) {
        return repo::liveStream<QList<MaterialItemRow>>(
            ref, std::bind_front(&MaterialRepository::watchFor, ref.watch(materialRepositoryProvider), owner),
            repo::StreamErrors::endStream);
    },
    state::Lifetime::autoDispose};

const state::ProviderFamily<AsyncValue<QList<WeekMaterial>>, IsoWeek> weekMaterialProvider{
    u"weekMaterialProvider"_s,
    [](state::Ref& ref, const IsoWeek& week) {
        // Week goes before year, as in watchForWeek; both are int there, so swapped arguments
        // would still compile.
        return repo::liveStream<QList<WeekMaterial>>(
            ref, std::bind_front(&MaterialRepository::watchForWeek, ref.watch(materialRepositoryProvider), week.week, week.year),
            repo::StreamErrors::endStream);
    },
    state::Lifetime::autoDispose};
