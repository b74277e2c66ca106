// A year-plan exchange text, as a teacher pastes it or a chat assistant writes it, read, prepared for a
// class and imported with replace, then the import undone: any text must end in a plan or a German
// message, never in a crash or a half-written class.
#include "data/repositories/query_support.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/bundesland.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace Qt::StringLiterals;

// One database in memory with a class and two subjects, made at the first input and kept for the run.
struct Fixture {
    int argc = 1;
    char name[16] = "fuzz";
    char* argv[2] = {name, nullptr};
    QCoreApplication app{argc, argv};
    AppDatabase db{u":memory:"_s};
    DateTime now = DateTime::local(2025, 1, 13, 8);
    YearPlanRepository repository{db, [this] { return now = now.addMicroseconds(1'000); }};
    SchoolYearCalendar calendar{schoolYearRows(2024, Bundesland::bayern), 2024};
    QList<SubjectRef> subjects{{u"mathe"_s, u"Mathe"_s}, {u"deutsch"_s, u"Deutsch"_s}};

    Fixture() {
        db.run([t = now](sql::Session& s) {
              s.insert(KlassenCompanion::insert(u"k"_s, t, {.title = u"4a"_s, .schuljahr = u"2024/2025"_s}));
              s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s}));
              s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s}));
              s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s, {.title = u"3. Zahlen"_s}));
          }).waitForFinished();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Fixture* f = new Fixture;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    YearPlanFile file;
    try {
        file = readYearPlanFile(text);
    } catch (const YearPlanFormatException&) {
        return 0;
    }
    const YearPlanImport prepared =
        f->repository.prepareImport(f->calendar, file, matchSubjects(file.subjectNames(), f->subjects)).takeResult();
    try {
        const DateTime stamp = f->repository.importPlan(u"k"_s, prepared, true).takeResult();
        f->repository.undoImport(u"k"_s, stamp).waitForFinished();
    } catch (const repo::UserError&) {
        // Refused as a whole: nothing was written.
    }
    if (f->repository.countEntries(u"k"_s).takeResult() != 0) std::abort();  // the undo left rows behind
    QCoreApplication::processEvents();  // the change reports of the jobs
    return 0;
}
