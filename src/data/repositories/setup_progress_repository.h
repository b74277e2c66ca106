#pragma once

#include "data/services/database/app_database.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <memory>

// Whether the first setup steps are done, each counting live rows only.
struct SetupProgress {
    bool classes = false;   // a class exists
    bool subjects = false;  // a subject exists
    bool timetableSlots = false;  // a timetable slot exists ("slots" is a Qt keyword)
    friend bool operator==(const SetupProgress&, const SetupProgress&) = default;
};

class SetupProgressRepository {
public:
    explicit SetupProgressRepository(AppDatabase& db);

    // The progress now and after every write to klassen, faecher or stundenplan_slots.
    std::unique_ptr<sql::LiveQuery<SetupProgress>> watch(std::function<void(const SetupProgress&)> onData,
                                                         std::function<void(std::exception_ptr)> onError) const;

private:
    AppDatabase* db_;
};

extern const state::Provider<std::shared_ptr<SetupProgressRepository>> setupProgressRepositoryProvider;
// A failed read ends the stream with that error.
extern const state::Provider<AsyncValue<SetupProgress>> setupProgressProvider;
