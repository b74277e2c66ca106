#pragma once

#include "data/services/database/app_database.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QList>

#include <memory>
#include <optional>

// The special periods (a conference, a choir): named, coloured periods that a timetable slot or a week entry
// holds instead of a subject. Reads list the live ones by sort index, then title.
class SpecialPeriodRepository {
public:
    // The colour of a new period when all sixteen subject colours are taken.
    static constexpr qint64 kFallbackColour = 0xFF77808A;

    SpecialPeriodRepository(AppDatabase& db, Clock clock);

    QFuture<QList<SonderstundeRow>> loadAll() const;
    // The same now and after every write to sonderstunden.
    std::unique_ptr<sql::LiveQuery<QList<SonderstundeRow>>> watchAll(std::function<void(const QList<SonderstundeRow>&)> onData,
                                                                     std::function<void(std::exception_ptr)> onError) const;
    // Adds a period after the live ones, with the title trimmed; returns the row as inserted. The index is
    // read and the row inserted in one transaction, so two adds never share an index.
    QFuture<SonderstundeRow> add(std::optional<qint64> color, const QString& title) const;
    // The first subject colour no live period uses, neutral ones first: grau, anthrazit, sand, braun, then
    // the others in their order; kFallbackColour when all are used.
    QFuture<qint64> colourForNew() const;

    struct Change {
        std::optional<qint64> color{};  // none clears the colour
        QString id{};
        QString title{};  // stored trimmed
    };
    QFuture<void> update(Change change) const;
    // deleted_at and updated_at from one reading of the clock.
    QFuture<void> remove(const QString& id) const;
    QFuture<void> restore(const QString& id) const;

private:
    QList<SonderstundeRow> _all(sql::Session& s) const;

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<SpecialPeriodRepository>> specialPeriodRepositoryProvider;
// The live special periods for the whole run; a failed read ends the stream with that error.
extern const state::Provider<AsyncValue<QList<SonderstundeRow>>> specialPeriodsProvider;
