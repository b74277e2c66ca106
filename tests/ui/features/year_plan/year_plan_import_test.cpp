/*
 * Exercises bringing a year plan into a class, from a pasted text, a file, another class's plan or
 * a chat assistant's answer. The first tests call the helper functions directly; the others start
 * the app on a seeded database and press the page's real buttons. There a text goes from the field
 * through the check into the review, where subject choices start new preparations, and then by the
 * apply button into the tables, with an undo in the snack bar. Reads and writes finish later than
 * the press, so the tests wait on the model's state before they look at items. Overrides must be
 * filled before open(), which hands them to the app.
 */
#include "year_plan_fixture.h"

#include "../../core/ink_on_fill.h"

#include "fake_file_dialogs.h"
#include "l10n/app_localizations.h"
#include "local_http_server.h"
#include "ui/features/year_plan/view_models/year_plan_exchange.h"
#include "data/repositories/live_stream.h"
#include "ui/features/year_plan/view_models/year_plan_import.h"

#include <QClipboard>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QThread>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Sets just the three columns the import reads from the class here; the rest keep their defaults.
// A year of nullopt stands for a class without a school year, which is a different input from a
// blank or malformed one such as "25/26".
KlasseRow importClass(const QString& id, const QString& title, std::optional<QString> year) {
    KlasseRow k;
    k.id = id;
    k.title = title;
    k.schuljahr = std::move(year);
    return k;
}

// An exchange file as a chat assistant might answer: prose around the JSON.
QString chatAnswer(const QString& klasse, const QString& year, const QString& topics, const QString& tests = {},
               const QString& dates = {}) {
    // The arguments are spliced in as they are, without escaping. The last three must each be
    // comma-separated JSON objects with no comma at the end, or be empty for an empty array; a
    // double quote in the class or year would end its string early.
    return u"Gern, hier ist dein Plan:\n```json\n{\"format\": \"mirvo-jahresplan\", \"version\": 1, \"klasse\": \""_s +
           klasse + u"\", \"schuljahr\": \""_s + year + u"\", \"themen\": ["_s + topics + u"], \"proben\": ["_s + tests +
           u"], \"termine\": ["_s + dates + u"]}\n```\nViel Erfolg!"_s;
}

// A failed open ends just this helper, since ASSERT returns from the function it stands in. The
// file is closed when f goes out of scope, so the bytes are written out before the caller lets the
// app read them.
void writeImportFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The guide's import button in one fill from edge to edge, its icon and text readable on it.
void expectOneReadableFill(const QImage& shot, const QQuickItem* button) {
    // Ends the helper before the null button is used below; the calling test goes on and is
    // reported as failed.
    ASSERT_TRUE(button);
    const looks::InkOnFill seen = looks::inkOnFill(shot, button);
    // 4.5 is the WCAG contrast minimum for text of normal size.
    EXPECT_GE(seen.ratio, 4.5) << seen.ink.name().toStdString() << " on " << seen.fill.name().toStdString();
    const QRect r = looks::sceneRect(button->property("background").value<QQuickItem*>(), 3);
    // Two strips of six pixels at the outer edges. QRect::right() is the last pixel inside, so the
    // right strip starts five before it: with left 100 and width 200, right() is 299 and the strip
    // covers 294 to 299.
    const QRect left(r.left(), r.top(), 6, r.height()), right(r.right() - 5, r.top(), 6, r.height());
    // Comparing name() compares the "#rrggbb" form. A button painted in two shades, or one whose
    // fill stops short of an edge, gives another dominant colour here than the fill found behind
    // the text.
    EXPECT_EQ(looks::dominant(shot, left).name(), seen.fill.name()) << "left edge";
    EXPECT_EQ(looks::dominant(shot, right).name(), seen.fill.name()) << "right edge";
}

}  // namespace

TEST(YearPlanImportParts, CarrySourcesStandUnderTheirYearWithoutAYearLast) {
    // Keeps the table below to one short line per class; the title goes through fromUtf8 so that
    // it may hold umlauts.
    const auto source = [](const char* id, const char* title, std::optional<QString> year, int count) {
        return YearPlanRepository::ClassWithPlan{count, importClass(QString::fromUtf8(id), QString::fromUtf8(title), year)};
    };
    // The class without a year stands before one with a year, and a second one has a blank as its
    // year. Lines made in plain input order would therefore give a different result from the one
    // expected.
    const QList<YearPlanRepository::ClassWithPlan> sources{
        source("a", "4a", u"2025/2026"_s, 12), source("b", "", u"2025/2026"_s, 1), source("x", "AG", std::nullopt, 3),
        source("c", "3a", u"2024/2025"_s, 2),  source("y", "Kurs", u" "_s, 1),
    };
    QStringList shown;
    // Each line becomes one string, headings marked with "# ", so a single comparison covers the
    // order, the grouping, the texts and the ids.
    for (const auto& l : yearPlanImport::carryLines(sources))
        shown << (l.heading ? u"# "_s + l.text : l.text + u" | "_s + l.entries + u" | "_s + l.klasseId);
    // What the strings pin down: a count of 1 takes the singular "Eintrag", an empty title shows
    // as a dash, and a missing year and a blank year share one empty heading at the end, even
    // though "x" came before "c" in the input.
    EXPECT_EQ(shown, (QStringList{u"# 2025/2026"_s, u"4a | 12 Einträge | a"_s, u"– | 1 Eintrag | b"_s, u"# 2024/2025"_s,
                                  u"3a | 2 Einträge | c"_s, u"# "_s, u"AG | 3 Einträge | x"_s, u"Kurs | 1 Eintrag | y"_s}));
    // No sources means no lines either, not a lone heading.
    EXPECT_TRUE(yearPlanImport::carryLines({}).isEmpty());
}

TEST(YearPlanImportParts, ImportFilesAreReadWithinTheLimit) {
    TempDir dir;
    const QString small = dir.file(u"plan.txt"_s);
    // The umlauts take two bytes each in the file, so the comparison holds only if the reader
    // decodes UTF-8. The .txt name shows that the ending does not decide whether a file is read.
    writeImportFile(small, u"{\"klasse\": \"Förderkurs Ü\"}"_s.toUtf8());
    EXPECT_EQ(yearPlanImport::readImportFile(small), u"{\"klasse\": \"Förderkurs Ü\"}"_s);
    const QString atLimit = dir.file(u"genau.json"_s);
    // The limit itself is still accepted; a comparison with >= in the reader would fail here.
    // Blanks are one byte each, so the text's length equals the file's size.
    writeImportFile(atLimit, QByteArray(kYearPlanFileMaxBytes, ' '));
    EXPECT_EQ(yearPlanImport::readImportFile(atLimit).size(), kYearPlanFileMaxBytes);

    const QString big = dir.file(u"gross.json"_s);
    // 9 * 1024 * 1024 is 9437184 bytes, which has to stay above kYearPlanFileMaxBytes; raising the
    // limit past that would make this case, and the same size in the input view's test, pass for a
    // readable file.
    writeImportFile(big, QByteArray(9 * 1024 * 1024, ' '));
    struct Case {
        QString path;
        QString message;
    } refused[] = {
        {big, u"Die Datei ist zu groß für einen Jahresplan."_s},
        {dir.path(), u"Die Datei ließ sich nicht lesen: Das ist ein Ordner."_s},
        {dir.file(u"fehlt.json"_s), u"Die Datei ließ sich nicht lesen: Es gibt sie nicht (mehr)."_s},
    };
    // Reaching ADD_FAILURE means that no exception came. The exception's text is what the teacher
    // reads, so it is compared in full.
    for (const Case& c : refused) {
        try {
            yearPlanImport::readImportFile(c.path);
            ADD_FAILURE() << "read " << c.path.toStdString();
        } catch (const std::exception& e) {
            // what() carries bytes, and the messages hold umlauts and ß; they have to be decoded
            // as UTF-8 before the comparison.
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message);
        }
    }
}

TEST(YearPlanImportParts, SubjectLabelsNameTheGradeOnlyWhereGiven) {
    const auto node = [](const char* title, const char* detail) {
        ContentNode n;
        n.title = QString::fromUtf8(title);
        n.detail = QString::fromUtf8(detail);
        return n;
    };
    // The grade is taken from the detail when that is a plain number: "3" gives "Klasse 3", while
    // "3a" and an empty detail leave the title alone. An empty title becomes a dash, so a subject
    // still has something to show in the choice list.
    EXPECT_EQ(yearPlanImport::subjectLabel(node("Mathematik", "3")), u"Mathematik · Klasse 3"_s);
    EXPECT_EQ(yearPlanImport::subjectLabel(node("Deutsch", "")), u"Deutsch"_s);
    EXPECT_EQ(yearPlanImport::subjectLabel(node("Musik", "3a")), u"Musik"_s);
    EXPECT_EQ(yearPlanImport::subjectLabel(node("", "")), u"–"_s);
}

// Starts the app for one class and offers shorthands for the import page. Helpers that assert end
// just themselves on failure, so tests check the returned model before they use it.
class YearPlanImportTest : public YearPlanPageTest {
protected:
    // Shared with the app: a test can set openPath after the start and read in calls which dialog
    // was asked for.
    std::shared_ptr<FakeFileDialogs> dialogs = std::make_shared<FakeFileDialogs>();
    // Copied into the app's options by open(); an entry added after that has no effect on the
    // running app.
    std::vector<state::Override> overrides;

    // The order matters: the rows must be there before a class is chosen, and the class before the
    // page is opened, so that showGrid() waits for the right class. The clock starts on 8 October
    // 2025, inside the school year 2025/2026 that the seeded classes 3/4 and 4a use.
    void open(const QString& klasseId, QSize window = {1280, 800}, const QString& theme = u"light"_s) {
        AppOptions options;
        options.window = window;
        options.themeMode = theme;
        // Converted to the interface's pointer type, while the fixture keeps the fake's own type
        // for openPath and calls.
        options.extra = {fileDialogsProvider.overrideWithValue(std::shared_ptr<FileDialogs>(dialogs))};
        options.extra.insert(options.extra.end(), overrides.begin(), overrides.end());
        startApp(options, tickingClock(DateTime::local(2025, 10, 8, 9)));
        seed();
        YearPlanSelection::showClass(c(), klasseId);
        goToPage();
        showGrid(klasseId);
    }
    // The same key names the menu entry to wait for and the one to click. waitItem() is answered
    // as soon as the entry exists; the pause then lets events run on before the click.
    void chooseEntry(const QString& key) {
        click(u"yearPlanExchangeMenu"_s);
        ASSERT_TRUE(waitItem(u"yearPlanExchange_"_s + key)) << key.toStdString();
        QTest::qWait(200);
        click(u"yearPlanExchange_"_s + key);
    }
    // Opens the import page from the menu.
    YearPlanImportModel* openImport() {
        chooseEntry(u"import"_s);
        return page();
    }
    // Looks the page up at each call, so lambdas can ask for the current page instead of holding a
    // model that may have gone with its page.
    YearPlanImportModel* page() { return modelOf<YearPlanImportModel>(u"yearPlanImportPage"_s); }
    QQuickItem* field() { return item(u"yearPlanImportField"_s); }
    QString fieldText() { return field()->property("text").toString(); }
    // Replaces the whole text through the property, without key events. Where a test needs the
    // teacher's own edit, which also clears an error, it must type with typeText().
    void setField(const QString& text) {
        field()->forceActiveFocus();
        field()->setProperty("text", text);
    }
    // False for a missing item too, so a false result alone does not prove that the button is
    // there. isEnabled() also takes the parents into account: a button in a disabled container
    // counts as disabled.
    bool enabled(const QString& name) { return item(name) && item(name)->isEnabled(); }
    // A missing item reads as an empty text. A comparison with a non-empty text therefore proves
    // that the item exists as well.
    QString text(const QString& name) { return item(name) ? item(name)->property("text").toString() : QString(); }
    // Until the review shows the latest preparation's result. Only a guard against a hang: a file at the size
    // limit takes seconds to prepare, many more on a machine busy with other tests.
    void reviewed(YearPlanImportModel* m) {
        // All three conditions are needed: the review opens before its first result is there, and
        // after a new choice the former result stays while the next one is prepared.
        ASSERT_TRUE(processEventsUntil([&] { return m->reviewing() && m->hasResult() && !m->preparing(); }, 60000));
        QTest::qWait(150);
    }
    QStringList problems(YearPlanImportModel* m) { return m->rows()->problems(); }
    bool opened(const QString& name) {
        // Objects with an `opened` property are judged by it alone, so one that is visible but not
        // yet or no longer open does not count. Objects without that property are judged by
        // `visible`. A name that is not found gives false.
        for (QObject* o : app->window()->contentItem()->findChildren<QObject*>(name))
            if (o->property("opened").toBool() || (o->property("visible").toBool() && !o->property("opened").isValid()))
                return true;
        return false;
    }
    // A plan for class 4b of the year before, to carry over.
    void oldPlan() {
        // The topic lies in weeks 40 and 41 of 2024, within the year of class "kold" and outside
        // the target's year, so carrying it over has to move it to the new year's weeks.
        job([](sql::Session& s) {
            s.insert(JahresplanThemenCompanion::insert(u"alt1"_s, DateTime::local(2024, 9, 1, 12), u"kold"_s, u"ma4"_s,
                                                       kw(40, 2024), kw(41, 2024), {.titel = u"Brüche im Alltag"_s}));
        });
    }
    // Rows marked with deletedAt stay in the tables and are left out here, so the count is what
    // the teacher would see. Each comparison adds 0 or 1.
    int liveRows(const char* klasse) {
        int n = 0;
        for (const auto& t : topics()) n += !t.deletedAt && t.klasseId == QString::fromUtf8(klasse);
        for (const auto& d : dates()) n += !d.deletedAt && d.klasseId == QString::fromUtf8(klasse);
        return n;
    }
    QStringList liveTitles(const char* klasse) {
        QStringList out;
        for (const auto& t : topics())
            if (!t.deletedAt && t.klasseId == QString::fromUtf8(klasse)) out << t.titel;
        for (const auto& d : dates())
            if (!d.deletedAt && d.klasseId == QString::fromUtf8(klasse)) out << d.titel;
        // Topics and dates come from two tables; sorting makes the comparison depend on which
        // titles there are and how often, not on the order of the rows.
        out.sort();
        return out;
    }
};

TEST_F(YearPlanImportTest, TheInputViewChecksTheTextAndRefusesWhatIsTooLarge) {
    open(u"k34"_s);
    YearPlanImportModel* m = openImport();
    ASSERT_TRUE(m);
    EXPECT_EQ(text(u"yearPlanImportTitle"_s), u"Jahresplan importieren: 3/4"_s);

    // Blanks and line breaks are nothing to check.
    setField(u"  \n\t \n"_s);
    // The button stays off for a text of blanks, so the reader is not even asked.
    EXPECT_FALSE(enabled(u"yearPlanImportCheck"_s));
    // No braces: the reader's message, word for word, under the field.
    setField(u"Mein Plan: Deutsch in KW 40"_s);
    ASSERT_TRUE(enabled(u"yearPlanImportCheck"_s));
    click(u"yearPlanImportCheck"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !m->error().isEmpty(); }));
    EXPECT_EQ(text(u"yearPlanImportError"_s),
              u"Im Text steht kein Jahresplan: Es fehlt das JSON in geschweiften Klammern."_s);
    EXPECT_FALSE(m->reviewing());
    QTest::qWait(200);
    app->shot(u"yearplan-import-input-error"_s);

    // Pasting leaves the error; the teacher's own edit removes it.
    QGuiApplication::clipboard()->setText(u"{ \"themen\": "_s);
    click(u"yearPlanImportPaste"_s);
    // The pasted text is broken JSON on purpose: pasting takes the text over without checking it.
    ASSERT_TRUE(processEventsUntil([&] { return fieldText() == u"{ \"themen\": "_s; }));
    EXPECT_FALSE(m->error().isEmpty());
    // Focus comes from a click and the bracket from a key press, as with a teacher at the
    // keyboard; setField() would change the text without an edit of that kind.
    click(u"yearPlanImportField"_s);
    QTest::keyClick(app->window(), Qt::Key_End);
    typeText(app->window(), u"["_s);
    EXPECT_TRUE(processEventsUntil([&] { return m->error().isEmpty(); }));
    // Holds `{ "themen": [` and is what the field must still show after each refused paste or
    // file.
    const QString kept = fieldText();

    // Too large for a year plan, from the clipboard and from a file; an unreadable file. The field stays.
    QGuiApplication::clipboard()->setText(QString(9 * 1024 * 1024, u'x'));
    click(u"yearPlanImportPaste"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !m->error().isEmpty(); }));
    EXPECT_EQ(m->error(), u"Der Text in der Zwischenablage ist zu lang für einen Jahresplan."_s);
    EXPECT_EQ(fieldText(), kept);
    // The clipboard belongs to the application, not to this page; without this the nine million
    // characters would stay on it for the steps that follow.
    QGuiApplication::clipboard()->clear();

    const QString big = dir.file(u"gross.json"_s);
    writeImportFile(big, QByteArray(9 * 1024 * 1024, ' '));
    struct Case {
        QString path;
        QString message;
    } files[] = {
        {big, u"Die Datei ist zu groß für einen Jahresplan."_s},
        {dir.path(), u"Die Datei ließ sich nicht lesen: Das ist ein Ordner."_s},
    };
    for (const Case& f : files) {
        // Puts the field back to the known text, so that the check after the press tells whether
        // this file changed it.
        setField(kept);
        dialogs->openPath = f.path;
        click(u"yearPlanImportOpen"_s);
        // Waits for this file's own message. On the second pass the first message may still be
        // standing, so waiting for any error could end too early.
        ASSERT_TRUE(processEventsUntil([&] { return m->error() == f.message; }, 30000)) << m->error().toStdString();
        EXPECT_EQ(fieldText(), kept);
    }
    // The dialog must have been asked for with the year plan's own file types.
    EXPECT_EQ(dialogs->calls.last().group, FileGroups::yearPlanOpen());

    // A readable file goes into the field and is checked at once.
    const QString good = dir.file(u"plan.json"_s);
    writeImportFile(good, chatAnswer(u"3/4"_s, u"2025/2026"_s, u"{\"fach\": \"Deutsch\", \"titel\": \"Gedichte\", \"von\": 47}"_s).toUtf8());
    dialogs->openPath = good;
    click(u"yearPlanImportOpen"_s);
    // No press on the check button before this: choosing the file leads straight to the review.
    reviewed(m);
    EXPECT_TRUE(fieldText().contains(u"Gedichte"_s));
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 0 Termine"_s);
    // The file names the open class and its school year, so there is nothing to point out.
    EXPECT_TRUE(m->notes().isEmpty()) << m->notes().join(u" / "_s).toStdString();

    // "Zurück" returns to the input with the text kept; the close button ends the page without a write.
    click(u"yearPlanImportBack"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !m->reviewing(); }));
    EXPECT_TRUE(fieldText().contains(u"Gedichte"_s));
    // Taken while the review's entry is still unwritten; after the close the count must not have
    // moved.
    const int before = liveRows("k34");
    click(u"yearPlanImportClose"_s);
    EXPECT_TRUE(gone(u"yearPlanImportPage"_s));
    EXPECT_EQ(liveRows("k34"), before);
}

TEST_F(YearPlanImportTest, TheReviewFollowsTheChoicesAndReplaceIsUndoneAsAWhole) {
    open(u"k34"_s);
    // Remembered before the import, since the undo at the end must bring back exactly these
    // titles.
    const QStringList former = liveTitles("k34");
    YearPlanImportModel* m = openImport();
    ASSERT_TRUE(m);
    // For another class and school year; "Kunst" matches no subject, "Mathematik" two (grades 3 and 4);
    // one test without a title is the file's own problem.
    setField(chatAnswer(u"4c"_s, u"2024/2025"_s,
                    u"{\"fach\": \"Deutsch\", \"titel\": \"Gedichte\", \"von\": 47, \"bis\": 48},"
                    u"{\"fach\": \"Kunst\", \"titel\": \"Farben\", \"von\": 41},"
                    u"{\"fach\": \"Mathematik\", \"titel\": \"Brüche\", \"von\": 42}"_s,
                    u"{\"fach\": \"Kunst\", \"titel\": \"Bildbetrachtung\", \"woche\": 42}, {\"fach\": \"Deutsch\", \"woche\": 44}"_s,
                    u"{\"titel\": \"Lesenacht\", \"woche\": 46}"_s));
    click(u"yearPlanImportCheck"_s);
    reviewed(m);
    // From the file: "Gedichte" is the one topic and "Lesenacht" the one date, which needs no
    // subject. The two "Kunst" entries and "Brüche" make the three left out; the test without a
    // title is counted in neither and appears among the problems.
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 1 Termin"_s);
    EXPECT_EQ(m->leftOut(), u"3 Einträge bleiben draußen, weil für ihr Fach keines gewählt ist."_s);
    EXPECT_EQ(m->notes(),
              (QStringList{u"Die Datei ist für 4c; sie kommt in den Jahresplan der 3/4."_s,
                           u"Die Datei ist für das Schuljahr 2024/2025; ihre Kalenderwochen werden im Schuljahr 2025/2026 eingetragen."_s}));
    // The position in this list is what setChoice() takes as its second argument: 0 leaves the
    // subject out, 3 is Mathematik of grade 3 and 4 is Musik.
    EXPECT_EQ(m->subjectOptions(), (QStringList{u"nicht übernehmen"_s, u"Deutsch"_s, u"Sachunterricht"_s,
                                                u"Mathematik · Klasse 3"_s, u"Musik · Klasse 3"_s, u"Mathematik · Klasse 4"_s}));
    // One row per subject name, in the file's order: Deutsch, Kunst, Mathematik. "Kunst" occurs in
    // a topic and in a test and still has one row, so one choice decides for both.
    ASSERT_EQ(m->subjectCount(), 3);
    EXPECT_EQ(text(u"yearPlanImportSubjectName1"_s), u"Kunst"_s);
    // Without a match the row starts at "nicht übernehmen"; Deutsch, with a single match, is
    // chosen already.
    EXPECT_EQ(item(u"yearPlanImportSubject1"_s)->property("currentIndex").toInt(), 0);
    EXPECT_EQ(item(u"yearPlanImportSubject0"_s)->property("currentIndex").toInt(), 1);
    ASSERT_FALSE(problems(m).isEmpty());
    EXPECT_TRUE(problems(m).first().contains(u"Probe"_s)) << problems(m).join(u" / "_s).toStdString();
    EXPECT_TRUE(item(u"yearPlanImportReplace"_s)->isVisible()) << "the class has a plan";
    EXPECT_TRUE(enabled(u"yearPlanImportApply"_s));
    app->shot(u"yearplan-import-review"_s);

    // A new choice: "Übernehmen" waits for its preparation, whose counts then show. The database is kept
    // busy a moment, so the page is seen while it prepares.
    QFuture<void> held = c().read(databaseProvider)->run([](sql::Session&) { QThread::msleep(1500); });
    m->setChoice(1, 4);  // Kunst -> Musik
    // Checked before any event is handled: the change itself must block the import at once,
    // otherwise a quick press could write the entries of the former choice.
    EXPECT_FALSE(m->canImport());
    EXPECT_FALSE(enabled(u"yearPlanImportApply"_s));
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 1 Termin"_s) << "the earlier result stays while preparing";
    // 300 ms is well inside the 1500 ms for which the database is held, so the preparation cannot
    // have ended yet.
    QTest::qWait(300);
    EXPECT_TRUE(m->preparing());
    EXPECT_TRUE(item(u"yearPlanImportProgress"_s)->isVisible());
    app->shot(u"yearplan-import-review-preparing"_s);
    await(held);
    // Two changes in a row: only the last one's result applies.
    m->setChoice(2, 3);  // Mathematik -> Mathematik 3
    // The first choice's preparation may still be running when the second one is made; the counts
    // below hold only with both choices applied.
    reviewed(m);
    // "Farben" and "Brüche" join "Gedichte" as topics and "Bildbetrachtung" becomes the test. With
    // "Lesenacht" that makes the five entries named in the message after the import.
    EXPECT_EQ(m->summary(), u"3 Themen, 1 Probe und 1 Termin"_s);
    EXPECT_EQ(m->leftOut(), QString());
    EXPECT_EQ(m->choices().value(u"Mathematik"_s), u"ma3"_s);

    // Replace, import, undo: the former plan is back, the imported rows gone.
    click(u"yearPlanImportReplace"_s);
    ASSERT_TRUE(m->replace());
    click(u"yearPlanImportApply"_s);
    EXPECT_TRUE(gone(u"yearPlanImportPage"_s));
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"5 Einträge übernommen"_s; }));
    // The five imported titles and nothing else: with replace on, the class's former entries are
    // no longer live.
    EXPECT_EQ(liveTitles("k34"), (QStringList{u"Bildbetrachtung"_s, u"Brüche"_s, u"Farben"_s, u"Gedichte"_s, u"Lesenacht"_s}));
    undo(u"5 Einträge übernommen"_s);
    // The undo writes to the database after the press, so the tables are read again until the
    // former titles are back.
    EXPECT_TRUE(processEventsUntil([&] { return liveTitles("k34") == former; }, 5000))
        << liveTitles("k34").join(u", "_s).toStdString();
}

TEST_F(YearPlanImportTest, NothingPlaceableAndEmptyPlansAndClassesWithoutAYear) {
    open(u"k4"_s);
    // Takes away the class's own topics, so that there is no plan the import could replace.
    job([](sql::Session& s) { s.exec(u"DELETE FROM jahresplan_themen WHERE klasse_id = 'k4'"_s); });
    YearPlanImportModel* m = openImport();
    ASSERT_TRUE(m);
    // Before the school year and in the summer holidays: nothing can be placed.
    setField(chatAnswer(u"4a"_s, u"2025/2026"_s,
                    u"{\"fach\": \"Mathematik\", \"titel\": \"Sommer\", \"von\": 32},"
                    u"{\"fach\": \"Mathematik\", \"titel\": \"Ferien\", \"von\": 36}"_s));
    click(u"yearPlanImportCheck"_s);
    reviewed(m);
    EXPECT_EQ(m->summary(), u"0 Themen, 0 Proben und 0 Termine"_s);
    // Both topics have a known subject, so they are not left out for a missing choice; each
    // becomes a problem line of its own because of its week.
    EXPECT_EQ(problems(m).size(), 2) << problems(m).join(u" / "_s).toStdString();
    EXPECT_FALSE(enabled(u"yearPlanImportApply"_s));
    // An empty plan: no add/replace choice.
    EXPECT_FALSE(item(u"yearPlanImportReplace"_s)->isVisible());
    click(u"yearPlanImportClose"_s);
    ASSERT_TRUE(gone(u"yearPlanImportPage"_s));

    // "25/26" names no weeks: an empty import, and the note says why.
    const QPointer<QQuickItem> root(app->window()->contentItem());
    // Opened directly instead of from the menu, with a class row built here; the grid behind it
    // still shows 4a.
    yearPlanImport::showYearPlanImport(root, c(), importClass(u"kny"_s, u"Förderkurs"_s, u"25/26"_s));
    m = page();
    ASSERT_TRUE(m);
    setField(chatAnswer(u"Förderkurs"_s, u"25/26"_s, u"{\"fach\": \"Deutsch\", \"titel\": \"Gedichte\", \"von\": 47}"_s));
    click(u"yearPlanImportCheck"_s);
    reviewed(m);
    EXPECT_EQ(m->summary(), u"0 Themen, 0 Proben und 0 Termine"_s);
    // The expected note is built from the app's own text with the year as the class has it, so
    // rewording it does not break this test.
    EXPECT_EQ(m->notes(), QStringList(AppLocalizations::of().yearPlanNoYear(u"25/26"_s)));
    EXPECT_FALSE(m->canImport());
}

TEST_F(YearPlanImportTest, AFailedWriteCanBeRetriedAndAWrittenImportAlwaysGetsItsUndo) {
    open(u"k34"_s);
    // The page's opener goes away before the import is written.
    QQmlComponent made(qmlEngine(item(u"yearPlanPage"_s)));
    // A bare item in the page's own engine, made to be deleted while the import page it opened
    // lives on.
    made.setData("import QtQuick\nItem {}", {});
    auto* opener = qobject_cast<QQuickItem*>(made.create());
    ASSERT_TRUE(opener);
    // An item made from a component has no visual parent and so belongs to no window. The import
    // page is opened through this item, so it has to be placed in the window first.
    opener->setParentItem(app->window()->contentItem());
    yearPlanImport::showYearPlanImport(opener, c(), importClass(u"k4"_s, u"4a"_s, u"2025/2026"_s));
    YearPlanImportModel* m = page();
    ASSERT_TRUE(m);
    setField(chatAnswer(u"4a"_s, u"2025/2026"_s, u"{\"fach\": \"Mathematik\", \"titel\": \"Körper\", \"von\": 47}"_s));
    click(u"yearPlanImportCheck"_s);
    reviewed(m);
    // The item was created here and belongs to the test. From this point the write, its error, the
    // retry and the undo have to work without the item that opened the page.
    delete opener;

    // The write is refused: nothing changes, the reason is said, and it can be tried again.
    job([](sql::Session& s) {
        // SQLite then aborts each insert into the topics table with an error, while reads and the
        // other tables go on working.
        s.exec(u"CREATE TRIGGER no_topics BEFORE INSERT ON jahresplan_themen BEGIN SELECT RAISE(ABORT, 'voll'); END"_s);
    });
    const int before = liveRows("k4");
    // Connected before the import starts, so that its end cannot be missed.
    QSignalSpy settled(m, &YearPlanImportModel::settled);
    // Called on the model rather than clicked, so the checks below run before the event loop can
    // deliver the result: closing, going back and a second import must be blocked from the first
    // moment.
    m->importNow();
    EXPECT_TRUE(m->busy());
    EXPECT_FALSE(enabled(u"yearPlanImportClose"_s));
    EXPECT_FALSE(enabled(u"yearPlanImportBack"_s));
    EXPECT_FALSE(enabled(u"yearPlanImportApply"_s));
    ASSERT_TRUE(processEventsUntil([&] { return settled.count() > 0; }, 5000));
    EXPECT_EQ(text(u"yearPlanImportReviewError"_s),
              u"Der Jahresplan konnte nicht übernommen werden; es wurde nichts geändert."_s);
    EXPECT_TRUE(enabled(u"yearPlanImportApply"_s));
    EXPECT_TRUE(enabled(u"yearPlanImportClose"_s));
    EXPECT_EQ(liveRows("k4"), before);

    // Without this the second try would be refused like the first. The page still holds the
    // prepared entry, so nothing has to be checked again.
    job([](sql::Session& s) { s.exec(u"DROP TRIGGER no_topics"_s); });
    click(u"yearPlanImportApply"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"1 Eintrag übernommen"_s; }));
    EXPECT_EQ(liveRows("k4"), before + 1);
    // The undo is offered by the app's messenger and works although both the opener and the page
    // are gone.
    undo(u"1 Eintrag übernommen"_s);
    EXPECT_TRUE(processEventsUntil([&] { return liveRows("k4") == before; }));
}

TEST_F(YearPlanImportTest, FileTextsAreShownAsPlainTextAndFetchNothing) {
    // Records each request, so an image loaded from the file's markup would leave a trace.
    LocalHttpServer server;
    open(u"k34"_s);
    YearPlanImportModel* m = openImport();
    ASSERT_TRUE(m);
    // Single quotes around the address, because the markup is placed inside JSON strings, which a
    // double quote would end.
    const QString img = u"<img src='"_s + server.url(u"/bild.png"_s).toString() + u"'>"_s;
    // Markup as the file's class, a subject name and a rejected entry's title.
    setField(chatAnswer(u"<b>4c</b>"_s + img, u"2025/2026"_s,
                    u"{\"fach\": \"<i>Kunst</i>"_s + img + u"\", \"titel\": \"Farben\", \"von\": 41},"
                    u"{\"fach\": \"Deutsch\", \"titel\": \"<u>Alt</u>"_s + img + u"\", \"von\": 20}"_s));
    click(u"yearPlanImportCheck"_s);
    reviewed(m);
    // Leaves time for a request to arrive; without the pause the empty list at the end would prove
    // little.
    QTest::qWait(500);
    EXPECT_EQ(text(u"yearPlanImportSubjectName0"_s), u"<i>Kunst</i>"_s + img);
    // Every text on screen that holds the markup shows it as written.
    int shown = 0;
    QList<QQuickItem*> all{app->window()->contentItem()};
    // Walks the whole item tree: the list grows while it is read, so the loop goes by index and
    // asks for the size at each step. Iterators would become invalid when the list grows.
    for (qsizetype i = 0; i < all.size(); ++i) all += all[i]->childItems();
    for (QQuickItem* label : all) {
        if (!label->isVisible() || !label->property("text").toString().contains(u"<img"_s)) continue;
        ++shown;
        EXPECT_EQ(label->property("textFormat").toInt(), int(Qt::PlainText)) << label->objectName().toStdString();
    }
    // Guards against an empty pass: if no label held the markup, the loop above would have checked
    // nothing.
    EXPECT_GE(shown, 3) << "field, note, subject row and problem line";
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(YearPlanImportTest, AFileAtTheLimitWithManyRejectedEntriesOpens) {
    open(u"k4"_s);
    YearPlanImportModel* m = openImport();
    ASSERT_TRUE(m);
    // Tens of thousands of topics without a title: each a problem line, made only when scrolled to.
    QString topicsText;
    // Ends with a comma, so copies can simply be strung together; the complete topic added after
    // the loop closes the list without one and keeps the JSON valid.
    const QString one = u"{\"fach\": \"Mathematik\", \"von\": 40},"_s;
    const int count = 40000;
    // 34 characters times 40000 is 1360000; reserving them once spares the string from growing
    // again and again.
    topicsText.reserve(one.size() * count);
    for (int i = 0; i < count; ++i) topicsText += one;
    topicsText += u"{\"fach\": \"Mathematik\", \"titel\": \"Körper\", \"von\": 47}"_s;
    const QString path = dir.file(u"viel.json"_s);
    writeImportFile(path, chatAnswer(u"4a"_s, u"2025/2026"_s, topicsText).toUtf8());
    dialogs->openPath = path;
    click(u"yearPlanImportOpen"_s);
    reviewed(m);
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 0 Termine"_s);
    // 40004 rows: one for each of the 40000 rejected topics and four others. The model knows them
    // all, although the view makes items just for what it shows.
    EXPECT_EQ(m->rows()->rowCount(), 1 + 1 + 1 + count + 1);
    QList<QQuickItem*> made;
    // The problem lines are numbered from 0, so the last one ends in 39999.
    itemsNamed(item(u"yearPlanImportReview"_s), u"yearPlanImportProblem"_s + QString::number(count - 1), made);
    EXPECT_TRUE(made.isEmpty()) << "the last line is not made before it is scrolled to";
}

TEST_F(YearPlanImportTest, CarryOverOpensTheReviewOfTheChosenPlan) {
    open(u"k34"_s);
    // A class of the year before with a plan; the class without a start year has one too.
    const DateTime t = DateTime::local(2024, 9, 1, 12);
    job([&](sql::Session& s) {
        s.insert(JahresplanThemenCompanion::insert(u"alt1"_s, t, u"kold"_s, u"ma4"_s, kw(40, 2024), kw(41, 2024),
                                                   {.titel = u"Brüche im Alltag"_s}));
        // Gives the class with the year "25/26" a plan too, so that it is offered as a source and
        // can be refused at the end.
        s.insert(JahresplanThemenCompanion::insert(u"ny1"_s, t, u"kny"_s, u"de"_s, kw(40), kw(40), {.titel = u"Lesen"_s}));
    });
    chooseEntry(u"carryOver"_s);
    ASSERT_TRUE(popup(u"yearPlanCarrySource"_s));
    QTest::qWait(300);
    app->shot(u"yearplan-carry-over"_s);
    // The target class is not offered; each year under its heading.
    EXPECT_FALSE(item(u"carrySource:k34"_s));
    ASSERT_TRUE(item(u"carrySource:k4"_s));
    // "25/26" sorts before "2025/2026" as the repository orders the years.
    EXPECT_EQ((QStringList{text(u"carryHeading0"_s), text(u"carryHeading2"_s), text(u"carryHeading4"_s)}),
              (QStringList{u"25/26"_s, u"2025/2026"_s, u"2024/2025"_s}));

    click(u"carrySource:kold"_s);
    YearPlanImportModel* m = page();
    ASSERT_TRUE(m);
    reviewed(m);
    EXPECT_EQ(text(u"yearPlanImportTitle"_s), u"Übernehmen aus 4b (2024/2025)"_s);
    // The topic is placed without a choice by hand. By name alone Mathematik would match two
    // subjects of the 3/4, those of grades 3 and 4.
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 0 Termine"_s);
    EXPECT_EQ(m->notes().size(), 2) << m->notes().join(u" / "_s).toStdString();
    // The source's subject, kept by its id where the target class has it.
    EXPECT_EQ(m->choices().value(u"Mathematik"_s), u"ma4"_s);
    // "Zurück" closes the page: there is no input view to go back to.
    click(u"yearPlanImportBack"_s);
    EXPECT_TRUE(gone(u"yearPlanImportPage"_s));

    // A source without a start year: said, nothing opens.
    chooseEntry(u"carryOver"_s);
    ASSERT_TRUE(popup(u"yearPlanCarrySource"_s));
    QTest::qWait(300);
    click(u"carrySource:kny"_s);
    // The refusal comes as a message after the press, so it is waited for; that no page opened is
    // checked after that.
    ASSERT_TRUE(processEventsUntil([&] { return !messenger()->text().isEmpty(); }));
    EXPECT_EQ(messenger()->text(), u"Übernehmen geht nicht: „Förderkurs“ hat kein Schuljahr in der Form 2026/2027."_s);
    EXPECT_FALSE(item(u"yearPlanImportPage"_s));
}

TEST_F(YearPlanImportTest, CarryOverWithoutAnotherPlanSaysSoAndTheGuideFitsANarrowWindow) {
    open(u"k4"_s, {480, 800}, u"dark"_s);
    // Removes the other class's topics and every test and date. What is left of plans belongs to
    // 4a, the target, which is not offered as its own source.
    job([](sql::Session& s) {
        s.exec(u"DELETE FROM jahresplan_themen WHERE klasse_id = 'k34'"_s);
        s.exec(u"DELETE FROM jahresplan_termine"_s);
    });
    chooseEntry(u"carryOver"_s);
    ASSERT_TRUE(popup(u"yearPlanCarrySource"_s));
    QTest::qWait(300);
    EXPECT_TRUE(item(u"yearPlanCarryEmpty"_s)->isVisible());
    app->shot(u"yearplan-carry-over-empty-dark"_s);
    click(u"yearPlanCarryCancel"_s);
    EXPECT_TRUE(gone(u"yearPlanCarrySource"_s));

    chooseEntry(u"prompt"_s);
    ASSERT_TRUE(popup(u"yearPlanAiGuide"_s));
    QTest::qWait(300);
    expectOneReadableFill(app->shot(u"yearplan-ai-guide-narrow-dark"_s), item(u"yearPlanAiImport"_s));
    {
        // Under the pointer too: the hover shade covers the whole button.
        QQuickItem* button = item(u"yearPlanAiImport"_s);
        // The middle of the button in scene coordinates, which are the window's coordinates that
        // mouseMove() expects.
        QTest::mouseMove(app->window(), button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
        // Lets a change of shade under the pointer come to rest before the picture is taken.
        QTest::qWait(400);
        expectOneReadableFill(app->shot(u"yearplan-ai-guide-narrow-dark-hover"_s), button);
    }
    for (const QString& name : {u"yearPlanAiImport"_s, u"yearPlanAiCopy"_s, u"yearPlanAiStep4"_s}) {
        QQuickItem* it = item(name);
        ASSERT_TRUE(it) << name.toStdString();
        const QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
        // The window is 480 wide; the extra half point allows for positions that layouts put on
        // fractions.
        EXPECT_LE(r.right(), 480.5) << name.toStdString();
        EXPECT_GE(r.left(), 0) << name.toStdString();
    }
    click(u"yearPlanAiClose"_s);
    EXPECT_TRUE(gone(u"yearPlanAiGuide"_s));
    EXPECT_FALSE(item(u"yearPlanImportPage"_s)) << "closing the guide opens nothing";
}

TEST_F(YearPlanImportTest, ThePromptListsTheShownSubjectsWithTheirLernbereiche) {
    open(u"k34"_s);
    job([](sql::Session& s) {
        // Three ways out of the list: Musik is hidden for the 3/4, Deutsch and Sachunterricht are
        // hidden for the 4a, and Mathematik of grade 4 is deleted for both.
        s.exec(u"UPDATE klassen SET jahresplan_ohne_faecher = 'mu3' WHERE id = 'k34'"_s);
        s.exec(u"UPDATE klassen SET jahresplan_ohne_faecher = 'de,su' WHERE id = 'k4'"_s);
        s.exec(u"UPDATE faecher SET deleted_at = '2025-09-02T10:00:00.000Z' WHERE id = 'ma4'"_s);
    });
    // Works on its own copy of the class. The hidden subjects are set on that copy to the same
    // value as in the database, since the row handed over is built here and not read from there.
    const auto prompt = [&](KlasseRow k, const char* hidden) {
        k.jahresplanOhneFaecher = QString::fromUtf8(hidden);
        return await(yearPlanImport::yearPlanPromptFor(c(), k));
    };
    const QString k34 = prompt(importClass(u"k34"_s, u"3/4"_s, u"2025/2026"_s), "mu3");
    EXPECT_TRUE(k34.contains(u"- Mathematik (Lernbereiche: 1 Zahlen und Operationen; 2 Raum und Form; 3 Größen und Messen)\n"_s));
    EXPECT_TRUE(k34.contains(u"- Deutsch\n"_s)) << "no Lernbereiche, no list";
    EXPECT_FALSE(k34.contains(u"Musik"_s));
    EXPECT_TRUE(k34.contains(u"\"klasse\": \"3/4\",\n  \"schuljahr\": \"2025/2026\""_s));
    // Nothing left to list; a class without school year gets the clock's.
    const QString k4 = prompt(importClass(u"k4"_s, u"4a"_s, std::nullopt), "de,su");
    // With two subjects hidden and the third deleted, the template says that there are none yet
    // instead of leaving an empty list.
    EXPECT_TRUE(k4.contains(u"(noch keine angelegt)"_s));
    // The class has no year of its own; the clock stands in October 2025, which falls in
    // 2025/2026.
    EXPECT_TRUE(k4.contains(u"\"schuljahr\": \"2025/2026\""_s));
}

TEST_F(YearPlanImportTest, TheGuideCopiesTheTemplateAndImportsTheAnswer) {
    LocalHttpServer server;
    open(u"k34"_s);
    chooseEntry(u"prompt"_s);
    ASSERT_TRUE(popup(u"yearPlanAiGuide"_s));
    QTest::qWait(300);
    EXPECT_EQ(text(u"yearPlanAiStep1"_s),
              u"Kopiere die Vorlage. Sie beschreibt das Format und nennt die Fächer und Lernbereiche der 3/4."_s);
    EXPECT_EQ(text(u"yearPlanAiCopy"_s), u"Vorlage kopieren"_s);
    expectOneReadableFill(app->shot(u"yearplan-ai-guide"_s), item(u"yearPlanAiImport"_s));
    auto* guide = modelOf<AiGuideModel>(u"yearPlanAiGuide"_s);
    ASSERT_TRUE(guide);
    // Emptied first, so that the template found afterwards must come from this press.
    QGuiApplication::clipboard()->clear();
    click(u"yearPlanAiCopy"_s);
    ASSERT_TRUE(processEventsUntil([&] { return guide->copied(); }));
    EXPECT_EQ(text(u"yearPlanAiCopy"_s), u"Kopiert"_s);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(u"- Musik\n"_s));
    QTest::qWait(200);
    app->shot(u"yearplan-ai-guide-copied"_s);

    // "Kopiert" copies again, with the subjects as they are now.
    job([](sql::Session& s) { s.exec(u"UPDATE faecher SET title = 'Musik und Tanz' WHERE id = 'mu3'"_s); });
    // copied() is already true from the first press and cannot show that the second one is done;
    // the signal can. The spy is set up before the press so as not to miss it.
    QSignalSpy settled(guide, &AiGuideModel::settled);
    click(u"yearPlanAiCopy"_s);
    ASSERT_TRUE(processEventsUntil([&] { return settled.count() > 0; }));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(u"- Musik und Tanz\n"_s));

    // The assistant's answer on the clipboard, in prose: the import page opens in its review.
    QGuiApplication::clipboard()->setText(
        chatAnswer(u"3/4"_s, u"2025/2026"_s, u"{\"fach\": \"Deutsch\", \"titel\": \"Gedichte\", \"von\": 47}"_s));
    // The button takes the answer from the clipboard itself; there is no text to paste and no
    // check to press.
    click(u"yearPlanAiImport"_s);
    YearPlanImportModel* m = page();
    ASSERT_TRUE(m);
    reviewed(m);
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 0 Termine"_s);
    EXPECT_TRUE(server.requests.isEmpty()) << "no service is asked";
}

TEST_F(YearPlanImportTest, ThePageFitsNarrowAndDarkWindows) {
    open(u"k34"_s, {480, 800}, u"dark"_s);
    YearPlanImportModel* m = openImport();
    ASSERT_TRUE(m);
    setField(u"kein Plan"_s);
    click(u"yearPlanImportCheck"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !m->error().isEmpty(); }));
    QTest::qWait(200);
    app->shot(u"yearplan-import-input-error-narrow-dark"_s);
    // Chosen so that everything measured below exists: another class and year give two notes, the
    // long subject name fills row 1, and the summer topic and the untitled test give problem
    // lines.
    setField(chatAnswer(u"4c"_s, u"2024/2025"_s,
                    u"{\"fach\": \"Deutsch\", \"titel\": \"Gedichte\", \"von\": 47},"
                    u"{\"fach\": \"Bildende Kunst und Gestaltung im Jahrgang\", \"titel\": \"Farben\", \"von\": 41},"
                    u"{\"fach\": \"Deutsch\", \"titel\": \"Sommer\", \"von\": 32}"_s,
                    u"{\"fach\": \"Deutsch\", \"woche\": 44}"_s));
    click(u"yearPlanImportCheck"_s);
    reviewed(m);
    app->shot(u"yearplan-import-review-narrow-dark"_s);
    // Nothing reaches past the window's right edge.
    for (const QString& name : {u"yearPlanImportSubject1"_s, u"yearPlanImportApply"_s, u"yearPlanImportProblem0"_s,
                                u"yearPlanImportNote1"_s}) {
        QQuickItem* it = item(name);
        ASSERT_TRUE(it) << name.toStdString();
        const QRectF r = it->mapRectToScene(QRectF(0, 0, it->width(), it->height()));
        // Half a point of tolerance on a window 480 wide, as for the guide.
        EXPECT_LE(r.right(), 480.5) << name.toStdString();
        EXPECT_GE(r.left(), 0) << name.toStdString();
    }
}

TEST_F(YearPlanImportTest, AFailedReadIsSaidInGermanWhereThePressWasMade) {
    enum Where { underTheField, onTheReview, inASnackBar };
    // Renaming a column keeps the rows but makes each query that names it fail, which gives a real
    // database error at the read in question.
    const auto breakWith = [this](const char* sql) { job([sql](sql::Session& s) { s.exec(QString::fromUtf8(sql)); }); };
    // Names a Lernbereich, so that choosing Mathematik of grade 3 has to look one up, which is the
    // read that the second case breaks.
    const QString plan = chatAnswer(u"3/4"_s, u"2025/2026"_s,
                                    u"{\"fach\": \"Mathematik\", \"titel\": \"Längen\", \"von\": 47, \"lernbereich\": \"3 Größen und Messen\"}"_s);
    struct Case {
        const char* what;
        std::function<void()> setUp;  // leaves the read that the press starts broken
        std::function<void()> press;
        QString message;  // followed by the reason in German
        QString reason;
        QString column;  // the broken column: the technical text names it, the teacher never reads it
        Where where;
        std::function<void()> after;  // nothing left waiting, nothing opened
    } cases[] = {
        {"checking a text", [&] { breakWith("ALTER TABLE faecher RENAME COLUMN title TO weg"); },
         [&] {
             // An ASSERT in these lambdas leaves just the lambda; the loop then fails at its wait
             // for the message.
             ASSERT_TRUE(openImport());
             setField(plan);
             click(u"yearPlanImportCheck"_s);
         },
         u"Die Fächer der Klasse ließen sich nicht lesen: "_s, u"Die Datenbank meldet einen unerwarteten Fehler."_s, u"title"_s, underTheField,
         [&] {
             EXPECT_FALSE(page()->reviewing());
             EXPECT_TRUE(enabled(u"yearPlanImportCheck"_s));
         }},
        {"a new subject choice",
         [&] {
             YearPlanImportModel* m = openImport();
             ASSERT_TRUE(m);
             setField(plan);
             click(u"yearPlanImportCheck"_s);
             reviewed(m);
             // Broken only after the review stands, so the first preparation succeeds and the
             // failing read is the one started by the new choice.
             breakWith("ALTER TABLE lernbereiche RENAME COLUMN title TO weg");
         },
         [&] { page()->setChoice(0, 3); },  // Mathematik -> Mathematik 3, whose Lernbereiche are looked up
         u"Die Einträge ließen sich nicht vorbereiten: "_s, u"Gespeicherte Daten lassen sich nicht lesen."_s, u"title"_s, onTheReview,
         [&] {
             EXPECT_FALSE(page()->preparing());
             EXPECT_FALSE(AppHarness::shown(item(u"yearPlanImportProgress"_s))) << "the progress bar goes";
             EXPECT_FALSE(enabled(u"yearPlanImportApply"_s));
         }},
        {"the classes to carry from", [&] { breakWith("ALTER TABLE jahresplan_termine RENAME COLUMN deleted_at TO weg"); },
         [&] { chooseEntry(u"carryOver"_s); }, u"Die Jahrespläne ließen sich nicht lesen: "_s, u"Die Datenbank meldet einen unerwarteten Fehler."_s, u"deleted_at"_s,
         inASnackBar,
         [&] { EXPECT_FALSE(opened(u"yearPlanCarrySource"_s)); }},
        {"the carried plan",
         [&] {
             oldPlan();
             QTest::qWait(300);  // the page has read the new row before the subjects break
             breakWith("ALTER TABLE faecher RENAME COLUMN title TO weg");
         },
         [&] {
             chooseEntry(u"carryOver"_s);
             ASSERT_TRUE(popup(u"yearPlanCarrySource"_s));
             QTest::qWait(300);
             click(u"carrySource:kold"_s);
         },
         u"Der Jahresplan ließ sich nicht übernehmen: "_s, u"Gespeicherte Daten lassen sich nicht lesen."_s, u"title"_s, inASnackBar,
         [&] { EXPECT_FALSE(opened(u"yearPlanImportPage"_s)); }},
        {"copying the template", [&] { breakWith("ALTER TABLE faecher RENAME COLUMN title TO weg"); },
         [&] {
             // The guide opens without trouble; the subjects are read when the template is copied,
             // and that is where the failure shows.
             chooseEntry(u"prompt"_s);
             ASSERT_TRUE(popup(u"yearPlanAiGuide"_s));
             QTest::qWait(300);
             click(u"yearPlanAiCopy"_s);
         },
         u"Die Vorlage ließ sich nicht kopieren: "_s, u"Die Datenbank meldet einen unerwarteten Fehler."_s, u"title"_s, inASnackBar,
         [&] {
             EXPECT_FALSE(modelOf<AiGuideModel>(u"yearPlanAiGuide"_s)->copied());
             EXPECT_EQ(text(u"yearPlanAiCopy"_s), u"Vorlage kopieren"_s);
             EXPECT_TRUE(enabled(u"yearPlanAiCopy"_s)) << "it can be tried again";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages the tables, so the next one needs a new database. On the first round
        // no app is running yet and there is nothing to replace.
        if (app) freshDatabase();
        open(u"k34"_s);
        c.setUp();
        c.press();
        // Reads the one place where this case's message belongs. The two error labels count only
        // while shown, so a text left in a hidden label is not taken for an answer, and a message
        // in the wrong place ends in the timeout.
        const auto said = [&] {
            switch (c.where) {
            case underTheField: return AppHarness::shown(item(u"yearPlanImportError"_s)) ? text(u"yearPlanImportError"_s) : QString();
            case onTheReview:
                return AppHarness::shown(item(u"yearPlanImportReviewError"_s)) ? text(u"yearPlanImportReviewError"_s) : QString();
            case inASnackBar: return messenger()->text();
            }
            return QString();
        };
        // Waits for the beginning of the message; the whole text is compared next, so a wrong
        // reason shows up as a difference between two texts and not as a timeout.
        ASSERT_TRUE(processEventsUntil([&] { return said().startsWith(c.message); }, 30000)) << said().toStdString();
        EXPECT_EQ(said(), c.message + c.reason);
        EXPECT_FALSE(said().contains(c.column)) << said().toStdString();
        if (c.where == inASnackBar) {
            EXPECT_EQ(messenger()->durationMs(), 4000);
        }
        c.after();
    }
}

TEST_F(YearPlanImportTest, APressWhileTheSettingsStillLoadWaitsForThem) {
    // The settings as the app reads them, held back while `stalled`.
    bool stalled = false;
    // Set before open(), which copies the overrides. The flag is captured by reference, so
    // changing it takes effect the next time the provider is built; while it is set, the provider
    // reports loading and does not listen to the repository.
    overrides = {settingsProvider.overrideWith([&stalled](state::Ref& ref) {
        if (stalled) return AsyncValue<EinstellungenRow>::loading();
        const auto repository = ref.watch(settingsRepositoryProvider);
        return repo::liveStream<EinstellungenRow>(
            ref, [repository](auto onData, auto onError) { return repository->watch(std::move(onData), std::move(onError)); },
            repo::StreamErrors::endStream, repository->ensureExists());
    })};
    open(u"k34"_s);
    oldPlan();
    // Berlin has its autumn holidays in KW 43 and 44, Bayern in KW 45: a default in place of the row shows.
    job([](sql::Session& s) { s.exec(u"UPDATE einstellungen SET bundesland = 'Berlin'"_s); });
    // Berlin must have reached the provider before the first stall, so that the tests below start
    // from the changed row.
    ASSERT_TRUE(processEventsUntil([&] {
        const auto v = c().read(settingsProvider);
        return v.hasValue() && v.value().bundesland == u"Berlin"_s;
    }));
    // The flag has to change before the provider is invalidated, because the rebuild reads it. The
    // check runs only when stalling: after a release the value comes later, when the repository
    // delivers it.
    const auto stall = [&](bool on) {
        stalled = on;
        c().invalidate(settingsProvider);
        if (on) {
            ASSERT_FALSE(c().read(settingsProvider).hasValue());
        }
    };

    // Carry-over: nothing opens and nothing is said until the settings are there; then the review opens.
    stall(true);
    chooseEntry(u"carryOver"_s);
    ASSERT_TRUE(popup(u"yearPlanCarrySource"_s));
    QTest::qWait(300);
    click(u"carrySource:kold"_s);
    // Half a second in which a page or a message could wrongly appear; the two checks below are
    // worth little without it.
    QTest::qWait(500);
    EXPECT_FALSE(opened(u"yearPlanImportPage"_s));
    EXPECT_EQ(messenger()->text(), QString());
    // No second press on the source: the first one, still waiting, has to carry on by itself.
    stall(false);
    YearPlanImportModel* m = page();
    ASSERT_TRUE(m);
    reviewed(m);
    EXPECT_EQ(text(u"yearPlanImportTitle"_s), u"Übernehmen aus 4b (2024/2025)"_s);
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 0 Termine"_s);
    click(u"yearPlanImportClose"_s);
    ASSERT_TRUE(gone(u"yearPlanImportPage"_s));

    // Import: the checked text waits in its preparation, without an error, and is placed by the row's state.
    m = openImport();
    ASSERT_TRUE(m);
    setField(chatAnswer(u"3/4"_s, u"2025/2026"_s, u"{\"fach\": \"Deutsch\", \"titel\": \"Laternen\", \"von\": 45}"_s));
    // Held back after the page is open and before the check, so that the preparation is what meets
    // the missing settings.
    stall(true);
    click(u"yearPlanImportCheck"_s);
    QTest::qWait(500);
    // The review is open and still preparing: waiting for settings looks like slow work, not like
    // a failure.
    EXPECT_TRUE(m->reviewing());
    EXPECT_TRUE(m->preparing());
    EXPECT_FALSE(enabled(u"yearPlanImportApply"_s));
    EXPECT_EQ(m->error(), QString());
    EXPECT_EQ(m->reviewError(), QString());
    stall(false);
    reviewed(m);
    EXPECT_EQ(m->summary(), u"1 Thema, 0 Proben und 0 Termine"_s);
    // Week 45 is a school week in Berlin and a holiday in Bayern. A preparation that had gone
    // ahead with Bayern would list the topic as a problem instead of placing it.
    EXPECT_TRUE(problems(m).isEmpty()) << problems(m).join(u" / "_s).toStdString();
    EXPECT_TRUE(enabled(u"yearPlanImportApply"_s));
    EXPECT_EQ(messenger()->text(), QString());
}
