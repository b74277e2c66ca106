/*
 * Checks the single settings row: how it comes into being, how it is written and how its stream
 * behaves. Reads and writes through the repository make the row first when it is missing, while
 * the helpers here look straight at the table and make nothing. Ordinary updates stamp the row
 * with the clock, device preferences leave the stamp alone. The clock stands still unless a test
 * moves it, so *now is also the stamp of the last update.
 */
#include "data/repositories/settings_repository.h"
#include "repository_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// The row that ensureExists makes: the column defaults, breaks after periods 2 and 4, dated 1970.
void expectDefaultRow(const EinstellungenRow& row) {
    EXPECT_EQ(row.id, u"einstellungen"_s);
    EXPECT_EQ(row.updatedAt, DateTime::utc(1970, 1, 1));
    // The default date is kept as UTC, unlike the local stamps of the clock, so the flag has to
    // survive storage too.
    EXPECT_TRUE(row.updatedAt.isUtc());
    EXPECT_EQ(row.deletedAt, std::nullopt);
    EXPECT_EQ(row.pausenNachStunden, u"2,4"_s);
    EXPECT_EQ(row.stundenProTag, 6);
    EXPECT_FALSE(row.zeigeSamstag);
    EXPECT_EQ(row.themeMode, u"system"_s);
    EXPECT_EQ(row.bundesland, u"Bayern"_s);
    EXPECT_TRUE(row.zeigeFeiertage);
    EXPECT_TRUE(row.wocheZeigeInhalt);
    EXPECT_FALSE(row.wocheZeigeMaterial);
    EXPECT_FALSE(row.dokuZeigeSchuelerbeobachtung);
    EXPECT_TRUE(row.kastrinoAnsicht);
    EXPECT_EQ(row.aWocheAb, std::nullopt);
}

}  // namespace

class SettingsRepositoryTest : public RepositoryFixture {
protected:
    SettingsRepository& repository() { return *container.read(settingsRepositoryProvider); }
    // Needs a row in the table: it does not call ensureExists, so at(0) has nothing to return on
    // an empty table.
    EinstellungenRow stored() {
        return job([this](sql::Session& s) { return s.selectRows(db().einstellungen()); }).at(0);
    }
    // Counts without a filter, so a second row or a removed one would show.
    int rowCount() {
        return int(job([this](sql::Session& s) { return s.selectRows(db().einstellungen()); }).size());
    }
};

TEST_F(SettingsRepositoryTest, ProviderDeliversTheDefaultRowAndMakesItAgainWhenTheTableIsEmptied) {
    Deliveries<EinstellungenRow> seen;
    auto subscription = container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider, [&](const AsyncValue<EinstellungenRow>& v) { seen.values.push_back(v); }, true);
    // The last argument of listen delivers the present state at once, before the query has run, so
    // the first value is the loading one.
    ASSERT_TRUE(seen.values.front().isLoading());
    ASSERT_TRUE(seen.waitForData(1));
    expectDefaultRow(seen.lastData());
    EXPECT_EQ(rowCount(), 1);

    // 8 differs from the default of 6. After the table is emptied, the return to 6 can therefore
    // only come from a newly made row.
    await(repository().update({.stundenProTag = 8}));
    ASSERT_TRUE(processEventsUntil([&] { return seen.lastData().stundenProTag == 8; }));

    // Erasing the device's data empties the table: the stream brings a fresh default row, not nothing.
    job([](sql::Session& s) { s.exec(u"DELETE FROM einstellungen"_s); });
    ASSERT_TRUE(processEventsUntil([&] { return seen.lastData().stundenProTag == 6; }));
    expectDefaultRow(seen.lastData());
    // Waits for late deliveries first, so that an error in the moment between the deletion and the
    // new row would be among the values checked.
    drainEvents();
    for (const auto& v : seen.values) EXPECT_FALSE(v.hasError()) << v.errorMessage().toStdString();
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(SettingsRepositoryTest, ARowThatCannotBeMadeEndsTheStreamWithAnError) {
    // The insert is silently dropped, so the row is still missing after ensureExists.
    job([](sql::Session& s) {
        // RAISE(IGNORE) drops the insert without an error, so the repository can notice the
        // failure only by looking for the row afterwards.
        s.exec(u"CREATE TRIGGER keine_einstellungen BEFORE INSERT ON einstellungen BEGIN SELECT RAISE(IGNORE); END"_s);
    });
    Deliveries<EinstellungenRow> seen;
    auto subscription = container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider, [&](const AsyncValue<EinstellungenRow>& v) { seen.values.push_back(v); }, true);
    ASSERT_TRUE(processEventsUntil([&] { return seen.values.back().hasError(); }));
    // The listener gets no default values that are not stored: loading is followed by the error,
    // with no data between.
    EXPECT_EQ(seen.dataCount(), 0);
    EXPECT_EQ(rowCount(), 0);
}

TEST_F(SettingsRepositoryTest, UpdateStampsAndUpdateForDeviceDoesNot) {
    const EinstellungenRow before = await(repository().loadOnce());
    expectDefaultRow(before);

    // Only the given column and the stamp change; a stamp handed in is replaced by the clock's.
    await(repository().update({.updatedAt = DateTime::utc(2000, 1, 1), .stundenProTag = 8}));
    EinstellungenRow after = stored();
    // The year 2000 handed in is gone, replaced by the clock's time, and the other columns equal
    // the row before the update.
    EXPECT_EQ(after, before.copyWith({.updatedAt = *now, .stundenProTag = 8}));
    EXPECT_FALSE(after.updatedAt.isUtc());

    // Keeps the stamp and then moves the clock on by 90 s; had either device write stamped the
    // row, its time would differ from this one.
    const DateTime stampedAt = *now;
    *now = now->addSeconds(90);
    await(repository().updateForDevice({.zeigeAue = true}));
    await(repository().setThemeMode(u"dark"_s));
    EXPECT_EQ(stored(), after.copyWith({.themeMode = u"dark"_s, .zeigeAue = true}));
    EXPECT_EQ(stored().updatedAt, stampedAt);
}

TEST_F(SettingsRepositoryTest, WritesToAMissingRowMakeItFirst) {
    // Nothing to write into used to mean nothing written, reported as success.
    const DateTime stampedAt = *now;
    // The table is still empty here, since nothing has loaded the settings. The row is made with
    // its defaults, then gets the 9 and the clock's stamp.
    await(repository().update({.stundenProTag = 9}));
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(stored().stundenProTag, 9);
    EXPECT_EQ(stored().updatedAt, stampedAt);
    EXPECT_EQ(stored().pausenNachStunden, u"2,4"_s);

    // After the row was deleted (erasing the device's data), a device preference makes it again and lands.
    job([](sql::Session& s) { s.exec(u"DELETE FROM einstellungen"_s); });
    await(repository().setThemeMode(u"dark"_s));
    ASSERT_EQ(rowCount(), 1);
    EXPECT_EQ(stored().themeMode, u"dark"_s);
    // A device preference sets no stamp, so the new row keeps the default date of 1970, whereas
    // the update above left the clock's time. The 9 written earlier went with the deleted row,
    // which is why 6 is back.
    EXPECT_EQ(stored().updatedAt, SettingsRepository::defaultsDated);
    EXPECT_EQ(stored().stundenProTag, 6);
}

// ensureExists and loadOnce may add a missing row but must not touch one that is there, its stamp
// included.
TEST_F(SettingsRepositoryTest, EnsureExistsLeavesAnExistingRowAlone) {

    // A row a sync brought, with values of its own.
    const EinstellungenRow synced{.id = u"einstellungen"_s,
                                  .updatedAt = DateTime::local(2024, 11, 3, 18, 4, 5, 6),
                                  .stundenProTag = 7,
                                  .pausenNachStunden = u"3"_s,
                                  .themeMode = u"light"_s,
                                  .bundesland = u"Hessen"_s,
                                  .aWocheAb = DateTime::utc(2024, 9, 9)};
    // The row has the same id as the default row but other values, so writing the defaults over it
    // would show in the comparison.
    job([synced](sql::Session& s) { s.insert(synced); });
    const EinstellungenRow before = stored();
    await(repository().ensureExists());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(await(repository().loadOnce()), before);
}
