/*
 * Checks the three flags that tell whether there is a live class, a live subject and a live
 * timetable slot. One listener stays on the provider throughout, and each step writes rows and
 * waits until the last delivered value has the expected flags, so the steps build on each other
 * and depend on their order.
 */
#include "data/repositories/setup_progress_repository.h"
#include "repository_fixture.h"

using namespace Qt::StringLiterals;

// googletest picks this up by the argument's type and prints the three flags instead of raw bytes.
void PrintTo(const SetupProgress& p, std::ostream* os) {
    *os << "(" << p.classes << ", " << p.subjects << ", " << p.timetableSlots << ")";
}

class SetupProgressTest : public RepositoryFixture {};

TEST_F(SetupProgressTest, FollowsTheLiveClassesSubjectsAndSlots) {
    Deliveries<SetupProgress> seen;
    auto sub = container.listen<AsyncValue<SetupProgress>>(setupProgressProvider, [&](const auto& v) { seen.values.push_back(v); }, true);
    ASSERT_TRUE(seen.waitForData(1));
    EXPECT_EQ(seen.lastData(), SetupProgress{});

    // ASSERT_TRUE leaves only this lambda on failure, which must return void for it; the test then
    // goes on with the next step.
    auto write = [&](const std::function<void(sql::Session&)>& f, SetupProgress expected) {
        job(f);
        ASSERT_TRUE(processEventsUntil([&] { return seen.lastData() == expected; }));
    };
    const DateTime t = *now;
    write([t](sql::Session& s) { s.insert(KlassenCompanion::insert(u"k1"_s, t)); }, {true, false, false});
    write([t](sql::Session& s) { s.insert(KlassenCompanion::insert(u"k2"_s, t)); }, {true, false, false});
    write([t](sql::Session& s) { s.insert(FaecherCompanion::insert(u"f"_s, t)); }, {true, true, false});
    write([t](sql::Session& s) { s.insert(StundenplanSlotsCompanion::insert(u"s"_s, t, 1, 0)); }, {true, true, true});
    // Removing one of two classes keeps it true; removing the last turns it false again.
    write([t](sql::Session& s) { s.update(KlassenCompanion{.deletedAt = t}, u"id = 'k1'"_s); }, {true, true, true});
    write([t](sql::Session& s) { s.update(KlassenCompanion{.deletedAt = t}, u"id = 'k2'"_s); }, {false, true, true});
    // The empty condition matches every slot. Subjects were never removed, so their flag stays
    // true.
    write([t](sql::Session& s) { s.update(StundenplanSlotsCompanion{.deletedAt = t}, {}); }, {false, true, false});
    drainEvents();
    for (const auto& v : seen.values) EXPECT_FALSE(v.hasError());
}
