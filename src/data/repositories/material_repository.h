#pragma once

#include "data/repositories/content_owner.h"
#include "data/services/database/app_database.h"
#include "domain/iso_week.h"
#include "domain/material_art.h"
#include "domain/models/week_plan.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QList>

#include <memory>
#include <optional>

// One material item of a week, with the date of its entry's day and a label naming the entry.
struct WeekMaterial {
    MaterialItemRow item;
    DateTime date;
    QString label;
    friend bool operator==(const WeekMaterial&, const WeekMaterial&) = default;
};

// The material checklists of library lessons and week entries, and the material of a whole week. Items are
// written whatever their deleted_at; lists hold the live ones by sort index.
class MaterialRepository {
public:
    MaterialRepository(AppDatabase& db, Clock clock);

    // The owner's live items now and after every write to material_items.
    std::unique_ptr<sql::LiveQuery<QList<MaterialItemRow>>> watchFor(const ContentOwner& owner,
                                                                     std::function<void(const QList<MaterialItemRow>&)> onData,
                                                                     std::function<void(std::exception_ptr)> onError) const;
    QFuture<QList<MaterialItemRow>> loadFor(const ContentOwner& owner) const;
    // Adds the text (as given; the caller trims it) after the owner's live items; returns the new id. The
    // index is read and the item inserted in one job, so two adds never share an index.
    QFuture<QString> add(const QString& text, const ContentOwner& owner) const;
    // Ticking an item still to be made (erstellen) moves it on to copying (kopieren) and leaves it undone;
    // any other tick or untick writes the done mark. Unticking keeps the kind.
    QFuture<void> setDone(bool done, const QString& id) const;
    // deleted_at and updated_at from one reading of the clock.
    QFuture<void> remove(const QString& id) const;
    // The kind of open work, or none (only packing is left).
    QFuture<void> setArt(std::optional<MaterialArt> art, const QString& id) const;

    // The tables whose writes reload a watched week's material.
    static const QStringList& weekTables();
    // The items of every entry of the live week plan, day by day in the plan's order, entry by entry, item by
    // sort index: an entry with a library lesson lists the lesson's items (also when it shows its own
    // version), any other entry its own. Empty without a plan.
    QFuture<QList<WeekMaterial>> loadForWeek(int week, int year) const;
    std::unique_ptr<sql::LiveQuery<QList<WeekMaterial>>> watchForWeek(int week, int year,
                                                                       std::function<void(const QList<WeekMaterial>&)> onData,
                                                                       std::function<void(std::exception_ptr)> onError) const;

    // Inside a job.
    QList<MaterialItemRow> loadFor(sql::Session& s, const ContentOwner& owner) const;
    QList<WeekMaterial> loadForWeek(sql::Session& s, int week, int year) const;

    // The columns an item write may change; absent ones keep their values.
    struct ItemChanges {
        sql::Value<std::optional<QString>> art{};
        sql::Value<std::optional<DateTime>> deletedAt{};
        sql::Value<bool> erledigt{};
    };
    // Updates the item (whatever its deleted_at) with the changes and updated_at = stamp.
    void _write(sql::Session& s, const QString& id, const DateTime& stamp, const ItemChanges& changes) const;
    // "Class · Title · Lesson": the class title, the entry's title and, for an entry with a library lesson, the
    // lesson's name when it differs from the title; empty parts left out.
    static QString _describe(const WeekEntry& entry);

private:
    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<MaterialRepository>> materialRepositoryProvider;
// The owner's live items while anything watches them; a failed read ends the stream with that error.
extern const state::ProviderFamily<AsyncValue<QList<MaterialItemRow>>, ContentOwner> materialProvider;
// The material of an ISO week while anything watches it; a failed read ends the stream with that error.
extern const state::ProviderFamily<AsyncValue<QList<WeekMaterial>>, IsoWeek> weekMaterialProvider;
