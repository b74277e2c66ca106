/*
 * Checks how special periods are stored, coloured, numbered, listed, removed and restored, against
 * a database behind the provider container. Rows are either planted directly through put, which
 * bypasses the repository's rules, or written through the repository, and then read back raw
 * through stored, which also returns removed rows. The clock moves on between writes, so a test
 * takes clockNow() before a write and expects that value as the row's stamp.
 */
#include "data/repositories/sonderstunden_repository.h"
#include "domain/subject_palette.h"
#include "repository_fixture.h"

using namespace Qt::StringLiterals;

class SpecialPeriodTest : public RepositoryFixture {
protected:
    void SetUp() override { moveClockOnBy(1001); }

    SpecialPeriodRepository& periods() { return *container.read(specialPeriodRepositoryProvider); }
    std::vector<SonderstundeRow> stored() {
        return job([this](sql::Session& s) { return s.selectRows(db().sonderstunden(), u"ORDER BY id"_s); });
    }
    SonderstundeRow stored(const QString& id) {
        for (const auto& row : stored())
            if (row.id == id) return row;
        throw std::logic_error("no such period");
    }
    // Writes the row as given, without trimming or numbering. An empty title falls back to the id,
    // and a removed row carries the same instant in deletedAt as in updatedAt.
    void put(const QString& id, std::optional<qint64> color, qint64 sortIndex = 0, bool removed = false,
             const QString& title = {}) {
        job([=](sql::Session& s) {
            const DateTime t = DateTime::local(2024, 9, 2, 7, 0, 0, 5, 9);
            s.insert(SonderstundenCompanion::insert(
                id, t, {.deletedAt = removed ? std::optional(t) : std::nullopt, .title = title.isEmpty() ? id : title, .color = color, .sortIndex = sortIndex}));
        });
    }
    static qint64 argb(SubjectColor c) { return qint64(c.argb()); }
};

TEST_F(SpecialPeriodTest, ColourForNewTakesNeutralColoursFirst) {
    EXPECT_EQ(await(periods().colourForNew()), argb(SubjectColor::grau));

    // Grau and anthrazit are now taken and c holds no colour, so the next neutral one is sand.
    put(u"a"_s, argb(SubjectColor::grau));
    put(u"b"_s, argb(SubjectColor::anthrazit));
    put(u"c"_s, std::nullopt);  // no colour blocks none
    EXPECT_EQ(await(periods().colourForNew()), argb(SubjectColor::sand));

    await(periods().remove(u"a"_s));  // a removed period's colour is free again
    EXPECT_EQ(await(periods().colourForNew()), argb(SubjectColor::grau));

    // Then braun, then the others in their order.
    put(u"d"_s, argb(SubjectColor::grau));
    put(u"e"_s, argb(SubjectColor::sand));
    put(u"f"_s, argb(SubjectColor::braun));
    EXPECT_EQ(await(periods().colourForNew()), argb(SubjectColor::blau));

    int n = 0;
    // The running number keeps the ids distinct. With each palette colour in use the call still
    // answers, with one fixed colour.
    for (const SubjectColor c : SubjectColor::values()) put(u"all%1"_s.arg(n++), argb(c));
    EXPECT_EQ(await(periods().colourForNew()), 0xFF77808A);
}

TEST_F(SpecialPeriodTest, AddTrimsAndNumbersAfterTheLiveOnes) {
    const DateTime at = clockNow();
    const SonderstundeRow first = await(periods().add(0xFF8D6E63, u"  Konferenz \n"_s));
    // The id is generated, so the expected row borrows it from the result. In an empty table the
    // numbering starts at 0.
    EXPECT_EQ(first, (SonderstundeRow{.id = first.id, .updatedAt = at, .title = u"Konferenz"_s, .color = 0xFF8D6E63, .sortIndex = 0}));
    EXPECT_EQ(stored(), std::vector{first});

    put(u"live"_s, std::nullopt, 4);
    put(u"weg"_s, std::nullopt, 9, true);  // removed: does not count
    const SonderstundeRow next = await(periods().add(std::nullopt, u"Chor"_s));
    // The highest live index is 4, so the new one is 4 + 1 = 5; counting the removed row would
    // give 10.
    EXPECT_EQ(next.sortIndex, 5);
    EXPECT_EQ(next.color, std::nullopt);
    EXPECT_EQ(stored(next.id), next);

    // Two adds in flight at once still get indexes of their own.
    auto a = periods().add(std::nullopt, u"A"_s);
    auto b = periods().add(std::nullopt, u"B"_s);
    // Compared as a set, because the test does not fix which of the two adds gets 6 and which gets
    // 7.
    EXPECT_EQ(QSet<qint64>({await(a).sortIndex, await(b).sortIndex}), QSet<qint64>({6, 7}));
}

TEST_F(SpecialPeriodTest, LoadAllOrdersByIndexThenTitle) {
    put(u"1"_s, std::nullopt, 2, false, u"Zirkus"_s);
    put(u"2"_s, std::nullopt, 1, false, u"Projekt"_s);
    put(u"3"_s, std::nullopt, 2, false, u"AG"_s);
    // Index 0 would put this row first if removed rows were listed.
    put(u"4"_s, std::nullopt, 0, true, u"Alt"_s);
    QStringList titles;
    for (const auto& row : await(periods().loadAll())) titles << row.title;
    EXPECT_EQ(titles, (QStringList{u"Projekt"_s, u"AG"_s, u"Zirkus"_s}));
}

TEST_F(SpecialPeriodTest, TheProviderFollowsUpdateRemoveAndRestore) {
    put(u"p"_s, argb(SubjectColor::grau), 0, false, u"Konferenz"_s);
    const SonderstundeRow before = stored(u"p"_s);
    Deliveries<QList<SonderstundeRow>> seen;
    auto sub = container.listen<AsyncValue<QList<SonderstundeRow>>>(
        specialPeriodsProvider, [&](const auto& v) { seen.values.push_back(v); }, true);
    ASSERT_TRUE(seen.waitForData(1));
    EXPECT_EQ(seen.lastData(), QList{before});

    const DateTime updatedAt = clockNow();
    await(periods().update({.color = std::nullopt, .id = u"p"_s, .title = u" Zeugniskonferenz "_s}));
    // Passing an empty colour clears grau rather than leaving it alone, both in the update and in
    // copyWith.
    const SonderstundeRow renamed = before.copyWith({.updatedAt = updatedAt, .title = u"Zeugniskonferenz"_s, .color = std::nullopt});
    ASSERT_TRUE(seen.waitForData(2));
    EXPECT_EQ(seen.lastData(), QList{renamed});

    const DateTime removedAt = clockNow();
    await(periods().remove(u"p"_s));
    ASSERT_TRUE(seen.waitForData(3));
    EXPECT_TRUE(seen.lastData().isEmpty());
    // Removal keeps the row and its contents, and sets both stamps from one reading of the clock.
    EXPECT_EQ(stored(u"p"_s), renamed.copyWith({.updatedAt = removedAt, .deletedAt = removedAt}));

    const DateTime restoredAt = clockNow();
    await(periods().restore(u"p"_s));
    ASSERT_TRUE(seen.waitForData(4));
    EXPECT_EQ(seen.lastData(), QList{renamed.copyWith({.updatedAt = restoredAt})});
}
