/*
 * Lists, adds, changes and soft-deletes the rows of sonderstunden. The reads share _all, so the
 * one-time list, the live list, the next sort index and the choice of a free colour see the same
 * live rows. Each operation runs as a job with its own copy of the repository, and the writes
 * stamp updated_at from the clock inside that job. The live list feeds specialPeriodsProvider,
 * which therefore shows a change without being told of it.
 */
#include "data/repositories/sonderstunden_repository.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"
#include "domain/subject_palette.h"

#include <QSet>

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Neutral colours first: a special period should not look like a subject.
QList<SubjectColor> colourOrder() {
    // These four also occur among values(), so the loop below tests for them and each colour is
    // listed once.
    QList<SubjectColor> order{SubjectColor::grau, SubjectColor::anthrazit, SubjectColor::sand, SubjectColor::braun};
    for (const SubjectColor c : SubjectColor::values())
        if (!order.contains(c)) order.append(c);
    return order;
}

}  // namespace

SpecialPeriodRepository::SpecialPeriodRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

QList<SonderstundeRow> SpecialPeriodRepository::_all(sql::Session& s) const {
    return repo::toList(s.selectRows(db_->sonderstunden(), u"WHERE deleted_at IS NULL ORDER BY sort_index, title"_s));
}

QFuture<QList<SonderstundeRow>> SpecialPeriodRepository::loadAll() const {
    return db_->run([self = *this](sql::Session& s) { return self._all(s); });
}

std::unique_ptr<sql::LiveQuery<QList<SonderstundeRow>>> SpecialPeriodRepository::watchAll(
    std::function<void(const QList<SonderstundeRow>&)> onData, std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<QList<SonderstundeRow>>>(
        *db_, QStringList{u"sonderstunden"_s}, [self = *this](sql::Session& s) { return self._all(s); }, std::move(onData),
        std::move(onError));
}

QFuture<SonderstundeRow> SpecialPeriodRepository::add(std::optional<qint64> color, const QString& title) const {
    return db_->run([self = *this, color, title = title.trimmed()](sql::Session& s) {
        return s.transaction([&] {
            qint64 sortIndex = 0;
            // One past the highest live index: 0, 1 and 4 give 5, and an empty list gives 0.
            // Deleted rows do not count, so one of them may carry the same index as a newer row;
            // the title decides the order of equal indexes.
            for (const auto& row : self._all(s)) sortIndex = std::max(sortIndex, row.sortIndex + 1);
            // Built as a whole row, so that the caller gets exactly the inserted values without a
            // second read.
            const SonderstundeRow row{.id = repo::newId(), .updatedAt = self.clock_(), .title = title, .color = color, .sortIndex = sortIndex};
            s.insert(row);
            return row;
        });
    });
}

QFuture<qint64> SpecialPeriodRepository::colourForNew() const {
    return db_->run([self = *this](sql::Session& s) {
        // Colours are compared as the 64-bit ARGB numbers the column holds. Nothing is reserved
        // here: two calls with no write between them give the same colour.
        QSet<qint64> used;
        for (const auto& row : self._all(s))
            if (row.color) used.insert(*row.color);
        for (const SubjectColor c : colourOrder())
            if (!used.contains(qint64(c.argb()))) return qint64(c.argb());
        return kFallbackColour;
    });
}

QFuture<void> SpecialPeriodRepository::update(Change change) const {
    return db_->run([self = *this, change = std::move(change)](sql::Session& s) {
        // Title and colour are both written on each call, so a caller that changes one must pass
        // the current value of the other.
        s.update(SonderstundenCompanion{.updatedAt = self.clock_(), .title = change.title.trimmed(), .color = change.color},
                 u"id = ?"_s, {change.id});
    });
}

QFuture<void> SpecialPeriodRepository::remove(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        const DateTime now = self.clock_();
        // The row stays in the table; _all leaves it out from now on because deleted_at is set.
        s.update(SonderstundenCompanion{.updatedAt = now, .deletedAt = now}, u"id = ?"_s, {id});
    });
}

QFuture<void> SpecialPeriodRepository::restore(const QString& id) const {
    return db_->run([self = *this, id](sql::Session& s) {
        s.update(SonderstundenCompanion{.updatedAt = self.clock_(), .deletedAt = std::nullopt}, u"id = ?"_s, {id});
    });
}

const state::Provider<std::shared_ptr<SpecialPeriodRepository>> specialPeriodRepositoryProvider{
    u"specialPeriodRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<SpecialPeriodRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const state::Provider<AsyncValue<QList<SonderstundeRow>>> specialPeriodsProvider{
    u"specialPeriodsProvider"_s, [](state::Ref& ref) {
        return repo::liveStream<QList<SonderstundeRow>>(
            ref, std::bind_front(&SpecialPeriodRepository::watchAll, ref.watch(specialPeriodRepositoryProvider)),
            repo::StreamErrors::endStream);
    }};
