#pragma once
// What the benchmark programs share: the time zone they measure in, the statistics they print and the
// data they measure on ("a teacher's five years").

#include "data/services/database/app_database.h"
#include "domain/iso_week.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace bench {

// Stamps are written in local time; measure in the zone the tests use, unless TZ was given.
inline void useBerlinTime() {
    if (!std::getenv("TZ")) setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

// Of no values at all: not a number, printed as "nan", which the quick runs' check takes for a missing figure.
inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return std::numeric_limits<double>::quiet_NaN();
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

// ---- Quick runs, named figures and bounded waits

// A quick run ("--quick" among the arguments, or MIRVO_BENCH_QUICK=1): the same code paths with a few rounds,
// every figure printed and no target judged. The normal test run makes one of each program (the tests
// bench_smoke.<name>, tools/bench-smoke.sh), so that a benchmark the code has outgrown shows at once.
inline bool quick() {
    const char* value = std::getenv("MIRVO_BENCH_QUICK");
    return value && std::string_view(value) == "1";
}

// `full` rounds, or `few` in a quick run.
inline int rounds(int full, int few) { return quick() ? few : full; }

inline const char* verdict(bool ok) { return quick() ? "(quick run, not judged)" : ok ? "ok" : "MISSED"; }

// The exit status of a program whose targets all held or not; a quick run judges none.
inline int judged(bool allOk) { return quick() || allOk ? 0 : 1; }

namespace detail {
struct Watch {
    std::mutex lock;
    std::string figure = "the data to measure on";
};
// Never destroyed: the watchdog thread may still read it while the program exits.
inline Watch& watch() {
    static Watch* w = new Watch;
    return *w;
}
}  // namespace detail

// Names what the program measures from now on: a program that runs out of time says which figure it was
// waiting for.
inline void figure(std::string what) {
    detail::Watch& w = detail::watch();
    const std::lock_guard guard(w.lock);
    w.figure = std::move(what);
}

// Ends the program at once (no destructors: a hung worker could hold them up) with status 3, naming the
// figure it was waiting for.
[[noreturn]] inline void timedOut(std::string_view how) {
    std::string what;
    {
        detail::Watch& w = detail::watch();
        const std::lock_guard guard(w.lock);
        what = w.figure;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "benchmark timed out (%.*s) waiting for: %s\n", int(how.size()), how.data(), what.c_str());
    std::fflush(stderr);
    std::_Exit(3);
}

// Call first in main: takes "--quick" (handed on to the processes the program starts), and starts the
// watchdog that ends a program still running after MIRVO_BENCH_TIMEOUT seconds (default 150 in a quick
// run, 1800 otherwise), so no wait of a benchmark is unbounded: blocking ones included.
inline void start(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--quick") setenv("MIRVO_BENCH_QUICK", "1", 1);
    int seconds = quick() ? 150 : 1800;
    if (const char* given = std::getenv("MIRVO_BENCH_TIMEOUT"); given && std::atoi(given) > 0) seconds = std::atoi(given);
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        timedOut("the program ran " + std::to_string(seconds) + " s");
    }).detach();
}

// Runs the event loop until `done` holds, asleep between events, without QTest::qWaitFor's 10 ms naps (a
// nap holds back the very events being timed: a load's delivery, the frame after it); a timer wakes it for
// the deadline. False when `ms` ran out first.
inline bool waitAwake(const std::function<bool()>& done, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(50);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The same for a figure: a wait that runs out ends the program with `what` (or the figure named last).
inline void await(const std::function<bool()>& done, const std::string& what = {}, int ms = 60000) {
    if (waitAwake(done, ms)) return;
    if (!what.empty()) figure(what);
    timedOut("after " + std::to_string(ms / 1000) + " s");
}

// A wait that ran out (`waited` false) ends the program as `await` does.
inline void mustHave(bool waited, const std::string& what) {
    if (waited) return;
    figure(what);
    timedOut("a bounded wait ran out");
}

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
    // Less of it, for a quick run where the measured work grows with the rows (the sync).
    int years = kYears;
    int weeksPerYear = kWeeksPerYear;
    int lessons = kLessons;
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
                    const int count = (options.lessons - lesson) / (kSubjects * 24 - (((f * 4 + l) * 2 + q) * 3 + e));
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
    for (int y = 0; y < options.years; ++y) {
        const int year = 2021 + y;
        for (int w = 1; w <= options.weeksPerYear; ++w) {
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
                         .stundeId = withLesson ? std::optional(lessonId(entryNo % options.lessons)) : std::nullopt,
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

// ---- Year plans

// One class of a year-plan build.
struct YearPlanClass {
    QString id;
    QString title;
    QString stufen;            // "3,4"
    int topicsPerSubject = 12;
    // Topics of a subject side by side: 1 one after the other; 2 or 3 with that many lanes at the most.
    int lanes = 1;
    int tests = 30;            // dates with a subject
    int events = 10;           // dates of the whole class
};

struct YearPlanOptions {
    QString schoolYear = QStringLiteral("2024/2025");
    QList<DateTime> weeks;     // the school weeks topics and dates are placed on
    QList<YearPlanClass> classes;
    int subjects = 10;
    // The grade level of subject f; none: subjects of every class.
    std::function<std::optional<int>(int)> subjectGrade;
    // Subject f without colour: its cards are drawn in the outline colour.
    std::function<bool(int)> colourless;
    bool timetable = true;     // 35 slots over the first classes and subjects
};

inline QString yearPlanClassId(int k) { return QStringLiteral("klasse-%1").arg(k); }
inline QString yearPlanSubjectId(int f) { return QStringLiteral("fach-%1").arg(f); }
// The i-th topic of subject f in a class.
inline QString yearPlanTopicId(const QString& klasseId, int f, int i) {
    return QStringLiteral("thema-%1-%2-%3").arg(klasseId).arg(f).arg(i);
}

// `classes` classes of the school year with full plans: every subject has 4 learning areas of 2 sequences of
// 2 units, and each class per subject `topicsPerSubject` topics (one in six unlinked, the others linked to a
// learning area, sequence or unit) over the school weeks, plus its tests and events.
inline YearPlanOptions defaultYearPlans(QList<DateTime> weeks, int classes = 6) {
    YearPlanOptions o;
    o.weeks = std::move(weeks);
    for (int k = 0; k < classes; ++k)
        o.classes.append({yearPlanClassId(k), QStringLiteral("%1a").arg(5 + k), QString::number(5 + k)});
    return o;
}

// Everything in one transaction through the typed layer.
inline void buildYearPlans(sql::Session& s, const YearPlanOptions& o) {
    using namespace Qt::StringLiterals;
    const DateTime t = DateTime::local(2024, 9, 1, 12);
    const QList<DateTime>& weeks = o.weeks;
    const int n = int(weeks.size());
    sql::Transaction tx(s);
    for (int k = 0; k < o.classes.size(); ++k)
        s.insert(KlassenCompanion::insert(o.classes[k].id, t, {.title = o.classes[k].title, .sortIndex = k,
                                                               .schuljahr = o.schoolYear, .stufen = o.classes[k].stufen}));
    for (int f = 0; f < o.subjects; ++f) {
        const QString fach = yearPlanSubjectId(f);
        const bool colourless = o.colourless && o.colourless(f);
        s.insert(FaecherCompanion::insert(fach, t, {.title = u"Fach %1"_s.arg(f),
                                                    .color = colourless ? std::nullopt : std::optional<qint64>(0xFF1E88E5 + 0x1F3 * f),
                                                    .sortIndex = f,
                                                    .klassenstufe = o.subjectGrade ? o.subjectGrade(f) : std::nullopt}));
        for (int l = 0; l < 4; ++l) {
            const QString lb = u"%1-lb%2"_s.arg(fach).arg(l);
            s.insert(LernbereicheCompanion::insert(lb, t, fach, {.title = u"%1. Lernbereich"_s.arg(l + 1), .sortIndex = l}));
            for (int q = 0; q < 2; ++q) {
                const QString seq = u"%1-seq%2"_s.arg(lb).arg(q);
                s.insert(SequenzenCompanion::insert(seq, t, lb, {.title = u"Sequenz %1"_s.arg(q), .sortIndex = q}));
                for (int e = 0; e < 2; ++e)
                    s.insert(EinheitenCompanion::insert(u"%1-e%2"_s.arg(seq).arg(e), t, seq, {.title = u"Einheit %1"_s.arg(e), .sortIndex = e}));
            }
        }
    }
    for (const YearPlanClass& c : o.classes) {
        for (int f = 0; f < o.subjects; ++f) {
            const QString fach = yearPlanSubjectId(f);
            for (int i = 0; i < c.topicsPerSubject; ++i) {
                // Three weeks each, one after the other; with lanes, some run longer into the next ones.
                int length = 3;
                if (c.lanes > 1 && i % 4 == 1) length = 3 * c.lanes;
                if (c.lanes > 2 && i % 4 == 2) length = 6;
                const DateTime from = weeks[(i * 3) % n], to = weeks[std::min(i * 3 + length - 1, n - 1)];
                const QString lb = u"%1-lb%2"_s.arg(fach).arg(i % 4);
                std::optional<QString> node, level;
                switch (i % 6) {
                case 0: case 3: node = lb, level = u"lernbereich"_s; break;
                case 1: case 4: node = lb + u"-seq%1"_s.arg(i % 2), level = u"sequenz"_s; break;
                case 2: node = lb + u"-seq0-e%1"_s.arg(i % 2), level = u"einheit"_s; break;
                default: break;  // one in six without link
                }
                s.insert(JahresplanThemenCompanion::insert(yearPlanTopicId(c.id, f, i), t, c.id, fach, from,
                                                           to < from ? from : to,
                                                           {.titel = i % 6 == 1 ? QString() : u"Thema %1"_s.arg(i),
                                                            .knotenId = node, .knotenEbene = level, .sortIndex = i}));
            }
        }
        // Every stride-th date is an event, until there are enough of them.
        const int dates = c.tests + c.events;
        const int stride = c.events > 0 ? std::max(1, dates / c.events) : dates + 1;
        int events = 0;
        for (int d = 0; d < dates; ++d) {
            const bool event = events < c.events && d % stride == stride - 1;
            events += event;
            s.insert(JahresplanTermineCompanion::insert(
                u"termin-%1-%2"_s.arg(c.id).arg(d), t, c.id, weeks[(d * 7) % n],
                {.fachId = event ? std::nullopt : std::optional(yearPlanSubjectId(d % o.subjects)),
                 .titel = event ? u"Wandertag"_s : u"Probe"_s, .art = event ? u"termin"_s : u"probe"_s,
                 .sortIndex = d / n}));
        }
    }
    if (o.timetable && !o.classes.isEmpty())
        for (int d = 1; d <= 5; ++d)
            for (int p = 0; p < 7; ++p)
                s.insert(StundenplanSlotsCompanion::insert(
                    u"slot-%1-%2"_s.arg(d).arg(p), t, d, p,
                    {.fachId = yearPlanSubjectId((d * 7 + p) % o.subjects),
                     .klasseId = o.classes[(d + p) % o.classes.size()].id,
                     .sonderstundeId = p == 6 ? std::optional(u"chor"_s) : std::nullopt}));
    tx.commit();
}

}  // namespace bench
