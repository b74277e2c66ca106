/*
 * Gives the week plan tests a seeded library and short calls that wait for each result. SetUp
 * writes the library rows first; a test then creates a week and adds entries, which name their
 * week, class, subject and lesson by id. Normal changes go through the repository, while update
 * and job write rows directly to reach states a test needs, such as a removed day.
 */
#pragma once

#include "data/repositories/week_plan_repository.h"
#include "repository_fixture.h"

// A small library (class 5a with grade levels 3 and 4, subjects Mathe and Deutsch, one sequence with
// lessons) and helpers that write week rows straight into the database.
class WeekPlanFixture : public RepositoryFixture {
protected:
    using RepositoryFixture::RepositoryFixture;

    // Matches the id createWeek gives week 3 of 2025, with the week padded to two digits; day rows
    // append "_tag" and the weekday, as in "wochenplan-2025-03_tag3".
    static inline const QString kWeek = QStringLiteral("wochenplan-2025-03");  // ISO week 3 of 2025: 13-19 January

    WeekPlanRepository& repository() { return *container.read(weekPlanRepositoryProvider); }

    void SetUp() override {
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        // Parents go in before children: subject, then "lb", "seq" and the lessons, so each
        // reference finds its row.
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(QStringLiteral("k5a"), t, {.title = QStringLiteral("5a"), .stufen = QStringLiteral("3,4")}));
            s.insert(FaecherCompanion::insert(QStringLiteral("mathe"), t, {.title = QStringLiteral("Mathe"), .color = 0xFF1E88E5}));
            s.insert(FaecherCompanion::insert(QStringLiteral("deutsch"), t, {.title = QStringLiteral("Deutsch")}));
            s.insert(LernbereicheCompanion::insert(QStringLiteral("lb"), t, QStringLiteral("mathe")));
            s.insert(SequenzenCompanion::insert(QStringLiteral("seq"), t, QStringLiteral("lb")));
            for (int i = 1; i <= 3; ++i)
                s.insert(StundenCompanion::insert(QStringLiteral("st%1").arg(i), t,
                                                  {.title = QStringLiteral("Brüche %1").arg(i), .sequenzId = QStringLiteral("seq")}));
            s.insert(SonderstundenCompanion::insert(QStringLiteral("ag"), t, {.title = QStringLiteral("Chor-AG")}));
        });
    }

    QString createWeek(std::optional<WeekType> type = std::nullopt, bool fromTimetable = false, int week = 3) {
        return await(repository().createWeek({.fromTimetable = fromTimetable, .week = week, .weekType = type, .year = 2025}));
    }
    // A subject entry of Mathe for class 5a.
    QString add(int weekday, int position, std::optional<int> stufe = std::nullopt, const QString& weekId = kWeek,
                std::optional<QString> lesson = std::nullopt) {
        // Subject and class are fixed here; a test that needs others changes the row afterwards
        // with update. The result is the new entry's id.
        return await(repository().addEntry({.color = 0xFF1E88E5,
                                            .position = position,
                                            .title = QStringLiteral("Mathe"),
                                            .weekday = weekday,
                                            .wochenplanId = weekId,
                                            .fachId = QStringLiteral("mathe"),
                                            .klasseId = QStringLiteral("k5a"),
                                            .stundeId = lesson,
                                            .stufe = stufe}));
    }
    WochenplanItemRow entry(const QString& id) {
        // Reads removed rows too, as nothing filters on deletedAt; the id must exist, or at(0) has
        // no row to return.
        return job([this, id](sql::Session& s) { return s.selectRows(db().wochenplanItems(), QStringLiteral("WHERE id = ?"), {id}); }).at(0);
    }
    template <class Table>
    auto rowsOf(const Table& table, const QString& tail = {}) {
        return job([&table, tail](sql::Session& s) { return s.selectRows(table, tail); });
    }
    template <class C>
    void update(const C& companion, const QString& id) {
        // Changes only the fields set in the companion, so std::nullopt given explicitly clears a
        // column. An unknown id changes nothing and raises no error.
        job([companion, id](sql::Session& s) { s.update(companion, QStringLiteral("id = ?"), {id}); });
    }
    std::optional<WeekPlan> load(int week = 3, std::optional<HolidayCalendar> holidays = std::nullopt) {
        return await(repository().loadWeek(week, 2025, std::move(holidays)));
    }
    // Moves the clock on, so that stamps of later writes differ.
    DateTime tick(int seconds = 60) {
        *now = now->addSeconds(seconds);
        return *now;
    }
};
