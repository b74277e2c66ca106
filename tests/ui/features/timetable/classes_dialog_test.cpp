/*
 * Checks a school year's class dialog in two steps: first the text functions that format and parse
 * grade levels and word the delete question, then the dialog itself, driven by keys and clicks
 * over a temporary database. The fixture's provider container holds the database and a stepping
 * clock, and both the QML window and the repositories use it, so a test can seed rows, act in the
 * window and read the result back. Seeding comes before open(), and actions that write run inside
 * waitForLoadAfter(), so the model has reloaded before it is inspected.
 */
#include "../../core/components/qml_harness.h"
#include "await.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "data/services/database/database_provider.h"
#include "temp_dir.h"
#include "ui/features/timetable/view_models/classes_dialog_model.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ClassesDialogTexts, StufenLinesFollowingAndQuestions) {
    struct StufenCase {
        QList<int> stufen;
        QString line;
    };
    for (const auto& c : {StufenCase{{}, u"ohne Klasse"_s}, StufenCase{{4}, u"Klasse 4"_s},
                          StufenCase{{3, 4}, u"Stufen 3, 4"_s}})
        EXPECT_EQ(classesDialog::stufenLine(c.stufen), c.line);

    struct FieldCase {
        QString text;
        QString followed;
        QList<int> stored;
    };
    // followedStufen gives the text for the level field, stufenOfField the list to store, both
    // from the same input. A number is read whole, so 14 yields no level rather than 1 and 4; "4,
    // 3, 4" comes out sorted and without the duplicate.
    for (const auto& c : {FieldCase{u"4a"_s, u"4"_s, {4}}, FieldCase{u"3/4b"_s, u"3, 4"_s, {3, 4}},
                          FieldCase{u"14"_s, u""_s, {}}, FieldCase{u"Chor"_s, u""_s, {}},
                          FieldCase{u"4, 3, 4"_s, u"3, 4"_s, {3, 4}}}) {
        EXPECT_EQ(classesDialog::followedStufen(c.text), c.followed) << c.text.toStdString();
        EXPECT_EQ(classesDialog::stufenOfField(c.text), c.stored) << c.text.toStdString();
    }

    EXPECT_EQ(classesDialog::deleteQuestion(u"4a"_s, 0),
              u"„4a“ löschen? Wochen, die darauf zugreifen, bleiben unverändert."_s);
    EXPECT_EQ(classesDialog::deleteQuestion(u"4a"_s, 1), u"4a löschen? Mit der Klasse geht ihr Jahresplan: 1 Eintrag."_s);
    EXPECT_EQ(classesDialog::deleteQuestion(u"4a"_s, 12),
              u"4a löschen? Mit der Klasse geht ihr Jahresplan: 12 Einträge."_s);
    EXPECT_EQ(classesDialog::shownTitle({}), u"–"_s);
}

namespace {

// open() looks up the item named "page" and hands it to showClassesDialog, so the object name here
// and the lookup there must stay the same.
const QByteArray kPage = R"(
import QtQuick
import Mirvo

Window {
    width: 900
    height: 700
    visible: true
    property bool dark: false
    Rectangle {
        objectName: "page"
        anchors.fill: parent
        AppTheme.data: dark ? AppTheme.dark() : AppTheme.light()
        color: AppTheme.colors.surface
    }
}
)";

// The dialog over a temporary database on Wednesday 8 October 2025.
class ClassesDialog : public ::testing::Test {
protected:
    // Declaration order matters: members are destroyed in reverse, so the harness goes first, then
    // the container it holds a pointer to, then the directory with the database file.
    TempDir dir;
    state::ProviderContainer container{{databaseProviderOverride(dir.file(u"test.sqlite"_s)),
                                        // A millisecond later at every read: undo finds rows by their stamp.
                                        clockProvider.overrideWithValue([n = std::make_shared<qint64>(0)] {
                                            // The counter sits behind a shared pointer so that
                                            // copies of this lambda go on counting together; with
                                            // separate counters, copies would hand out equal
                                            // stamps. The first read gives 9:00:00.001, the second
                                            // 9:00:00.002.
                                            return DateTime::fromMicrosecondsSinceEpoch(
                                                DateTime::local(2025, 10, 8, 9).microsecondsSinceEpoch() + 1000 * ++*n);
                                        })}};
    std::unique_ptr<QmlHarness> h;

    void SetUp() override {
        h = std::make_unique<QmlHarness>(kPage, &container);
        ASSERT_TRUE(h->ok());
    }
    // Open dialogs go before the window does.
    void TearDown() override {
        // The form can lie on top of the list, so one Escape may not be enough. The limit of three
        // keeps a popup that ignores the key from hanging the run.
        for (int i = 0; i < 3 && h && (h->findPopup(u"classForm"_s) || h->findPopup(u"classesDialog"_s)); ++i) {
            QTest::keyClick(h->window(), Qt::Key_Escape);
            QTest::qWait(400);
        }
    }
    ContentRepository& content() { return *container.read(contentRepositoryProvider); }
    YearPlanRepository& plans() { return *container.read(yearPlanRepositoryProvider); }
    // Writes through the repository, past the dialog, and blocks until the new id is there.
    QString addClass(const QString& title, QList<int> stufen, const QString& year = u"2025/2026"_s) {
        return await(content().add(ContentLevel::klasse, title, {.schuljahr = year, .stufen = stufen}));
    }
    void addEntries(const QString& klasseId, int count) {
        for (int i = 0; i < count; ++i)
            await(plans().addDate({.klasseId = klasseId, .title = u"Termin %1"_s.arg(i),
                                   .week = DateTime::utcMidnight(2025, 10, 6)}));
    }
    QList<KlasseRow> liveClasses() {
        return await(content().klassen(u"2025/2026"_s));
    }
    // Selects by id alone, with no condition on deletion, so it also finds a removed class, whose
    // row stays in the table with deletedAt set.
    std::optional<KlasseRow> classRow(const QString& id) {
        auto db = container.read(databaseProvider);
        return await(db->run([db, id](sql::Session& s) -> std::optional<KlasseRow> {
            const auto rows = s.selectRows(db->klassen(), u"WHERE id = ?"_s, {id});
            if (rows.empty()) return std::nullopt;
            return rows.front();
        }));
    }

    // Returns once the close button is there; the future finishes later, when the dialog closes.
    // The wait is checked with EXPECT because ASSERT cannot be used in a function that returns a
    // value.
    QFuture<void> open(std::optional<QString> year = u"2025/2026"_s) {
        auto done = showClassesDialog(h->find(u"page"_s), container, year);
        EXPECT_TRUE(waitFor(*h, u"classesClose"_s));
        settle();
        return done;
    }
    // Looks the model up anew at each call, so no test holds on to the model of a closed dialog;
    // null while none is open.
    ClassesDialogModel* model() const {
        return h->findPopup(u"classesDialog"_s)
                   ? h->findPopup(u"classesDialog"_s)->findChild<ClassesDialogModel*>(u"classesDialogModel"_s)
                   : nullptr;
    }
    void settle() {
        QTest::qWait(350);
        drainEvents();
    }
    void click(const QString& name) {
        auto* item = waitFor(*h, name);
        ASSERT_TRUE(item) << name.toStdString();
        // The item's centre is converted to scene coordinates, which the window's mouse events
        // use. If the ASSERT above fails, it leaves just this helper and the test goes on.
        QTest::mouseClick(h->window(), Qt::LeftButton, {},
                          item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }
    // Runs `action` and waits for the load the dialog finishes after it. The spy listens from before the
    // action: a quick write is read back within the events the action's own key or click processes.
    void waitForLoadAfter(const std::function<void()>& action) {
        auto* m = model();
        ASSERT_TRUE(m);
        QSignalSpy settled(m, &ClassesDialogModel::settled);
        action();
        // wait() reacts to a signal that arrives during the call, so one caught while the action
        // ran has to be checked first. An action that causes no load fails here after five
        // seconds, so cancelling must not go through this helper.
        ASSERT_TRUE(!settled.isEmpty() || settled.wait(5000));
        settle();
    }
    QStringList shownTitles() {
        QStringList out;
        for (const auto& row : model()->rows()) out << row.toMap().value(u"title"_s).toString();
        return out;
    }
    QString field(const QString& name) { return waitFor(*h, name)->property("text").toString(); }
    // Typing adds to the field's text and does not replace it: three blanks followed by "14"
    // become "   14".
    void type(const QString& name, const QString& text) {
        auto* f = waitFor(*h, name);
        ASSERT_TRUE(f);
        f->forceActiveFocus();
        typeText(h->window(), text);
    }
};

}  // namespace

TEST_F(ClassesDialog, ListsTheYearsClassesWithTheirLevels) {
    addClass(u"4a"_s, {4});
    addClass(u"3/4"_s, {3, 4});
    addClass(u""_s, {});
    addClass(u"2b"_s, {2}, u"2024/2025"_s);
    auto done = open();
    ASSERT_TRUE(model());
    EXPECT_EQ(model()->title(), u"Klassen 2025/2026"_s);
    // The order is that of adding; the alphabet would put 3/4 first. 2b is missing because it
    // belongs to the other year.
    EXPECT_EQ(shownTitles(), (QStringList{u"4a"_s, u"3/4"_s, u"–"_s}));
    QStringList details;
    for (const auto& row : model()->rows()) details << row.toMap().value(u"detail"_s).toString();
    EXPECT_EQ(details, (QStringList{u"Klasse 4"_s, u"Stufen 3, 4"_s, u"ohne Klasse"_s}));
    h->shot(u"classes-dialog-2025"_s);
    click(u"classesClose"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.isFinished(); }, 2000));

    // No year given: the clock's school year; another year lists its own classes.
    open(std::nullopt);
    EXPECT_EQ(model()->title(), u"Klassen 2025/2026"_s);
    click(u"classesClose"_s);
    settle();
    open(u"2024/2025"_s);
    EXPECT_EQ(shownTitles(), QStringList{u"2b"_s});
    h->shot(u"classes-dialog-2024"_s);
    click(u"classesClose"_s);
    settle();
    open(u"2030/2031"_s);
    EXPECT_TRUE(waitFor(*h, u"classesEmpty"_s)->isVisible());
    h->shot(u"classes-dialog-empty"_s);
}

TEST_F(ClassesDialog, AddingFollowsTheNameUntilTheLevelsAreTyped) {
    open();
    // Levels follow the name: "3/4b" gets 3 and 4.
    click(u"classesAdd"_s);
    ASSERT_TRUE(waitUntil([&] { return h->find(u"classForm"_s) || h->findPopup(u"classForm"_s); }));
    settle();
    typeText(h->window(), u"3/4b"_s);  // the name field has the focus
    EXPECT_EQ(field(u"classFormStufen"_s), u"3, 4"_s);
    h->shot(u"classes-form-following"_s);
    waitForLoadAfter([&] { QTest::keyClick(h->window(), Qt::Key_Return); });
    ASSERT_EQ(liveClasses().size(), 1);
    EXPECT_EQ(liveClasses()[0].title, u"3/4b"_s);
    // The row holds "3,4" without the blank that the field shows.
    EXPECT_EQ(liveClasses()[0].stufen, u"3,4"_s);
    EXPECT_EQ(liveClasses()[0].schuljahr, u"2025/2026"_s);

    // Levels typed first are kept; Enter in the level field submits.
    click(u"classesAdd"_s);
    settle();
    type(u"classFormStufen"_s, u"2"_s);
    type(u"classFormName"_s, u"4c"_s);
    // Following the name 4c would have put 4 here.
    EXPECT_EQ(field(u"classFormStufen"_s), u"2"_s);
    waitFor(*h, u"classFormStufen"_s)->forceActiveFocus();
    waitForLoadAfter([&] { QTest::keyClick(h->window(), Qt::Key_Return); });
    ASSERT_EQ(liveClasses().size(), 2);
    EXPECT_EQ(liveClasses()[1].stufen, u"2"_s);

    // An empty name keeps the form open; a stray click beside it keeps the typed text; "14" is no level.
    click(u"classesAdd"_s);
    settle();
    typeText(h->window(), u"   "_s);
    // Blanks count as an empty name, so nothing is written and there is no load to wait for.
    click(u"classFormSubmit"_s);
    settle();
    ASSERT_TRUE(h->findPopup(u"classForm"_s));
    type(u"classFormName"_s, u"14"_s);
    QTest::mouseClick(h->window(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    ASSERT_TRUE(h->findPopup(u"classForm"_s));
    EXPECT_EQ(field(u"classFormName"_s), u"   14"_s);
    waitForLoadAfter([&] { click(u"classFormSubmit"_s); });
    ASSERT_EQ(liveClasses().size(), 3);
    // The leading blanks still shown in the field are trimmed on saving.
    EXPECT_EQ(liveClasses()[2].title, u"14"_s);
    EXPECT_EQ(liveClasses()[2].stufen, u""_s);
    EXPECT_EQ(shownTitles(), (QStringList{u"3/4b"_s, u"4c"_s, u"14"_s}));

    // "Abbrechen" closes without a write.
    click(u"classesAdd"_s);
    settle();
    typeText(h->window(), u"5a"_s);
    click(u"classFormCancel"_s);
    settle();
    EXPECT_FALSE(h->findPopup(u"classForm"_s));
    EXPECT_EQ(liveClasses().size(), 3);
}

TEST_F(ClassesDialog, EditingRenamesAndKeepsTheLevels) {
    const QString id = addClass(u"3/4"_s, {3, 4});
    open();
    click(u"classRow:"_s + id);
    settle();
    EXPECT_EQ(field(u"classFormName"_s), u"3/4"_s);
    EXPECT_EQ(field(u"classFormStufen"_s), u"3, 4"_s);
    typeText(h->window(), u"a"_s);
    EXPECT_EQ(field(u"classFormStufen"_s), u"3, 4"_s);  // editing never follows
    waitForLoadAfter([&] { click(u"classFormSubmit"_s); });
    EXPECT_EQ(liveClasses()[0].title, u"3/4a"_s);
    EXPECT_EQ(liveClasses()[0].stufen, u"3,4"_s);
}

TEST_F(ClassesDialog, DeletingAsksByEntriesAndUndoesTheLastRemoval) {
    struct Case {
        QString title;
        int entries;
        QString question;
    };
    const QList<Case> cases{
        {u"1a"_s, 0, u"„1a“ löschen? Wochen, die darauf zugreifen, bleiben unverändert."_s},
        {u"2a"_s, 1, u"2a löschen? Mit der Klasse geht ihr Jahresplan: 1 Eintrag."_s},
        {u"4a"_s, 12, u"4a löschen? Mit der Klasse geht ihr Jahresplan: 12 Einträge."_s},
    };
    QStringList ids;
    // ids runs parallel to cases, so ids[2] is 4a with its 12 entries.
    for (const auto& c : cases) {
        ids << addClass(c.title, {4});
        addEntries(ids.last(), c.entries);
    }
    // One entry of 4a was removed before: the undo must not bring it back.
    const QString earlier = await(plans().addDate({.klasseId = ids[2], .title = u"alt"_s,
                                                   .week = DateTime::utcMidnight(2025, 10, 13)}));
    // 4a now has had 13 entries, one of them removed, so both the question and the undo must come
    // to 12.
    await(plans().removeDate(earlier));
    open();
    for (int i = 0; i < cases.size(); ++i) {
        click(u"classDelete:"_s + ids[i]);
        ASSERT_TRUE(waitFor(*h, u"confirmationText"_s, 5000));
        settle();
        EXPECT_EQ(field(u"confirmationText"_s), cases[i].question);
        if (i == 2) h->shot(u"classes-delete-question"_s);
        const auto answer = [&] { click(i == 0 ? u"confirmationCancel"_s : u"confirmationConfirm"_s); };
        // Cancelling, the case of 1a at index 0, writes nothing and so brings no load.
        if (i > 0) {
            waitForLoadAfter(answer);
        } else {
            answer();
        }
        settle();
    }
    // 1a stayed; 2a and then 4a went; the strip names only the last removal.
    EXPECT_EQ(shownTitles(), QStringList{u"1a"_s});
    EXPECT_EQ(model()->undoText(), u"4a gelöscht"_s);
    h->shot(u"classes-undo-strip"_s);
    EXPECT_EQ(await(plans().countEntries(ids[2])), 0);
    waitForLoadAfter([&] { click(u"classesUndo"_s); });
    EXPECT_EQ(shownTitles(), (QStringList{u"1a"_s, u"4a"_s}));
    EXPECT_EQ(await(plans().countEntries(ids[2])), 12);
    EXPECT_TRUE(model()->undoText().isEmpty());
    EXPECT_TRUE(classRow(ids[1])->deletedAt.has_value());  // the earlier removal stays
}
