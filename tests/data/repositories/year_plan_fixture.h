/*
 * Gives the year plan tests a repository over the test database and a fixed set of classes,
 * subjects and learning areas. SetUp() creates both before each test, and the helpers then add
 * topics and dates through the repository and wait for the result, so the rows are there when the
 * helper returns.
 */
#pragma once

#include "data/repositories/year_plan_repository.h"
#include "domain/iso_week.h"
#include "plan_fixture.h"

// Two classes of the school year 2024/2025 (6b first in class order) and a small library: Mathe with
// three learning areas ("3. Zahlen", "Größen", "b) Geometrie"), a sequence and a unit under "Größen";
// Deutsch; Sport without grade level. Weeks are the Mondays of ISO weeks of 2024/2025 as UTC midnights.
class YearPlanFixture : public PlanFixture {
protected:
    // Optional because it can only be built once db() is available; a test may emplace it again to
    // run under a different clock.
    std::optional<YearPlanRepository> repository;

    // The year is the ISO year, not the school year: autumn weeks need 2024 passed, as in kw(40,
    // 2024), while kw(2) is January 2025.
    static DateTime kw(int week, int year = 2025) { return mondayOfIsoWeek(year, week); }

    void SetUp() override {
        repository.emplace(db(), moving());
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            using namespace Qt::StringLiterals;
            s.insert(KlassenCompanion::insert(u"k5a"_s, t, {.title = u"5a"_s, .sortIndex = 1, .schuljahr = u"2024/2025"_s, .stufen = u"5"_s}));
            s.insert(KlassenCompanion::insert(u"k6b"_s, t, {.title = u"6b"_s, .sortIndex = 0, .schuljahr = u"2024/2025"_s, .stufen = u"6"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .sortIndex = 1, .klassenstufe = 5}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .sortIndex = 0, .klassenstufe = 5}));
            s.insert(FaecherCompanion::insert(u"sport"_s, t, {.title = u"Sport"_s, .sortIndex = 0}));
            // Tag and place differ on purpose: "3. Zahlen" stands first but is found by "3", while
            // "Größen" has no tag of its own and gets 2 from its place.
            s.insert(LernbereicheCompanion::insert(u"lb-zahlen"_s, t, u"mathe"_s, {.title = u"3. Zahlen"_s, .sortIndex = 0}));
            s.insert(LernbereicheCompanion::insert(u"lb-groessen"_s, t, u"mathe"_s, {.title = u"Größen"_s, .sortIndex = 1}));
            s.insert(LernbereicheCompanion::insert(u"lb-geometrie"_s, t, u"mathe"_s, {.title = u"b) Geometrie"_s, .sortIndex = 2}));
            s.insert(SequenzenCompanion::insert(u"seq-laengen"_s, t, u"lb-groessen"_s, {.title = u"Längen"_s}));
            s.insert(EinheitenCompanion::insert(u"e-meter"_s, t, u"seq-laengen"_s, {.title = u"Meter und Zentimeter"_s}));
        });
    }

    QString topic(const QString& klasse, const QString& fach, const DateTime& from, const DateTime& to,
                  const QString& title = QStringLiteral("Thema"), std::optional<ExchangeLink> link = std::nullopt) {
        return await(repository->addTopic(
            {.fachId = fach, .from = from, .klasseId = klasse, .link = std::move(link), .title = title, .to = to}));
    }
    QString date(const QString& klasse, std::optional<QString> fach, const DateTime& week,
                 const QString& title = QStringLiteral("Probe"), YearDateKind kind = YearDateKind::probe) {
        return await(repository->addDate({.fachId = std::move(fach), .kind = kind, .klasseId = klasse, .title = title, .week = week}));
    }
    // Counts topics and dates together: five topics and one test give 6.
    int count(const QString& klasse) { return await(repository->countEntries(klasse)); }
};
