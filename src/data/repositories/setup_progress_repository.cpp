/*
 * Derives three yes-or-no answers from the database and keeps them current. Nothing is stored:
 * watch asks the tables again after a write to one of them, and setupProgressProvider passes the
 * results on, so a step turns back to not done when its last live row is deleted.
 */
#include "data/repositories/setup_progress_repository.h"

#include "data/repositories/live_stream.h"
#include "data/services/database/database_provider.h"

#include <functional>

using namespace Qt::StringLiterals;

SetupProgressRepository::SetupProgressRepository(AppDatabase& db) : db_(&db) {}

std::unique_ptr<sql::LiveQuery<SetupProgress>> SetupProgressRepository::watch(
    std::function<void(const SetupProgress&)> onData, std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<SetupProgress>>(
        *db_, QStringList{u"klassen"_s, u"faecher"_s, u"stundenplan_slots"_s},
        [](sql::Session& s) {
            // A SELECT of EXISTS terms yields exactly one row even over empty tables, so row is
            // read below without a test.
            const auto row = s.selectFirst(
                u"SELECT EXISTS (SELECT 1 FROM klassen WHERE deleted_at IS NULL) AS classes, "
                "EXISTS (SELECT 1 FROM faecher WHERE deleted_at IS NULL) AS subjects, "
                "EXISTS (SELECT 1 FROM stundenplan_slots WHERE deleted_at IS NULL) AS slots"_s);
            return SetupProgress{.classes = row->boolean(u"classes"),
                                 .subjects = row->boolean(u"subjects"),
                                 .timetableSlots = row->boolean(u"slots")};
        },
        std::move(onData), std::move(onError));
}

const state::Provider<std::shared_ptr<SetupProgressRepository>> setupProgressRepositoryProvider{
    u"setupProgressRepositoryProvider"_s,
    [](state::Ref& ref) { return std::make_shared<SetupProgressRepository>(*ref.watch(databaseProvider)); }};

const state::Provider<AsyncValue<SetupProgress>> setupProgressProvider{
    u"setupProgressProvider"_s, [](state::Ref& ref) {
        // bind_front keeps the shared pointer in the callable, so the repository stays alive for
        // as long as the stream holds it.
        return repo::liveStream<SetupProgress>(
            ref, std::bind_front(&SetupProgressRepository::watch, ref.watch(setupProgressRepositoryProvider)),
            repo::StreamErrors::endStream);
    }};
