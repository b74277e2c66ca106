/*
 * Checks the values stickers may hold and how they are added, tilted, moved, removed, restored and
 * listed as recent. The fixture replaces the repository's random source with a scripted queue
 * shared with the test, so tilts can be predicted and draws counted. Writes go through the
 * repository, and the rows are read back raw to compare each column, including the stamp taken
 * from the clock just before the write.
 */
#include "data/repositories/format_error.h"
#include "data/repositories/sticker_repository.h"
#include "data/services/database/database_provider.h"
#include "week_plan_fixture.h"

#include <cmath>
#include <deque>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Hands out the queued draws in order (0.5 once they run out) and counts them.
struct ScriptedRandom {
    // Consumed from the front. A test may assign a new queue at any time, while the count in drawn
    // runs on.
    std::deque<double> draws;
    int drawn = 0;
};

}  // namespace

class StickerTest : public WeekPlanFixture {
protected:
    // The repository of the provider draws its tilts from `random`.
    StickerTest() : StickerTest(std::make_shared<ScriptedRandom>()) {}
    // The base class is built before the member random, so the shared pointer comes in as a
    // parameter: the override copies it into its lambdas first, and only then is it moved into the
    // member. Both sides thus see the same queue and count.
    explicit StickerTest(std::shared_ptr<ScriptedRandom> scripted)
        : WeekPlanFixture({stickerRepositoryProvider.overrideWith([scripted](state::Ref& ref) {
              return std::make_shared<StickerRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider), [scripted] {
                  // Counted before the queue is looked at, so a draw answered with the default 0.5
                  // counts too.
                  ++scripted->drawn;
                  if (scripted->draws.empty()) return 0.5;
                  const double next = scripted->draws.front();
                  scripted->draws.pop_front();
                  return next;
              });
          })}),
          random(std::move(scripted)) {}

    std::shared_ptr<ScriptedRandom> random;

    void SetUp() override {
        // The base set-up has to run first; createWeek then makes the week the stickers are placed
        // in.
        WeekPlanFixture::SetUp();
        createWeek();
        moveClockOnBy(1001);
    }

    StickerRepository& stickers() { return *container.read(stickerRepositoryProvider); }
    std::vector<StickerRow> stored() { return rowsOf(db().sticker(), u"ORDER BY id"_s); }
    // Finds removed stickers as well, and throws for an unknown id so that a test cannot go on
    // with an empty row.
    StickerRow stored(const QString& id) {
        for (const auto& row : stored())
            if (row.id == id) return row;
        throw std::logic_error("no such sticker");
    }
    // The German refusal of a value that is no finite number, or "" when the write went through.
    template <class T>
    QString refusalOf(QFuture<T> future) {
        // Only FormatError is caught; another exception leaves this helper and fails the test.
        try {
            await(future);
        } catch (const repo::FormatError& e) {
            EXPECT_EQ(e.message(), u"Ungültiger Wert für den Sticker"_s);
            // message() is the fixed text for the user, while what() adds the offending value, for
            // example "nan" or "-inf", which the cases compare.
            return QString::fromUtf8(e.what());
        }
        return QString();
    }
};

TEST_F(StickerTest, MovingAndReshapingClampWrapAndRefuseWhatIsNoNumber) {
    const StickerRow placed{.id = u"s1"_s, .updatedAt = DateTime::local(2025, 1, 2, 3, 4, 5, 6, 7), .wochenplanId = kWeek,
                            .stickerKey = u"stern"_s, .x = 0.5, .y = 0.5, .scale = 2.5, .rotation = 10, .sortIndex = 3};
    struct Case {
        const char* name;
        // The call is kept as a function, so that it runs after the sticker has been reset and the
        // clock noted.
        std::function<QFuture<void>(StickerRepository&)> write;
        StickerCompanion expected;  // the changes to the placed sticker, apart from updated_at
        QString refusal{};          // set: refused, and the sticker stays as it was
    };
    // Positions are clamped to 0..1 and the scale to 0.5..15. Rotations are wrapped into the range
    // above -180 up to and including 180: 190 - 360 = -170, 725 - 720 = 5, and -180 becomes 180.
    // In the "rotation infinite" case a valid scale of 3 comes along, and it must not be written
    // either.
    const std::vector<Case> cases = {
        {"move clamps", [](auto& r) { return r.move(u"s1"_s, -0.2, 1.7); }, {.x = 0.0, .y = 1.0}},
        {"move inside", [](auto& r) { return r.move(u"s1"_s, 0.3, 0.65); }, {.x = 0.3, .y = 0.65}},
        {"scale above", [](auto& r) { return r.reshape(u"s1"_s, {.scale = 20}); }, {.scale = 15.0}},
        {"scale below", [](auto& r) { return r.reshape(u"s1"_s, {.scale = 0.1}); }, {.scale = 0.5}},
        {"rotation 180", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = 180}); }, {.rotation = 180.0}},
        {"rotation -180", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = -180}); }, {.rotation = 180.0}},
        {"rotation 190", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = 190}); }, {.rotation = -170.0}},
        {"rotation -90", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = -90}); }, {.rotation = -90.0}},
        {"rotation 270", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = 270}); }, {.rotation = -90.0}},
        {"rotation 725", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = 725}); }, {.rotation = 5.0}},
        {"both", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = -45.5, .scale = 4}); }, {.scale = 4.0, .rotation = -45.5}},
        {"neither: only the stamp", [](auto& r) { return r.reshape(u"s1"_s, {}); }, {}},
        {"x not a number", [](auto& r) { return r.move(u"s1"_s, kNaN, 0.5); }, {}, u"Ungültiger Wert für den Sticker: nan"_s},
        {"y infinite", [](auto& r) { return r.move(u"s1"_s, 0.5, kInf); }, {}, u"Ungültiger Wert für den Sticker: inf"_s},
        {"scale not a number", [](auto& r) { return r.reshape(u"s1"_s, {.scale = kNaN}); }, {}, u"Ungültiger Wert für den Sticker: nan"_s},
        {"rotation infinite", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = kInf, .scale = 3}); }, {},
         u"Ungültiger Wert für den Sticker: inf"_s},
        {"rotation minus infinite", [](auto& r) { return r.reshape(u"s1"_s, {.rotation = -kInf}); }, {},
         u"Ungültiger Wert für den Sticker: -inf"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the same sticker back before each case, so no case builds on the result of the one
        // before.
        job([placed](sql::Session& s) { s.insertOrReplace(placed); });
        const DateTime at = clockNow();
        EXPECT_EQ(refusalOf(c.write(stickers())), c.refusal);
        if (!c.refusal.isEmpty()) {
            // The full comparison includes updatedAt: a refused write must not even stamp the row.
            EXPECT_EQ(stored(u"s1"_s), placed);
        } else {
            // Columns missing from the expected changes keep their placed values, so a move must
            // leave scale and rotation alone and the other way round.
            EXPECT_EQ(stored(u"s1"_s), placed.copyWith(c.expected).copyWith({.updatedAt = at}));
        }
    }
}

TEST_F(StickerTest, AddClampsWrapsAndRefusesWhatIsNoNumber) {
    struct Case {
        const char* name;
        StickerRepository::NewSticker sticker;
        // The refused cases fill these with zeros that are not read.
        double x, y, rotation;  // as stored
        QString refusal{};
    };
    const std::vector<Case> cases = {
        {"outside the page", {.rotation = 3.5, .stickerKey = u"stern"_s, .wochenplanId = kWeek, .x = 1.3, .y = -0.2}, 1.0, 0.0, 3.5},
        {"kept rotation 0", {.rotation = 0.0, .stickerKey = u"herz"_s, .wochenplanId = kWeek, .x = 0.2, .y = 0.9}, 0.2, 0.9, 0.0},
        {"wrapped rotation", {.rotation = 270, .stickerKey = u"herz"_s, .wochenplanId = kWeek}, 0.5, 0.5, -90.0},
        {"x not a number", {.rotation = 1, .stickerKey = u"x"_s, .wochenplanId = kWeek, .x = kNaN}, 0, 0, 0,
         u"Ungültiger Wert für den Sticker: nan"_s},
        {"infinite rotation", {.rotation = kInf, .stickerKey = u"x"_s, .wochenplanId = kWeek}, 0, 0, 0,
         u"Ungültiger Wert für den Sticker: inf"_s},
        {"not a number rotation", {.rotation = kNaN, .stickerKey = u"x"_s, .wochenplanId = kWeek}, 0, 0, 0,
         u"Ungültiger Wert für den Sticker: nan"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = stored();
        const DateTime at = clockNow();
        QString id;
        // A continuation is skipped when its future fails, and the exception passes on to the
        // future that refusalOf awaits. A refused add therefore leaves id empty, and a successful
        // one has set it before refusalOf returns.
        const QString refusal = refusalOf(stickers().add(c.sticker).then([&id](const QString& added) { id = added; }));
        EXPECT_EQ(refusal, c.refusal);
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(stored(), before);
            continue;
        }
        // Without a position the sticker lands at 0.5/0.5, and a new one starts with scale 2.5.
        EXPECT_EQ(stored(id), (StickerRow{.id = id, .updatedAt = at, .wochenplanId = kWeek, .stickerKey = c.sticker.stickerKey,
                                          .x = c.x, .y = c.y, .scale = 2.5, .rotation = c.rotation}));
    }
    // This covers the explicit rotation 0.0 as well, which must not be taken for a missing one.
    EXPECT_EQ(random->drawn, 0);  // a given rotation draws no tilt
}

TEST_F(StickerTest, TiltsComeFromTheOneGeneratorOnTheCallingThread) {
    // A draw d from 0 up to but not including 1 becomes the tilt d * 16 - 8. The last value is the
    // largest double below 1, so its tilt comes close to 8 without reaching it.
    random->draws = {0.0, 0.5, std::nextafter(1.0, 0.0)};
    EXPECT_EQ(stickers().tilt(), -8.0);
    EXPECT_EQ(stickers().tilt(), 0.0);
    const double highest = stickers().tilt();
    EXPECT_LT(highest, 8.0);
    EXPECT_GT(highest, 7.99);

    // Each add without a rotation draws once, before its job is posted.
    random->draws = {0.25, 0.75};
    const auto first = stickers().add({.stickerKey = u"stern"_s, .wochenplanId = kWeek});
    const auto second = stickers().add({.stickerKey = u"stern"_s, .wochenplanId = kWeek});
    // Three tilts and two adds. The count is read before either future is awaited, so a draw made
    // inside the job could still be missing here. It also fixes the order: the first add gets 0.25
    // and the second 0.75.
    EXPECT_EQ(random->drawn, 5);
    EXPECT_EQ(stored(await(first)).rotation, -4.0);
    EXPECT_EQ(stored(await(second)).rotation, 4.0);

    // The program's own generator moves on between adds, so two stickers lean differently.
    const StickerRepository program(db(), clock(), StickerRepository::unseededRandom());
    const double a = stored(await(program.add({.stickerKey = u"herz"_s, .wochenplanId = kWeek}))).rotation;
    const double b = stored(await(program.add({.stickerKey = u"herz"_s, .wochenplanId = kWeek}))).rotation;
    EXPECT_NE(a, b);
    for (double r : {a, b}) {
        EXPECT_GE(r, -8.0);
        EXPECT_LT(r, 8.0);
    }
}

TEST_F(StickerTest, RemoveAndRestoreKeepTheStickerWithOneStampPerWrite) {
    const QString id = await(stickers().add({.rotation = 12, .stickerKey = u"stern"_s, .wochenplanId = kWeek, .x = 0.4}));
    // The reference row for the rest of the test; its y is the default 0.5.
    const StickerRow placed = stored(id);
    const DateTime removedAt = clockNow();
    await(stickers().remove(id));
    // updatedAt and deletedAt must be equal, which fails if the removal reads the moving clock
    // once for each.
    EXPECT_EQ(stored(id), placed.copyWith({.updatedAt = removedAt, .deletedAt = removedAt}));
    EXPECT_TRUE(load()->stickers.isEmpty());

    // Moving a removed sticker still writes it; restoring brings it back as it was, newer.
    await(stickers().move(id, 0.6, 0.4));
    const DateTime restoredAt = clockNow();
    await(stickers().restore(id));
    // The position written while the sticker was removed survives, and deletedAt is empty again as
    // in placed.
    EXPECT_EQ(stored(id), placed.copyWith({.updatedAt = restoredAt, .x = 0.6, .y = 0.4}));
    EXPECT_EQ(load()->stickers.size(), 1);

    // Unknown ids change nothing and report nothing.
    const auto before = stored();
    await(stickers().move(u"fehlt"_s, 0.1, 0.1));
    await(stickers().remove(u"fehlt"_s));
    EXPECT_EQ(stored(), before);
}

TEST_F(StickerTest, RecentKeysOrderByInstantListEachKeyOnceAndAtMostSix) {
    // The comment's 08:00 UTC holds in a zone one hour ahead of UTC, which the order of the stamps
    // below relies on.
    const DateTime base = DateTime::local(2025, 1, 13, 9);  // 08:00 UTC
    job([&](sql::Session& s) {
        // A running number gives each row its own id, because the same key is placed several
        // times.
        int n = 0;
        auto put = [&](const QString& key, const DateTime& at, bool removed = false) {
            s.insert(StickerCompanion::insert(u"st%1"_s.arg(n++), at, kWeek, key,
                                              {.deletedAt = removed ? std::optional(at) : std::nullopt}));
        };
        // A synced stamp in UTC: 08:30Z is newer than the local 09:00 (+01:00), yet smaller as text.
        put(u"sonne"_s, DateTime::utc(2025, 1, 13, 8, 30));
        put(u"mond"_s, base);
        put(u"stern"_s, base.addSeconds(-600));
        put(u"stern"_s, base.addSeconds(3600));  // placed three times: listed once, by its newest
        put(u"stern"_s, base.addSeconds(-7200));
        put(u"herz"_s, base.addSeconds(-60));
        put(u"baum"_s, base.addSeconds(-60));  // same instant as herz: by key
        put(u"blitz"_s, base.addSeconds(-120));
        put(u"wolke"_s, base.addSeconds(-180));
        // At 10:00 UTC this would lead the list if removed stickers counted.
        put(u"geist"_s, base.addSeconds(7200), true);  // every geist is taken off
        put(u"geist"_s, base.addSeconds(7100), true);
    });
    // In UTC: stern 09:00, sonne 08:30, mond 08:00, baum and herz 07:59, blitz 07:58. Wolke at
    // 07:57 would be the seventh and drops out.
    EXPECT_EQ(await(stickers().recentKeys()),
              (QStringList{u"stern"_s, u"sonne"_s, u"mond"_s, u"baum"_s, u"herz"_s, u"blitz"_s}));
}
