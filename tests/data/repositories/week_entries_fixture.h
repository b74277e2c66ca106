#pragma once

#include "data/repositories/query_support.h"
#include "data/services/database/week_twins.h"
#include "week_plan_fixture.h"

#include <QSet>

// Rows equal in every column but updated_at.
template <class Row>
::testing::AssertionResult sameApartFromUpdatedAt(const Row& actual, const Row& expected) {
    if (actual.copyWith({.updatedAt = expected.updatedAt}) == expected) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n  actual:   " << actual.toString().toStdString()
                                         << "\n  expected: " << expected.toString().toStdString();
}

// The tests of continuing, swapping, moving, pasting and undoing: weeks 3 to 7 of 2025 exist, the clock
// carries microseconds and moves on by one with every read, and the entry tables can be snapshot and
// compared after an undo.
class WeekEntriesFixture : public WeekPlanFixture {
protected:
    void SetUp() override {
        WeekPlanFixture::SetUp();
        setClock(DateTime::local(2025, 1, 13, 8, 0, 0, 125, 456));
        moveClockOnBy(1);
        for (int week = 3; week <= 7; ++week) createWeek(std::nullopt, false, week);
    }

    static QString weekOf(int week) { return WeekTwins::weekId(2025, week); }

    // An entry of 5a in the subject (Mathe unless given) with an own lesson of that title; an empty title
    // makes a free entry.
    QString lesson(int weekday, int position, const QString& title, int week = 3, std::optional<int> stufe = std::nullopt,
                   const QString& fach = QStringLiteral("mathe")) {
        const QString id = await(repository().addEntry({.color = 0xFF1E88E5,
                                                        .position = position,
                                                        .title = QStringLiteral("Mathe"),
                                                        .weekday = weekday,
                                                        .wochenplanId = weekOf(week),
                                                        .fachId = fach,
                                                        .klasseId = QStringLiteral("k5a"),
                                                        .stufe = stufe}));
        if (!title.isEmpty()) update(WochenplanItemsCompanion{.eigenerStundeTitle = title}, id);
        return id;
    }
    // A further subject of its own, so that the cases of a table do not see each other.
    QString newSubject() {
        const QString id = QStringLiteral("fach-%1").arg(++subjects_);
        job([&](sql::Session& s) { s.insert(FaecherCompanion::insert(id, *now, {.title = id})); });
        return id;
    }
    QString material(const QString& entryId, const QString& text, bool done = false, int sortIndex = 0) {
        const QString id = repo::newId();
        job([&](sql::Session& s) {
            s.insert(MaterialItemsCompanion::insert(
                id, *now, {.wochenplanItemId = entryId, .material = text, .erledigt = done, .art = QStringLiteral("kopieren"), .sortIndex = sortIndex}));
        });
        return id;
    }
    QString link(const QString& entryId, const QString& target) {
        const QString id = repo::newId();
        job([&](sql::Session& s) {
            s.insert(StundenLinksCompanion::insert(id, *now, QStringLiteral("web"), target, {.wochenplanItemId = entryId, .titel = target}));
        });
        return id;
    }
    MaterialItemRow materialRow(const QString& id) { return rowsOf(db().materialItems(), QStringLiteral("WHERE id = '") + id + QStringLiteral("'")).at(0); }
    StundenLinkRow linkRow(const QString& id) { return rowsOf(db().stundenLinks(), QStringLiteral("WHERE id = '") + id + QStringLiteral("'")).at(0); }
    template <class Table>
    auto rowsFor(const Table& table, const QString& entryId) {
        return job([&table, entryId](sql::Session& s) {
            return s.selectRows(table, QStringLiteral("WHERE wochenplan_item_id = ? ORDER BY sort_index, id"), {entryId});
        });
    }
    int clockReadsSoFar() { return clockReadings(); }

    struct Snapshot {
        std::vector<WochenplanItemRow> entries;
        std::vector<MaterialItemRow> material;
        std::vector<StundenLinkRow> links;
    };
    Snapshot snapshot() {
        return {rowsOf(db().wochenplanItems(), QStringLiteral("ORDER BY id")), rowsOf(db().materialItems(), QStringLiteral("ORDER BY id")),
                rowsOf(db().stundenLinks(), QStringLiteral("ORDER BY id"))};
    }
    // Every row of `before` is back apart from updated_at; every row made since is removed.
    void expectRestored(const Snapshot& before) {
        const Snapshot after = snapshot();
        expectRestored(before.entries, after.entries);
        expectRestored(before.material, after.material);
        expectRestored(before.links, after.links);
    }

private:
    int subjects_ = 0;

    template <class Row>
    static void expectRestored(const std::vector<Row>& before, const std::vector<Row>& after) {
        QHash<QString, Row> byId;
        for (const Row& row : after) byId.insert(row.id, row);
        QSet<QString> known;
        for (const Row& row : before) {
            known.insert(row.id);
            ASSERT_TRUE(byId.contains(row.id)) << row.toString().toStdString();
            EXPECT_TRUE(sameApartFromUpdatedAt(byId.value(row.id), row));
        }
        for (const Row& row : after) {
            if (!known.contains(row.id)) {
                EXPECT_TRUE(row.deletedAt) << "a copy stays live: " << row.toString().toStdString();
            }
        }
    }
};
