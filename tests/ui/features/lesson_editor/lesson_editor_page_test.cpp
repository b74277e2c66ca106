#include "../../core/app_page_test.h"
#include "data/repositories/lesson_repository.h"
#include "data/repositories/link_repository.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "ui/core/components/fly_out.h"
#include "ui/core/rich_text/rich_text_bridge.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/features/lesson_editor/view_models/lesson_detail_model.h"
#include "ui/features/lesson_editor/view_models/lesson_editor_texts.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>
#include <QGuiApplication>
#include <QMimeData>
#include <QQuickTextDocument>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kContent =
    uR"([{"insert":"Brüche "},{"insert":"erkunden","attributes":{"b":true}},{"insert":"\n"},{"insert":"Pizza teilen"},)"
    uR"({"insert":"\n","attributes":{"block":"ul"}},{"insert":"Anteile benennen","attributes":{"bg":4294960522}},)"
    uR"({"insert":"\n","attributes":{"block":"ul"}},{"insert":"Arbeitsblatt 1"},{"insert":"\n","attributes":{"block":"cl"}},)"
    uR"({"insert":"Vergleichen ","attributes":{"i":true}},{"insert":"mit Streifen","attributes":{"u":true,"bg":4294559443}},{"insert":"\n"}])"_s;

// The app over a temporary database with one library lesson, and a week entry showing it.
class LessonPage : public AppPageTest<> {
protected:
    QString entry;

    void start(QSize window = {1280, 800}, QString theme = u"light"_s) {
        AppOptions options;
        options.window = window;
        options.themeMode = theme;
        startApp(options, fixedClock(DateTime::local(2025, 2, 12, 9)));
        seed();
    }
    void seed() {
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4a"_s, t, {.title = u"4a"_s, .stufen = u"4"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5, .klassenstufe = 4}));
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s, {.title = u"Brüche"_s}));
            s.insert(StundenCompanion::insert(
                u"st1"_s, t,
                {.title = u"Brüche erkunden"_s, .sequenzId = u"seq"_s, .inhaltDelta = kContent,
                 .inhaltText = u"Brüche erkunden\nPizza teilen\nAnteile benennen\nArbeitsblatt 1\nVergleichen mit Streifen"_s,
                 .hausaufgabeText = u"AH S. 12"_s, .fachbegriffe = u"Bruch; Nenner, Zähler"_s}));
        });
        auto materials = c().read(materialRepositoryProvider);
        const ContentOwner owner{u"st1"_s, true};
        await(materials->add(u"Pizzakarton"_s, owner));
        const QString done = await(materials->add(u"Bruchstreifen aus Papier"_s, owner));
        await(materials->setDone(true, done));
        auto links = c().read(linkRepositoryProvider);
        await(links->addWeb(u"www.grundschule-mathe.de/brueche"_s, owner, u"Bruchrechnen erklärt"_s));
        await(links->addFile(u"C:\\Unterricht\\Mathe\\Arbeitsblatt Brüche.pdf"_s, owner));
        auto weeks = c().read(weekPlanRepositoryProvider);
        await(weeks->createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
        entry = await(weeks->addEntry({.position = 0, .title = {}, .weekday = 3, .wochenplanId = u"wochenplan-2025-07"_s,
                                       .fachId = u"mathe"_s, .klasseId = u"k4a"_s, .stundeId = u"st1"_s}));
    }
    void openLibrary(const QString& id = u"st1"_s) { c().read(routerProvider)->go(DetailRoute::preparedLesson(id)); }
    void openEntry() { c().read(routerProvider)->go(DetailRoute::lesson(entry)); }
    LessonDetailModel* model() const {
        auto* page = app->find(u"lessonDetailPage"_s);
        return page ? page->property("model").value<LessonDetailModel*>() : nullptr;
    }
    LessonEditorState* editor() const { return model() ? model()->editor() : nullptr; }
    bool ready() {
        const bool ok = processEventsUntil([&] {
            return model() && model()->status() == LessonDetailModel::Ready && item(u"richField:Inhalt"_s);
        });
        if (!ok)
            qWarning() << "lesson page not ready:" << c().read(routerProvider)->location() << (model() != nullptr)
                       << (model() ? int(model()->status()) : -1) << (model() ? model()->errorText() : QString())
                       << (item(u"lessonEditor"_s) != nullptr) << (item(u"page:LessonDetailPage"_s) != nullptr)
                       << (model() ? model()->lessonKey() : QString()) << (model() && model()->isLesson())
                       << await(c().read(lessonRepositoryProvider)->loadLesson(u"st1"_s)).has_value();
        return ok;
    }
    void click(const QString& name, QPointF offset = {-1, -1}) {
        QQuickItem* it = waitUntilClickable([&] { return item(name); });
        ASSERT_NE(it, nullptr) << name.toStdString();
        const QPoint at = offset.x() < 0 ? centreOf(it) : it->mapToScene(offset).toPoint();
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, at);
        drainEvents();
    }
    void type(const QString& text) {
        for (const QChar ch : text) QTest::keyClick(app->window(), ch.toLatin1());
        drainEvents();
    }
    StundeRow lesson(const QString& id = u"st1"_s) {
        return job([this, id](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->stunden(), u"WHERE id = ?"_s, {id}).front();
        });
    }
    WochenplanItemRow entryRow() {
        return job([this](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE id = ?"_s, {entry}).front();
        });
    }
    QString snack() const {
        auto* m = SnackBarController::of(app->find(u"lessonDetailPage"_s));
        return m && m->showing() ? m->text() : QString();
    }
    QTextDocument* doc(const QString& field) {
        return item(u"richField:"_s + field)->property("textDocument").value<QQuickTextDocument*>()->textDocument();
    }
    // Presses Speichern and waits for the write and the reload.
    void save() {
        click(u"lessonSave"_s);
        ASSERT_TRUE(processEventsUntil([&] { return snack() == u"Gespeichert"_s; }));
    }
};

}  // namespace

// A web link no browser opens: the snack bar says so, with the address to copy.
TEST_F(LessonPage, AWebLinkNoBrowserOpensShowsItsAddress) {
    start();
    app->launcher().noHandler = true;
    openLibrary();
    click(u"link:Bruchrechnen erklärt"_s);
    ASSERT_EQ(app->launcher().opened.size(), 1);
    EXPECT_EQ(app->launcher().opened.first(), QUrl(u"https://www.grundschule-mathe.de/brueche"_s));
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing(); }));
    EXPECT_EQ(messenger()->text(),
              u"Kein Browser hat die Seite geöffnet. Die Adresse: https://www.grundschule-mathe.de/brueche"_s);
    EXPECT_EQ(messenger()->actionLabel(), u"Adresse kopieren"_s);
    messenger()->triggerAction();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"https://www.grundschule-mathe.de/brueche"_s);
}

TEST_F(LessonPage, FormattingSavedBesideThePlainTextAndShownAgain) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    app->shot(u"lesson-wide-light"_s);
    EXPECT_FALSE(editor()->unsaved());
    EXPECT_FALSE(item(u"lessonSave"_s)->isEnabled());

    // Cursor moves and resizing mark nothing.
    click(u"richField:Inhalt"_s, {30, 10});
    QTest::keyClick(app->window(), Qt::Key_End);
    app->resize({1100, 800});
    drainEvents();
    EXPECT_FALSE(editor()->unsaved());

    // "Arbeitsblatt 1" (line 4) selected by keys, Ctrl+B, then the yellow marker of the strip.
    for (int i = 0; i < 3; ++i) QTest::keyClick(app->window(), Qt::Key_Down);
    QTest::keyClick(app->window(), Qt::Key_Home);
    QTest::keyClick(app->window(), Qt::Key_End, Qt::ShiftModifier);
    drainEvents();
    EXPECT_FALSE(editor()->unsaved());  // selecting is no edit
    QTest::keyClick(app->window(), Qt::Key_B, Qt::ControlModifier);
    click(u"tool:Gelb markieren"_s);
    EXPECT_TRUE(item(u"richField:Inhalt"_s)->hasActiveFocus());  // the strip takes no focus
    EXPECT_TRUE(editor()->unsaved());
    EXPECT_TRUE(item(u"lessonSave"_s)->isEnabled());
    app->shot(u"lesson-bold-yellow-selection"_s);

    // The reload after the save changes no fact, switch or mark: nothing shown is rebuilt.
    const int loads = model()->lessonLoads();
    int rebuilds = 0;
    for (auto changed : {&LessonEditorState::lessonChanged, &LessonEditorState::settingsChanged, &LessonEditorState::marksChanged})
        QObject::connect(editor(), changed, [&rebuilds] { ++rebuilds; });
    save();
    ASSERT_TRUE(processEventsUntil([&] { return model()->lessonLoads() > loads; }));
    EXPECT_EQ(rebuilds, 0);
    EXPECT_FALSE(editor()->unsaved());
    EXPECT_FALSE(item(u"lessonSave"_s)->isEnabled());
    const StundeRow row = lesson();
    const Json delta = Json::parse(row.inhaltDelta->toStdString());
    bool found = false;
    for (const Json& op : delta)
        found = found || (op["insert"] == "Arbeitsblatt 1" && op.contains("attributes") &&
                          op["attributes"].value("b", false) && op["attributes"].value("bg", qint64(0)) == 4294960522);
    EXPECT_TRUE(found) << row.inhaltDelta->toStdString();
    EXPECT_TRUE(row.inhaltText.contains(u"Arbeitsblatt 1"_s));

    // A reopen shows both again.
    c().read(routerProvider)->go(appRoutePath(AppRoute::lessons));
    ASSERT_TRUE(processEventsUntil([&] { return model() == nullptr; }));
    openLibrary();
    ASSERT_TRUE(ready());
    QTextCursor cursor(doc(u"Inhalt"_s));
    cursor.setPosition(50);  // inside "Arbeitsblatt 1"
    EXPECT_EQ(cursor.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(cursor.charFormat().background().color().rgba(), 0xFFFFE58A);
}

TEST_F(LessonPage, TheEditorIsBuiltWhileTheLessonLoadsAndTheDeliveryFillsIt) {
    start();
    // The settings row is there; a waiting job holds the database worker, so the lesson cannot arrive yet.
    std::optional<AsyncValue<EinstellungenRow>> settings;
    auto keep = c().listen<AsyncValue<EinstellungenRow>>(settingsProvider, [&](const auto& v) { settings = v; }, true);
    ASSERT_TRUE(processEventsUntil([&] { return settings && settings->hasValue(); }));
    std::atomic<bool> release{false};
    auto waiting = c().read(databaseProvider)->run([&release](sql::Session&) {
        while (!release) QThread::msleep(5);
    });
    openLibrary();
    const bool built = processEventsUntil([&] { return editor() && item(u"richField:Inhalt"_s); });
    release = true;
    await(waiting);
    ASSERT_TRUE(built);
    QPointer<LessonEditorState> early = editor();
    ASSERT_TRUE(ready());
    EXPECT_EQ(editor(), early.data());  // filled, not replaced
    EXPECT_FALSE(editor()->blank());
    EXPECT_TRUE(item(u"lessonEditor"_s)->isVisible());
    EXPECT_TRUE(doc(u"Inhalt"_s)->toPlainText().startsWith(u"Brüche erkunden"_s));
    EXPECT_FALSE(doc(u"Inhalt"_s)->isUndoAvailable());
    EXPECT_FALSE(editor()->unsaved());
    EXPECT_EQ(editor()->title(), u"Brüche erkunden"_s);

    // A lesson that is gone says so; the editor built for it stays hidden.
    c().read(routerProvider)->go(appRoutePath(AppRoute::lessons));
    ASSERT_TRUE(processEventsUntil([&] { return !model(); }));
    openLibrary(u"fehlt"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model() && model()->status() == LessonDetailModel::Missing; }));
    QQuickItem* text = item(u"lessonStateText"_s);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(text->property("text").toString(), u"Diese Stunde gibt es nicht mehr."_s);
    QQuickItem* view = item(u"lessonEditor"_s);
    EXPECT_TRUE(!view || !view->isVisible());
}

// The margin shows the opened lesson's marks, also for a lesson without materials (whose count never changes).
TEST_F(LessonPage, TheMarginShowsTheOpenedLessonsMarks) {
    start({800, 800});  // the narrow layout, which shows the marks
    job([](sql::Session& s) {
        s.insert(StundenCompanion::insert(u"st2"_s, DateTime::local(2024, 9, 1, 12),
                                          {.title = u"Kurz"_s, .sequenzId = u"seq"_s, .hausaufgabeText = u"Lesen"_s,
                                           .fachbegriffe = u"Zähler; Nenner"_s}));
    });
    openLibrary(u"st2"_s);
    ASSERT_TRUE(ready());
    const auto homework = [&] {
        QQuickItem* mark = item(u"mark:homework"_s);
        return mark ? mark->property("modelData").toMap() : QVariantMap();
    };
    EXPECT_TRUE(processEventsUntil([&] { return homework().value(u"filled"_s).toBool(); }, 3000)) << homework().size();
    EXPECT_EQ(homework().value(u"number"_s).toString(), u"HA"_s);
}

TEST_F(LessonPage, TitleStaysOneParagraph) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    click(u"lessonTitle"_s);
    QTest::keyClick(app->window(), Qt::Key_End);
    auto* mime = new QMimeData;
    mime->setText(u"a\r\nb"_s);
    QGuiApplication::clipboard()->setMimeData(mime);
    QTest::keyClick(app->window(), Qt::Key_V, Qt::ControlModifier);
    drainEvents();
    EXPECT_EQ(editor()->title(), u"Brüche erkundena b"_s);
    EXPECT_EQ(item(u"lessonTitle"_s)->property("text").toString(), u"Brüche erkundena b"_s);
}

TEST_F(LessonPage, FocusPlacesAndLabelsTheStrip) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    auto* strip = item(u"formatStripFloating"_s);
    ASSERT_NE(strip, nullptr);
    EXPECT_FALSE(editor()->stripShown());

    click(u"richField:Inhalt"_s, {20, 10});
    EXPECT_TRUE(editor()->stripShown());
    EXPECT_EQ(editor()->focusedLabel(), u"Inhalt"_s);
    click(u"richField:Hausaufgabe"_s, {20, 10});
    EXPECT_TRUE(editor()->stripShown());
    EXPECT_EQ(editor()->focusedLabel(), u"Hausaufgabe"_s);

    // Presses on the strip and on the menu report nothing.
    int reports = 0;
    QObject::connect(editor(), &LessonEditorState::focusChanged, [&] { ++reports; });
    click(u"tool:Fett"_s);
    QTest::mouseClick(app->window(), Qt::RightButton, {}, centreOf(item(u"richField:Hausaufgabe"_s)));
    drainEvents();
    auto* menu = item(u"richFieldMenu:selectAll"_s);
    ASSERT_NE(menu, nullptr);
    app->shot(u"lesson-context-menu"_s);
    click(u"richFieldMenu:selectAll"_s);
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(item(u"richField:Hausaufgabe"_s)->hasActiveFocus());

    // A click into the title hides the strip 150 ms later.
    click(u"lessonTitle"_s);
    QTest::qWait(100);
    EXPECT_TRUE(processEventsUntil([&] { return !editor()->stripShown(); }, 400));
}

TEST_F(LessonPage, RuledFieldGrowsByOneLinePerLine) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    auto* field = item(u"richField:Differenzierung"_s);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->height(), 56);
    click(u"richField:Differenzierung"_s, {20, 10});
    type(u"eins"_s);
    QTest::keyClick(app->window(), Qt::Key_Return);
    type(u"zwei"_s);
    drainEvents();
    EXPECT_EQ(field->height(), 56);
    QTest::keyClick(app->window(), Qt::Key_Return);
    type(u"drei"_s);
    EXPECT_TRUE(processEventsUntil([&] { return field->height() == 84; }));
    // A wrapped paragraph counts each of its lines.
    for (int i = 0; i < 12; ++i) type(u" sehr lange Zeile"_s);
    EXPECT_TRUE(processEventsUntil([&] { return int(field->height()) % 28 == 0 && field->height() >= 112; }));
}

TEST_F(LessonPage, LeavingAsksAndVerwerfenWritesNothing) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    click(u"richField:Inhalt"_s, {20, 10});
    type(u"xyz"_s);
    ASSERT_TRUE(editor()->unsaved());

    click(u"lessonBack"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
    app->shot(u"lesson-leave-question"_s);
    click(u"confirmationCancel"_s);
    EXPECT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) == nullptr; }));
    EXPECT_EQ(c().read(routerProvider)->location(), DetailRoute::preparedLesson(u"st1"_s));
    EXPECT_TRUE(doc(u"Inhalt"_s)->toPlainText().contains(u"xyz"_s));

    click(u"lessonBack"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
    click(u"confirmationConfirm"_s);
    EXPECT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == u"/stunden"_s; }));
    EXPECT_EQ(lesson().inhaltDelta, kContent);
}

// Every road out asks as the back button does: "Abbrechen" keeps page and text, "Verwerfen" goes where
// it was asked and writes nothing.
TEST_F(LessonPage, EveryRoadOutAsksFirst) {
    start();
    auto router = c().read(routerProvider);
    auto history = c().read(navigationHistoryProvider);
    const QString lessons = appRoutePath(AppRoute::lessons);
    const struct {
        const char* name;
        std::function<void()> road;
        QString after;
    } roads[] = {
        {"mouse back button", [&] { history->back(); }, lessons},
        {"branch re-selected", [&] { router->goBranch(int(AppRoute::lessons), true); }, lessons},
        {"go from another branch",
         [&] {
             router->goBranch(int(AppRoute::weekPlan), false);
             router->go(lessons);
         },
         lessons},
        {"window closed", [&] { app->window()->close(); }, {}},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.name);
        router->go(lessons);
        router->push(DetailRoute::preparedLesson(u"st1"_s));
        ASSERT_TRUE(ready());
        click(u"richField:Inhalt"_s, {20, 10});
        type(u"weg"_s);
        ASSERT_TRUE(editor()->unsaved());

        road.road();
        ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
        click(u"confirmationCancel"_s);
        ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) == nullptr; }));
        EXPECT_EQ(router->location(), DetailRoute::preparedLesson(u"st1"_s));
        EXPECT_TRUE(app->window()->isVisible());
        EXPECT_TRUE(doc(u"Inhalt"_s)->toPlainText().contains(u"weg"_s));

        road.road();
        ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
        click(u"confirmationConfirm"_s);
        if (road.after.isEmpty()) {
            EXPECT_TRUE(processEventsUntil([&] { return !app->window()->isVisible(); }));
        } else {
            EXPECT_TRUE(processEventsUntil([&] { return router->location() == road.after; }));
        }
        EXPECT_EQ(lesson().inhaltDelta, kContent);
        // A focused dialog that has faded out hands the focus to the window's content, also when a field was
        // clicked meanwhile: the next road's typing starts once it has gone.
        ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) == nullptr; }));
    }
}

TEST_F(LessonPage, NarrowBackClosesThePanelFirst) {
    start({800, 800});
    openLibrary();
    ASSERT_TRUE(ready());
    click(u"mark:homework"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"marginPanel"_s)); }));
    QTest::qWait(400);
    app->shot(u"lesson-narrow-margin"_s);
    click(u"richField:Hausaufgabe"_s, {20, 10});
    type(u"neu"_s);
    ASSERT_TRUE(editor()->unsaved());

    click(u"lessonBack"_s);
    EXPECT_FALSE(editor()->marginOpen());
    EXPECT_EQ(item(u"confirmationCancel"_s), nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return !editor()->marginShown(); }));
    click(u"lessonBack"_s);
    EXPECT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
    click(u"confirmationCancel"_s);
}

TEST_F(LessonPage, AFailedSaveKeepsTheTextAndTheButton) {
    start();
    job([](sql::Session& s) {
        s.exec(u"CREATE TRIGGER no_save BEFORE UPDATE ON stunden BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"_s);
    });
    openLibrary();
    ASSERT_TRUE(ready());
    click(u"richField:Inhalt"_s, {20, 10});
    type(u"abc"_s);
    click(u"lessonSave"_s);
    ASSERT_TRUE(processEventsUntil([&] { return snack().startsWith(u"Nicht gespeichert: "_s); }));
    EXPECT_EQ(snack(), u"Nicht gespeichert: Die Änderung passt nicht zu den gespeicherten Daten."_s);
    EXPECT_TRUE(editor()->unsaved());
    EXPECT_FALSE(editor()->busy());
    EXPECT_TRUE(item(u"lessonSave"_s)->isEnabled());
    EXPECT_TRUE(doc(u"Inhalt"_s)->toPlainText().contains(u"abc"_s));

    job([](sql::Session& s) { s.exec(u"DROP TRIGGER no_save"_s); });
    save();
    EXPECT_TRUE(lesson().inhaltText.contains(u"abc"_s));
}

TEST_F(LessonPage, EditsDuringASaveStayUnsaved) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    click(u"richField:Inhalt"_s, {20, 10});
    type(u"a"_s);
    // A job that waits holds the database worker while the save is queued behind it.
    std::atomic<bool> release{false};
    auto waiting = c().read(databaseProvider)->run([&release](sql::Session&) {
        while (!release) QThread::msleep(5);
    });
    click(u"lessonSave"_s);
    type(u"b"_s);
    release = true;
    ASSERT_TRUE(processEventsUntil([&] { return snack() == u"Gespeichert"_s; }));
    await(waiting);
    EXPECT_TRUE(editor()->unsaved());
}

TEST_F(LessonPage, SwitchesWriteOneColumnAndKeepTheEdits) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    click(u"richField:Differenzierung"_s, {20, 10});
    type(u"fuer alle"_s);
    const auto before = job([this](sql::Session& s) {
        return s.selectRows(c().read(databaseProvider)->einstellungen(), {}).front();
    });

    for (bool on : {false, true}) {
        editor()->setSwitch(2, on);  // "Differenzierung"
        ASSERT_TRUE(processEventsUntil([&] { return editor()->showDifferentiation() == on; }));
    }
    editor()->setSwitch(3, true);  // "Fachbegriffe"
    ASSERT_TRUE(processEventsUntil([&] { return editor()->showTerms(); }));
    const auto after = job([this](sql::Session& s) {
        return s.selectRows(c().read(databaseProvider)->einstellungen(), {}).front();
    });
    EXPECT_TRUE(after.zeigeFachbegriffe);
    EXPECT_EQ(after.updatedAt, before.updatedAt);
    EXPECT_TRUE(editor()->unsaved());
    EXPECT_TRUE(doc(u"Differenzierung"_s)->toPlainText().startsWith(u"fuer alle"_s));

    // Drafts survive a change of layout.
    editor()->setTermDraft(u"Kehrwert"_s);
    editor()->setMaterialDraft(u"Schere"_s);
    app->resize({800, 800});
    drainEvents();
    app->resize({1280, 800});
    drainEvents();
    EXPECT_EQ(editor()->termDraft(), u"Kehrwert"_s);
    EXPECT_EQ(editor()->materialDraft(), u"Schere"_s);
    EXPECT_TRUE(doc(u"Differenzierung"_s)->toPlainText().startsWith(u"fuer alle"_s));
    EXPECT_TRUE(editor()->fields().technicalTerms.endsWith(u", Kehrwert"_s));
}

TEST_F(LessonPage, WeekVersionsAgainstTheRows) {
    start();
    openEntry();
    ASSERT_TRUE(ready());
    EXPECT_EQ(editor()->noticeKind(), u"library-entry"_s);
    click(u"richField:Inhalt"_s, {20, 10});
    type(u"nur hier "_s);
    click(u"makeWeekVersion"_s);
    ASSERT_TRUE(processEventsUntil([&] { return editor() && editor()->noticeKind() == u"own"_s; }));
    EXPECT_EQ(lesson().inhaltDelta, kContent);  // the library lesson stays
    EXPECT_TRUE(entryRow().eigeneFassung);
    EXPECT_TRUE(entryRow().eigenerInhaltText.contains(u"nur hier "_s));
    EXPECT_FALSE(editor()->unsaved());
    app->shot(u"lesson-week-version"_s);

    // Discarding keeps the entry's own fields but shows the library lesson.
    click(u"discardWeekVersion"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return editor() && editor()->noticeKind() == u"library-entry"_s; }));
    EXPECT_FALSE(entryRow().eigeneFassung);
    EXPECT_TRUE(entryRow().eigenerInhaltText.contains(u"nur hier "_s));

    // Make it again and adopt it: the library lesson takes it and the flag clears.
    click(u"makeWeekVersion"_s);
    ASSERT_TRUE(processEventsUntil([&] { return editor() && editor()->noticeKind() == u"own"_s; }));
    click(u"adoptWeekVersion"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return editor() && editor()->noticeKind() == u"library-entry"_s; }));
    EXPECT_FALSE(entryRow().eigeneFassung);
    EXPECT_EQ(lesson().inhaltText, entryRow().eigenerInhaltText);
}

TEST_F(LessonPage, EntryActionsSaveFirstOrCloseThePage) {
    start({800, 800});
    openEntry();
    ASSERT_TRUE(ready());
    ASSERT_TRUE(editor()->hasSlot());
    // "Kopieren" with edits saves first, then says what was copied.
    click(u"richField:Inhalt"_s, {20, 10});
    type(u"x"_s);
    editor()->runEntryAction(int(lessonEditor::EntryAction::copy));
    ASSERT_TRUE(processEventsUntil([&] { return snack().endsWith(u"“ kopiert"_s); }));
    EXPECT_TRUE(lesson().inhaltText.contains(u"x"_s));
    EXPECT_FALSE(editor()->unsaved());

    // Removing with the margin panel open closes panel and page together.
    click(u"mark:homework"_s);
    ASSERT_TRUE(processEventsUntil([&] { return editor()->marginOpen(); }));
    editor()->runEntryAction(int(lessonEditor::EntryAction::remove));
    EXPECT_TRUE(processEventsUntil([&] { return c().read(routerProvider)->location() == u"/wochenplan"_s; }));
    EXPECT_TRUE(entryRow().deletedAt.has_value());
}

// The sheet's measures in both layouts, checked on the pictures: the title's size, the dark paper, the strip
// docked at the bottom (narrow) or floating over the page (wide), 16 above "Dateien & Links", and the
// placement chip's text cut inside the chip in the narrowest window.
TEST_F(LessonPage, ScreensInDarkAndNarrow) {
    start({800, 800}, u"dark"_s);
    openEntry();
    ASSERT_TRUE(ready());
    QTest::qWait(300);
    // The title's size in pixels, and that of the theme's display font for a style of `px`.
    const auto fontPx = [&] { return item(u"lessonTitle"_s)->property("font").value<QFont>().pixelSize(); };
    const auto displayPx = [&](int px) {
        QFont style;
        style.setPixelSize(px);
        return themeOf(item(u"lessonTitle"_s)).planner.display(style).pixelSize();
    };
    const auto rectOf = [](const QQuickItem* it) { return it->mapRectToScene(QRectF(0, 0, it->width(), it->height())); };
    QImage shot = app->shot(u"lesson-narrow-dark"_s);
    EXPECT_EQ(fontPx(), displayPx(32));  // the headline-large style
    const QRectF sheet = rectOf(item(u"lessonSheet"_s));
    EXPECT_LT(qGray(shot.pixel(int(sheet.center().x()), int(sheet.bottom() - 20))), 80);  // the dark paper
    click(u"richField:Inhalt"_s, {20, 10});
    QTest::qWait(300);
    shot = app->shot(u"lesson-narrow-dark-docked-strip"_s);
    const QRectF docked = rectOf(item(u"formatStripDocked"_s));
    EXPECT_EQ(docked.height(), 52);
    EXPECT_EQ(docked.bottom(), app->window()->height() - app->window()->contentItem()->property("bottomInset").toDouble());
    EXPECT_TRUE(AppHarness::shown(item(u"tool:Checkliste"_s)));

    app->resize({1280, 800});
    QTest::qWait(400);
    shot = app->shot(u"lesson-wide-dark"_s);
    EXPECT_EQ(fontPx(), displayPx(45));  // the display-medium style
    ASSERT_TRUE(editor()->stripShown());
    const QRectF strip = rectOf(item(u"formatStripCard"_s));
    EXPECT_LT(strip.bottom(), app->window()->height() - 20);
    const QColor card = themeOf(item(u"lessonSheet"_s)).planner.card();
    const QRgb inStrip = shot.pixel(int(strip.left() + 6), int(strip.center().y()));
    EXPECT_LT(std::abs(qRed(inStrip) - card.red()) + std::abs(qGreen(inStrip) - card.green()) + std::abs(qBlue(inStrip) - card.blue()), 30)
        << std::hex << inStrip;
    QQuickItem* add = item(u"materialAdd"_s);
    ASSERT_TRUE(add);
    EXPECT_EQ(rectOf(item(u"materialLinks"_s)).top() - rectOf(add->parentItem()).bottom(), 16);

    // The narrowest window, the library lesson placed twice, as a double period: the placement chip cuts its
    // text inside itself, before "+1 weitere".
    await(c().read(weekPlanRepositoryProvider)->setDoppelstunde(entry, true));
    await(c().read(weekPlanRepositoryProvider)->addEntry({.position = 2, .title = {}, .weekday = 4,
                                                          .wochenplanId = u"wochenplan-2025-07"_s, .fachId = u"mathe"_s,
                                                          .klasseId = u"k4a"_s, .stundeId = u"st1"_s, .isDoppelstunde = true}));
    c().read(routerProvider)->go(appRoutePath(AppRoute::weekPlan));
    ASSERT_TRUE(processEventsUntil([&] { return !model(); }));
    app->resize({360, 800});
    openLibrary();
    ASSERT_TRUE(ready());
    QTest::qWait(400);
    app->shot(u"lesson-360-dark"_s);
    QQuickItem* text = item(u"placementText"_s);
    ASSERT_TRUE(text && AppHarness::shown(text));
    EXPECT_TRUE(text->property("truncated").toBool());
    EXPECT_LE(rectOf(text).right(), rectOf(item(u"placementChip"_s)).right() - 9.5);
}

// The floating strip takes every press on its card: one on its label or its padding ends no editing and
// moves no cursor.
TEST_F(LessonPage, APressOnTheStripIsNoPressOutsideTheField) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    click(u"richField:Inhalt"_s, {30, 10});
    QTest::keyClick(app->window(), Qt::Key_Home);
    QTest::keyClick(app->window(), Qt::Key_End, Qt::ShiftModifier);
    drainEvents();
    QQuickItem* field = item(u"richField:Inhalt"_s);
    const auto selection = [&] { return std::pair{field->property("selectionStart").toInt(), field->property("selectionEnd").toInt()}; };
    const auto selected = selection();
    ASSERT_EQ(selected, (std::pair{0, 15}));
    QQuickItem* card = waitUntilClickable([&] { return item(u"formatStripCard"_s); });
    ASSERT_TRUE(card);
    QTest::qWait(300);  // the strip has slid in
    QQuickItem* label = item(u"formatStripLabel"_s);
    const struct {
        const char* name;
        QPoint at;
    } presses[] = {
        {"label", centreOf(label)},
        {"left padding", card->mapToScene(QPointF(5, card->height() / 2)).toPoint()},
        {"bottom padding", card->mapToScene(QPointF(card->width() / 2, card->height() - 3)).toPoint()},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.name);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, press.at);
        drainEvents();
        QTest::qWait(200);
        EXPECT_TRUE(field->hasActiveFocus());
        EXPECT_EQ(selection(), selected);
        EXPECT_TRUE(editor()->stripShown());
    }
}

// A week-version action locks the fields while it runs and opens them when the lesson has been read again,
// also when the reading brings the same lesson (its library lesson was removed meanwhile) or fails.
TEST_F(LessonPage, AWeekVersionActionNeverLeavesTheFieldsLocked) {
    start();
    openEntry();
    ASSERT_TRUE(ready());
    const auto typeable = [&] {
        return !editor()->inputLocked() && !item(u"richField:Inhalt"_s)->property("readOnly").toBool();
    };

    // The reading fails: a column it needs is gone when it runs, right after the write.
    std::atomic<bool> release{false};
    auto waiting = c().read(databaseProvider)->run([&release](sql::Session&) {
        while (!release) QThread::msleep(5);
    });
    click(u"makeWeekVersion"_s);
    ASSERT_TRUE(processEventsUntil([&] { return editor()->busy(); }));
    EXPECT_TRUE(editor()->inputLocked());
    auto gone = c().read(databaseProvider)->run([](sql::Session& s) {
        s.exec(u"ALTER TABLE klassen RENAME COLUMN stufen TO stufen_weg"_s);
    });
    release = true;
    await(waiting);
    await(gone);
    ASSERT_TRUE(processEventsUntil([&] { return entryRow().eigeneFassung && !editor()->busy(); }));
    EXPECT_TRUE(processEventsUntil(typeable)) << "locked after a failed reading";
    job([](sql::Session& s) { s.exec(u"ALTER TABLE klassen RENAME COLUMN stufen_weg TO stufen"_s); });

    // The reading brings the same lesson: the week version is discarded after its library lesson was removed.
    c().invalidate(editableLessonProvider(ContentOwner{entry, false}));
    ASSERT_TRUE(processEventsUntil([&] { return editor() && editor()->noticeKind() == u"own"_s; }));
    ASSERT_TRUE(ready());
    job([](sql::Session& s) { s.exec(u"UPDATE stunden SET deleted_at = updated_at WHERE id = 'st1'"_s); });
    const QString before = editor()->lessonId();
    const int loads = model()->lessonLoads();
    click(u"discardWeekVersion"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"confirmationCancel"_s) != nullptr; }));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !entryRow().eigeneFassung && model()->lessonLoads() > loads; }));
    EXPECT_EQ(editor()->lessonId(), before);
    EXPECT_TRUE(processEventsUntil(typeable)) << "locked after reading the same lesson";
    click(u"richField:Inhalt"_s, {20, 10});
    type(u"weiter"_s);
    EXPECT_TRUE(editor()->unsaved());
}

// Enter: formats switched off stay off on the new line, an empty list line ends the list, and a ticked
// checklist box shows a tick (from the program's marks font) and is saved.
TEST_F(LessonPage, LinesAcrossEnterAndTickedBoxes) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    QTextDocument* text = doc(u"Inhalt"_s);
    const auto blockOf = [&](const QString& line) {
        for (QTextBlock b = text->begin(); b.isValid(); b = b.next())
            if (b.text() == line) return b;
        return QTextBlock();
    };
    // After the bold "erkunden": bold off, Enter, typing.
    click(u"richField:Inhalt"_s, {30, 10});
    QTest::keyClick(app->window(), Qt::Key_End);
    QTest::keyClick(app->window(), Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(app->window(), Qt::Key_Return);
    type(u"neu"_s);
    const QTextBlock fresh = blockOf(u"neu"_s);
    ASSERT_TRUE(fresh.isValid());
    for (auto it = fresh.begin(); !it.atEnd(); ++it)
        EXPECT_NE(it.fragment().charFormat().fontWeight(), QFont::Bold) << it.fragment().text().toStdString();
    EXPECT_FALSE(editor()->inhalt()->isActive(u"b"_s));

    // At the end of "Anteile benennen" (a bulleted line): Enter makes a bulleted line, Enter again ends the list.
    QTest::keyClick(app->window(), Qt::Key_Down);
    QTest::keyClick(app->window(), Qt::Key_Down);
    QTest::keyClick(app->window(), Qt::Key_End);
    QTest::keyClick(app->window(), Qt::Key_Return);
    drainEvents();
    EXPECT_NE(blockOf(u"Anteile benennen"_s).next().textList(), nullptr);
    QTest::keyClick(app->window(), Qt::Key_Return);
    type(u"frei"_s);
    const QTextBlock plainLine = blockOf(u"frei"_s);
    ASSERT_TRUE(plainLine.isValid());
    EXPECT_EQ(plainLine.previous().text(), u"Anteile benennen"_s);
    EXPECT_EQ(plainLine.textList(), nullptr);
    EXPECT_EQ(plainLine.next().text(), u"Arbeitsblatt 1"_s);
    // The yellow of "Anteile benennen" goes on in the typed text, not painted across the new line.
    EXPECT_FALSE(plainLine.charFormat().hasProperty(QTextFormat::BackgroundBrush));

    // A click on the box of "Arbeitsblatt 1" ticks it.
    QQuickItem* field = item(u"richField:Inhalt"_s);
    const QTextBlock box = blockOf(u"Arbeitsblatt 1"_s);
    const double y = text->documentLayout()->blockBoundingRect(box).center().y();
    for (int x = 2; x < 60 && blockOf(u"Arbeitsblatt 1"_s).blockFormat().marker() != QTextBlockFormat::MarkerType::Checked; x += 3)
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, field->mapToScene(QPointF(x, y)).toPoint());
    drainEvents();
    ASSERT_EQ(blockOf(u"Arbeitsblatt 1"_s).blockFormat().marker(), QTextBlockFormat::MarkerType::Checked);
    QTextLayout marker(QString(QChar(0x2612)), field->property("font").value<QFont>());
    marker.beginLayout();
    marker.createLine();
    marker.endLayout();
    ASSERT_FALSE(marker.glyphRuns().isEmpty());
    EXPECT_EQ(marker.glyphRuns().first().rawFont().familyName(), u"Mirvo Marks"_s);
    app->shot(u"lesson-enter-and-ticked-box"_s);

    save();
    // The stored lines and the attributes of their breaks.
    std::map<std::string, Json> lines;
    std::string line;
    for (const Json& op : Json::parse(lesson().inhaltDelta->toStdString())) {
        if (!op["insert"].is_string()) continue;
        for (const char ch : op["insert"].get<std::string>()) {
            if (ch != '\n') {
                line += ch;
                continue;
            }
            lines[line] = op.value("attributes", Json::object());
            line.clear();
        }
    }
    EXPECT_EQ(lines["Arbeitsblatt 1"], Json::parse(R"({"block":"cl","checked":true})"));
    EXPECT_EQ(lines["Anteile benennen"], Json::parse(R"({"block":"ul"})"));
    EXPECT_EQ(lines["frei"], Json::object());
    EXPECT_EQ(lines["neu"], Json::object());
}

// After a press outside, the typed term is added and the field stays open and focused; a second press
// outside, with the field empty, closes it.
TEST_F(LessonPage, TheNewTermFieldAfterPressesOutside) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    editor()->setSwitch(3, true);  // "Fachbegriffe"
    ASSERT_TRUE(processEventsUntil([&] { return editor()->showTerms(); }));
    // The terms stand in the side column below the homework: scrolled into view.
    QQuickItem* scroll = item(u"lessonScroll"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"termAdd"_s) != nullptr; }));
    const double below = item(u"termAdd"_s)->mapToItem(scroll, QPointF(0, 0)).y() - scroll->height() / 2;
    if (below > 0) scroll->setProperty("contentY", scroll->property("contentY").toDouble() + below);
    QTest::qWait(200);
    click(u"termAdd"_s);
    QQuickItem* field = item(u"newTerm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return field->hasActiveFocus(); }));
    type(u"Kehrwert"_s);
    const QPoint outside = item(u"lessonScroll"_s)->mapToScene(QPointF(8, 300)).toPoint();
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, outside);
    ASSERT_TRUE(processEventsUntil([&] { return editor()->termList().contains(u"Kehrwert"_s); }));
    EXPECT_TRUE(processEventsUntil([&] { return field->hasActiveFocus(); }));
    EXPECT_TRUE(AppHarness::shown(field));
    EXPECT_TRUE(field->property("text").toString().isEmpty());
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, outside);
    EXPECT_TRUE(processEventsUntil([&] { return !AppHarness::shown(field); }));
    EXPECT_FALSE(editor()->addingTerm());
    EXPECT_EQ(editor()->termList(), (QStringList{u"Bruch"_s, u"Nenner"_s, u"Zähler"_s, u"Kehrwert"_s}));
}

// A long field makes text only for what the page shows: wherever it is scrolled to, the lines in view are drawn.
TEST_F(LessonPage, ALongFieldDrawsTheLinesInViewWhereverItIsScrolled) {
    start();
    openLibrary();
    ASSERT_TRUE(ready());
    QTextCursor cursor(doc(u"Inhalt"_s));
    cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < 300; ++i) cursor.insertText(u"\nZeile %1 mit Text bis zum Rand des Blattes"_s.arg(i));
    auto* field = item(u"richField:Inhalt"_s);
    auto* scroll = item(u"lessonScroll"_s);
    ASSERT_TRUE(field && scroll);
    ASSERT_TRUE(processEventsUntil([&] { return scroll->property("contentHeight").toDouble() > 300 * 28; }));
    // Dark pixels of the ink inside the part of the field the window shows.
    const auto inkInView = [&] {
        const QImage shot = app->window()->grabWindow();
        const QRectF shown = field->mapRectToScene(QRectF(0, 0, field->width(), field->height()))
                                 .intersected(scroll->mapRectToScene(QRectF(0, 0, scroll->width(), scroll->height())));
        int ink = 0;
        for (int y = int(shown.top()); y < int(shown.bottom()); y += 2)
            for (int x = int(shown.left()); x < int(shown.right()); x += 2)
                if (qGray(shot.pixel(x, y)) < 100) ++ink;
        return std::pair{shown.height(), ink};
    };
    const double end = scroll->property("contentHeight").toDouble() - scroll->height();
    for (const double at : {end, end / 2, 0.0, end}) {
        SCOPED_TRACE(at);
        scroll->setProperty("contentY", at);
        drainEvents();
        QTest::qWait(100);
        const auto [height, ink] = inkInView();
        ASSERT_GT(height, 200);
        EXPECT_GT(ink, int(height) / 2) << "no text drawn in " << height << " px of the field";
    }
    app->shot(u"lesson-long-field-end"_s);
}

// One long paragraph comes in two steps as well: the first frame that shows the lesson holds its beginning,
// cut after a word and reaching past the window's bottom, so the note under it still waits for that frame.
// Narrower characters than guessed get more of the paragraph into that frame, still past the bottom. Both
// steps are the load: nothing unsaved, nothing to undo.
TEST_F(LessonPage, ALongParagraphShowsItsBeginningFirst) {
    start();
    const struct {
        const char* id;
        QString words;
        bool cut;
    } cases[] = {{"woerter", u"Die Kinder üben das Teilen mit Streifen und Kreisen. "_s, true}, {"schmal", u"il li "_s, false}};
    for (const auto& text : cases) {
        SCOPED_TRACE(text.id);
        QString homework;
        while (homework.size() < 4000) homework += text.words;
        homework = homework.trimmed();
        job([&](sql::Session& s) {
            s.insert(StundenCompanion::insert(QString::fromLatin1(text.id), DateTime::local(2024, 9, 1, 12),
                                              {.title = u"Lang"_s, .sequenzId = u"seq"_s, .hausaufgabeText = homework,
                                               .schuelerbeobachtungText = u"Notiz"_s}));
        });
        QQuickWindow* window = app->window();
        QString firstText;
        double firstBottom = 0;
        int firstObservation = -1;
        const auto frame = QObject::connect(window, &QQuickWindow::afterSynchronizing, window, [&] {
            if (!firstText.isEmpty() || !model() || model()->status() != LessonDetailModel::Ready) return;
            QQuickItem* field = item(u"richField:Hausaufgabe"_s);
            if (!field || doc(u"Hausaufgabe"_s)->isEmpty()) return;
            firstText = doc(u"Hausaufgabe"_s)->toPlainText();
            firstBottom = field->mapToScene(QPointF(0, field->height())).y();
            firstObservation = doc(u"Schülerbeobachtung"_s)->characterCount() - 1;
        }, Qt::DirectConnection);
        openLibrary(QString::fromLatin1(text.id));
        ASSERT_TRUE(ready());
        const bool whole = processEventsUntil([&] { return doc(u"Hausaufgabe"_s)->toPlainText() == homework; });
        QObject::disconnect(frame);
        ASSERT_TRUE(whole);
        EXPECT_TRUE(homework.startsWith(firstText));
        EXPECT_EQ(firstText.size() < homework.size(), text.cut);
        if (text.cut) {
            EXPECT_TRUE(firstText.endsWith(u' '));
        }
        EXPECT_GE(firstBottom, window->height());
        EXPECT_EQ(firstObservation, 0);
        EXPECT_EQ(editor()->hausaufgabe()->plainText(), homework);
        EXPECT_FALSE(doc(u"Hausaufgabe"_s)->isUndoAvailable());
        EXPECT_FALSE(editor()->unsaved());
        c().read(routerProvider)->go(appRoutePath(AppRoute::lessons));
        ASSERT_TRUE(processEventsUntil([&] { return !model(); }));
    }
}

// A text longer than the window fills its field in two steps: the lines of one window height, then the
// rest after the frame that shows them. Both are the load: nothing unsaved, nothing to undo, the value
// the stored one; a read before the rest has come gets all of it.
TEST_F(LessonPage, ALongTextComesInTwoStepsThatAreNoEdit) {
    start();
    Json ops = Json::array();
    for (int i = 0; i < 120; ++i) {
        ops.push_back({{"insert", "Zeile " + std::to_string(i) + " "}});
        ops.push_back({{"insert", "fett"}, {"attributes", {{"b", true}, {"bg", richText::kPink}}}});
        Json end = {{"insert", "\n"}};
        if (i >= 20 && i < 45) end["attributes"] = {{"block", i % 2 ? "cl" : "ul"}};  // one list across the steps
        ops.push_back(end);
    }
    const QString delta = QString::fromStdString(ops.dump());
    const RichTextDocument stored = readRichText(delta, {});
    job([&](sql::Session& s) {
        s.insert(StundenCompanion::insert(u"lang"_s, DateTime::local(2024, 9, 1, 12),
                                          {.title = u"Lang"_s, .sequenzId = u"seq"_s, .inhaltDelta = delta,
                                           .inhaltText = stored.toPlainText()}));
    });
    const int length = int(stored.toPlainText().size());
    // What a document built in one step writes back.
    QTextDocument once;
    richText::build(once, stored, 28);
    const RichFieldValue unchanged = RichFieldValue::of(richText::read(once));
    const auto loadedUnheard = [&] {
        EXPECT_EQ(editor()->inhalt()->value(), unchanged);
        EXPECT_EQ(doc(u"Inhalt"_s)->toPlainText(), stored.toPlainText().chopped(1));
        EXPECT_FALSE(doc(u"Inhalt"_s)->isUndoAvailable());
        EXPECT_FALSE(editor()->unsaved());
    };

    openLibrary(u"lang"_s);
    ASSERT_TRUE(ready());
    ASSERT_TRUE(processEventsUntil([&] { return doc(u"Inhalt"_s)->characterCount() >= length; }));
    loadedUnheard();
    click(u"richField:Inhalt"_s, QPointF(40, 10));
    QTest::keyClick(app->window(), Qt::Key_Z, Qt::ControlModifier);
    drainEvents();
    loadedUnheard();

    // A hidden window draws no frame: the first lines stay alone until the text is read.
    c().read(routerProvider)->go(appRoutePath(AppRoute::lessons));
    ASSERT_TRUE(processEventsUntil([&] { return !model(); }));
    app->window()->hide();
    openLibrary(u"lang"_s);
    ASSERT_TRUE(ready());
    EXPECT_LT(doc(u"Inhalt"_s)->characterCount(), length);
    // The plain text (the margin asks for it) is the whole one and leaves the rest where it is.
    EXPECT_EQ(editor()->inhalt()->plainText(), stored.toPlainText().chopped(1));
    EXPECT_LT(doc(u"Inhalt"_s)->characterCount(), length);
    loadedUnheard();
    app->window()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->window()));
}
