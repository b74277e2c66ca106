#pragma once
// What the benchmark programs share: the time zone they measure in, the statistics they print and the
// data they measure on ("a teacher's five years").

#include "data/services/database/app_database.h"
#include "domain/iso_week.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

namespace bench {

// Stamps are written in local time; measure in the zone the tests use, unless TZ was given.
inline void useBerlinTime() {
    if (!std::getenv("TZ")) setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

inline double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

inline double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

using Steady = std::chrono::steady_clock;

inline double msSince(Steady::time_point t0, Steady::time_point t1 = Steady::now()) {
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// The process's CPU time in ms, all threads (the rasteriser's too): unlike the time on the clock it hardly
// depends on what else the machine runs.
inline double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The calling thread's CPU time in ms: what the UI thread itself spends, without its waits for the
// database worker or the rasteriser.
inline double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The milliseconds of each of n calls f(i).
template <class F>
std::vector<double> timed(int n, F&& f) {
    std::vector<double> out;
    out.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const auto t0 = Steady::now();
        f(i);
        out.push_back(msSince(t0));
    }
    return out;
}

// The statements the database runs while f runs (f waits for its jobs).
template <class F>
quint64 statementsOf(const sql::Database& db, F&& f) {
    const quint64 before = db.statementCount();
    f();
    return db.statementCount() - before;
}

inline const char* verdict(bool ok) { return ok ? "ok" : "MISSED"; }

// ---- A teacher's five years

// 6 classes of the school year 2024/2025 (grades 5 to 10); 12 subjects without grade level (so every
// class lists all of them), each with 4 learning areas (two notebook entries each) of 2 sequences of 3
// units; 3,000 library lessons in the units with 2 materials and a link each; the timetable (35 slots,
// 5 duties); 200 weeks (40 school weeks in each of 2021 to 2025) of 35 entries placing the lessons, with
// own material, a special period, continuations, stickers, duties and reminders.
constexpr int kClasses = 6;
constexpr int kSubjects = 12;
constexpr int kLessons = 3000;
constexpr int kYears = 5;
constexpr int kWeeksPerYear = 40;  // school weeks
constexpr int kPeriods = 7;        // 5 days x 7 periods = 35 entries a week

inline QString lessonId(int i) { return QStringLiteral("stunde-%1").arg(i); }
inline QString subjectId(int f) { return QStringLiteral("fach-%1").arg(f); }
inline QString lernbereichId(int f, int l) { return QStringLiteral("%1-lb%2").arg(subjectId(f)).arg(l); }

struct FiveYearsOptions {
    // Each subject gets a grade of the classes (5 + f mod 6) instead of none, so the library's binder
    // shows two subjects per grade tab.
    bool gradedSubjects = false;
};

// Everything in one transaction through the typed layer.
inline void buildFiveYears(sql::Session& s, FiveYearsOptions options = {}) {
    using namespace Qt::StringLiterals;
    const DateTime t = DateTime::local(2020, 8, 1, 12);
    sql::Transaction tx(s);
    for (int k = 0; k < kClasses; ++k)
        s.insert(KlassenCompanion::insert(u"klasse-%1"_s.arg(k), t,
                                          {.title = u"%1a"_s.arg(5 + k), .sortIndex = k, .schuljahr = u"2024/2025"_s,
                                           .stufen = QString::number(5 + k)}));
    int lesson = 0;
    for (int f = 0; f < kSubjects; ++f) {
        const QString fach = subjectId(f);
        s.insert(FaecherCompanion::insert(
            fach, t,
            {.title = u"Fach %1"_s.arg(f), .color = 0xFF1E88E5 + f, .sortIndex = f,
             .klassenstufe = options.gradedSubjects ? std::optional(5 + f % kClasses) : std::nullopt}));
        for (int l = 0; l < 4; ++l) {
            const QString lb = lernbereichId(f, l);
            s.insert(LernbereicheCompanion::insert(lb, t, fach, {.title = u"Lernbereich %1"_s.arg(l), .sortIndex = l}));
            for (int h = 0; h < 2; ++h)
                s.insert(HefteintraegeCompanion::insert(u"%1-heft%2"_s.arg(lb).arg(h), t, lb,
                                                        {.delta = u"[{\"insert\":\"Merksatz\\n\"}]"_s,
                                                         .plainText = u"Merksatz"_s}));
            for (int q = 0; q < 2; ++q) {
                const QString seq = u"%1-seq%2"_s.arg(lb).arg(q);
                s.insert(SequenzenCompanion::insert(seq, t, lb, {.title = u"Sequenz %1"_s.arg(q), .sortIndex = q}));
                for (int e = 0; e < 3; ++e) {
                    const QString einheit = u"%1-e%2"_s.arg(seq).arg(e);
                    s.insert(EinheitenCompanion::insert(einheit, t, seq, {.title = u"Einheit %1"_s.arg(e), .sortIndex = e}));
                    // 12 x 4 x 2 x 3 = 288 units; about 10.4 lessons each.
                    const int count = (kLessons - lesson) / (kSubjects * 24 - (((f * 4 + l) * 2 + q) * 3 + e));
                    for (int i = 0; i < count; ++i, ++lesson) {
                        s.insert(StundenCompanion::insert(
                            lessonId(lesson), t,
                            {.title = u"Stunde %1"_s.arg(lesson), .sortIndex = i, .einheitId = einheit,
                             .inhaltText = u"Einstieg mit Bildimpuls, Erarbeitung in Partnerarbeit, Sicherung im Heft"_s,
                             .hausaufgabeText = u"AH S. %1"_s.arg(lesson % 90),
                             .fachbegriffe = u"Begriff, Begriff"_s}));
                        for (int m = 0; m < 2; ++m)
                            s.insert(MaterialItemsCompanion::insert(u"%1-m%2"_s.arg(lessonId(lesson)).arg(m), t,
                                                                    {.stundeId = lessonId(lesson), .material = u"Arbeitsblatt %1"_s.arg(m),
                                                                     .art = u"kopieren"_s, .sortIndex = m}));
                        s.insert(StundenLinksCompanion::insert(u"%1-link"_s.arg(lessonId(lesson)), t, u"web"_s,
                                                               u"https://example.org/%1"_s.arg(lesson), {.stundeId = lessonId(lesson)}));
                    }
                }
            }
        }
    }
    s.insert(SonderstundenCompanion::insert(u"sonder-chor"_s, t, {.title = u"Chor"_s}));
    // The timetable: 35 slots and 5 duties.
    for (int d = 1; d <= 5; ++d) {
        for (int p = 0; p < kPeriods; ++p)
            s.insert(StundenplanSlotsCompanion::insert(u"slot-%1-%2"_s.arg(d).arg(p), t, d, p,
                                                       {.fachId = subjectId((d * 7 + p) % kSubjects),
                                                        .klasseId = u"klasse-%1"_s.arg((d + p) % kClasses)}));
        s.insert(StundenplanAufsichtenCompanion::insert(u"aufsicht-%1"_s.arg(d), t, d, 2, {.ort = u"Pausenhof"_s}));
    }
    // 200 weeks of 35 entries, most with a library lesson, some with own material, chains of continuations.
    int entryNo = 0;
    for (int y = 0; y < kYears; ++y) {
        const int year = 2021 + y;
        for (int w = 1; w <= kWeeksPerYear; ++w) {
            const QString week = u"wochenplan-%1-%2"_s.arg(year).arg(w, 2, 10, QLatin1Char('0'));
            const DateTime monday = mondayOfIsoWeek(year, w);
            s.insert(WochenplaeneCompanion::insert(week, t, year, w));
            QString previous;
            for (int d = 1; d <= 5; ++d) {
                const QString day = week + u"_tag"_s + QString::number(d);
                s.insert(WochenplanTageCompanion::insert(day, t, week, d, monday.addDays(d - 1)));
                for (int p = 0; p < kPeriods; ++p, ++entryNo) {
                    const QString id = u"eintrag-%1"_s.arg(entryNo);
                    const int f = (d * 7 + p) % kSubjects;
                    const bool withLesson = entryNo % 6 != 0;
                    s.insert(WochenplanItemsCompanion::insert(
                        id, t, day, p,
                        {.title = u"Fach %1"_s.arg(f), .color = 0xFF1E88E5 + f,
                         .stundeId = withLesson ? std::optional(lessonId(entryNo % kLessons)) : std::nullopt,
                         .fachId = subjectId(f), .klasseId = u"klasse-%1"_s.arg((d + p) % kClasses),
                         .eigenerStundeTitle = withLesson ? QString() : u"Eigene Stunde"_s,
                         .eigenerInhaltText = u"Notizen zur Stunde"_s,
                         .sonderstundeId = entryNo % 10 == 3 ? std::optional(u"sonder-chor"_s) : std::nullopt,
                         .fortsetzungVon = entryNo % 9 == 0 && !previous.isEmpty() ? std::optional(previous) : std::nullopt}));
                    if (!withLesson)
                        s.insert(MaterialItemsCompanion::insert(id + u"-m"_s, t, {.wochenplanItemId = id, .material = u"Folie"_s}));
                    previous = id;
                }
            }
            for (int k = 0; k < 3; ++k)
                s.insert(StickerCompanion::insert(u"%1-sticker%2"_s.arg(week).arg(k), t, week, u"star"_s,
                                                  {.x = 0.2 * (k + 1), .y = 0.5}));
            for (int d = 1; d <= 2; ++d)
                s.insert(WochenplanAufsichtenCompanion::insert(u"%1-aufsicht%2"_s.arg(week).arg(d), t, week, d, 2,
                                                               {.ort = u"Hof"_s}));
            for (int r = 0; r < 2; ++r)
                s.insert(WochenplanMerkpunkteCompanion::insert(u"%1-merk%2"_s.arg(week).arg(r), t, week,
                                                               {.inhalt = u"Elternbrief"_s, .sortIndex = r}));
        }
    }
    tx.commit();
}

}  // namespace bench
