#include "../../core/app_page_test.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/curriculum_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/database/app_database.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/lessons/view_models/class_binder_model.h"
#include "ui/features/lessons/view_models/content_clipboard.h"
#include "ui/features/lessons/view_models/contents_sheet_model.h"
#include "ui/features/lessons/view_models/content_variant.h"
#include "ui/features/lessons/view_models/lessons_page_model.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The app on the library over a temporary database, on Wednesday 8 October 2025.
class Library : public AppPageTest<> {
protected:
    void start(QSize window = {1280, 800}, QString themeMode = u"light"_s, std::vector<state::Override> extra = {}) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        options.extra = std::move(extra);
        startApp(options, fixedClock(DateTime::local(2025, 10, 8, 9)));
        router()->go(u"/stunden"_s);
        if (!processEventsUntil([&] { return page() != nullptr; })) throw std::runtime_error("no library page");
    }
    ContentRepository& content() { return *c().read(contentRepositoryProvider); }
    // Types into the focused field, one character per key (QTest's keyClicks takes widgets only).
    void typeText(const QString& text) {
        for (const QChar ch : text) {
            QTest::sendKeyEvent(QTest::Press, app->window(), Qt::Key_unknown, QString(ch), {});
            QTest::sendKeyEvent(QTest::Release, app->window(), Qt::Key_unknown, QString(ch), {});
        }
        drainEvents();
    }
    RouterPtr router() { return c().read(routerProvider); }
    LessonsPageModel* page() const {
        auto* p = app->find(u"lessonsPage"_s);
        return p ? p->property("model").value<LessonsPageModel*>() : nullptr;
    }
    // The shown binder and sheet (each is kept hidden behind the other).
    ClassBinderModel* binder() const {
        auto* b = app->find(u"classBinder"_s);
        return b && AppHarness::shown(b) ? b->property("model").value<ClassBinderModel*>() : nullptr;
    }
    ContentsSheetModel* sheet() const {
        auto* s = app->find(u"contentsSheet"_s);
        return s && AppHarness::shown(s) ? s->property("model").value<ContentsSheetModel*>() : nullptr;
    }
    QString add(ContentLevel level, const QString& title, ContentRepository::NewNode node = {}) {
        return await(content().add(level, title, node));
    }
    bool binderShows(int grade, int cards) {
        return processEventsUntil([&] {
            return binder() && binder()->cardsLoaded() && binder()->selected() == grade && binder()->cards().size() == cards;
        });
    }
    QStringList lineTitles() {
        QStringList out;
        if (!sheet()) return out;
        for (const auto& l : sheet()->lines()) out << l.toMap().value(u"title"_s).toString();
        return out;
    }
    bool sheetShows(const QStringList& titles) {
        return processEventsUntil([&] { return sheet() && sheet()->loaded() && lineTitles() == titles; });
    }
    QStringList liveTitles(ContentLevel level, const QString& parent) {
        QStringList out;
        for (const auto& n : await(content().children(level, {parent, {}}))) out << n.title;
        return out;
    }

    // 3a in 2024/2025; 4a and 3/4b in 2025/2026; subjects of grades 3 and 4 and one without grade;
    // Mathematik 4 holds a Lernbereich with a Sequenz of an Einheit and two direct Stunden.
    QString mathe4, lb, seq, einheit;
    void seed() {
        add(ContentLevel::klasse, u"3a"_s, {.schuljahr = u"2024/2025"_s, .stufen = {3}});
        add(ContentLevel::klasse, u"4a"_s, {.schuljahr = u"2025/2026"_s, .stufen = {4}});
        add(ContentLevel::klasse, u"3/4b"_s, {.schuljahr = u"2025/2026"_s, .stufen = {3, 4}});
        add(ContentLevel::fach, u"Deutsch"_s, {.color = 0xFFE53935, .stufe = 3});
        add(ContentLevel::fach, u"Mathematik"_s, {.color = 0xFF1E88E5, .stufe = 3});
        mathe4 = add(ContentLevel::fach, u"Mathematik"_s, {.color = 0xFF1E88E5, .stufe = 4});
        add(ContentLevel::fach, u"Deutsch"_s, {.color = 0xFFE53935, .stufe = 4});
        add(ContentLevel::fach, u"Sachunterricht"_s, {.color = 0xFF43A047, .stufe = 4});
        add(ContentLevel::fach, u"Religion"_s, {.color = 0xFF8E24AA});
        lb = add(ContentLevel::lernbereich, u"Zahlen und Operationen"_s, {.parentId = mathe4});
        add(ContentLevel::lernbereich, u"Größen und Messen"_s, {.parentId = mathe4});
        seq = add(ContentLevel::sequenz, u"Brüche"_s, {.parentId = lb});
        einheit = add(ContentLevel::einheit, u"Brüche erkunden"_s, {.parentId = seq});
        add(ContentLevel::stunde, u"Pizza teilen"_s, {.parentId = einheit});
        add(ContentLevel::stunde, u"Anteile vergleichen"_s, {.parentId = seq, .parentLevel = ContentLevel::sequenz});
        add(ContentLevel::stunde, u"Brüche ordnen"_s, {.parentId = seq, .parentLevel = ContentLevel::sequenz});
    }
    // The seeded Sequenz with "Stunde 3" … "Stunde <last>" added, opened; true once its lines are loaded.
    bool openLongSequenz(int last) {
        for (int i = 3; i <= last; ++i)
            add(ContentLevel::stunde, u"Stunde %1"_s.arg(i), {.parentId = seq, .parentLevel = ContentLevel::sequenz});
        page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
        page()->open(u"lernbereich"_s, nodeOf(lb, u"Zahlen und Operationen"_s));
        page()->open(u"sequenz"_s, nodeOf(seq, u"Brüche"_s));
        return processEventsUntil([&] { return sheet() && sheet()->loaded() && sheet()->lines().size() == last + 1; });
    }
    QVariant nodeOf(const QString& id, const QString& title) {
        ContentNode n;
        n.id = id;
        n.title = title;
        return library::nodeToVariant(n);
    }
};

}  // namespace

TEST_F(Library, EmptyLibraryShowsOnlyOhneKlasseAndTheAddCard) {
    start();
    ASSERT_TRUE(binderShows(0, 0));
    EXPECT_EQ(binder()->tabs(), QList<int>({0}));
    EXPECT_TRUE(AppHarness::shown(item(u"addSubjectCard"_s)));
    QTest::qWait(200);
    app->shot(u"library-empty"_s);
}

// Back from a sheet, the binder shows the cards last read with its first state, before a read of its own has
// answered; a subject added while the sheet was open is among them (the kept cards follow the changes).
TEST_F(Library, BackFromASheetTheBinderShowsItsCardsAtOnceWithTheWritesMadeMeanwhile) {
    start();
    seed();
    page()->chooseStufe(4);
    ASSERT_TRUE(binderShows(4, 3));
    page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
    ASSERT_TRUE(processEventsUntil([&] { return sheet() && sheet()->loaded() && !binder(); }));
    add(ContentLevel::fach, u"Englisch"_s, {.color = 0xFF00897B, .stufe = 4});
    QTest::qWait(700);  // past the change tick
    page()->back();
    ASSERT_NE(binder(), nullptr);
    EXPECT_TRUE(binder()->cardsLoaded());
    EXPECT_EQ(binder()->cards().size(), 4);
    EXPECT_TRUE(binderShows(4, 4));
}

TEST_F(Library, BinderGradesColumnsAndMoves) {
    start();
    seed();
    page()->raiseGeneration();
    ASSERT_TRUE(processEventsUntil([&] { return binder() && binder()->tabs() == QList<int>({3, 4, 0}); }));
    ASSERT_TRUE(binderShows(3, 2));
    page()->chooseStufe(4);
    ASSERT_TRUE(binderShows(4, 3));
    QTest::qWait(300);
    // Four cards (three subjects and "Fach hinzufügen") in columns 28 apart and rows 36 apart.
    // The binder is the window less the rail and the margins: 1280 gives it room for three cards.
    for (const auto& [w, columns] : std::vector<std::pair<int, int>>{{1280, 3}, {1000, 2}, {760, 2}, {560, 1}}) {
        SCOPED_TRACE(w);
        app->resize({w, 800});
        QTest::qWait(250);
        app->shot(u"library-binder-%1"_s.arg(w));
        EXPECT_EQ(binder()->columns(), columns);
        QList<QQuickItem*> cards;
        for (const QString& name : {u"subjectCard0"_s, u"subjectCard1"_s, u"subjectCard2"_s, u"addSubjectCard"_s})
            cards << item(name);
        ASSERT_FALSE(cards.contains(nullptr));
        double rowBottom = 0;
        for (int i = 0; i < cards.size(); ++i) {
            EXPECT_NEAR(cards[i]->x(), (i % columns) * (binder()->cardWidth() + 28), 0.5) << i;
            if (i < columns) rowBottom = std::max(rowBottom, cards[i]->y() + cards[i]->height());
        }
        if (columns < cards.size()) {
            EXPECT_NEAR(cards[columns]->y() - rowBottom, 36, 0.5);
        }
    }
    app->resize({1280, 800});

    // "Nach vorne" on the second card puts it first and stores 0, 1, 2.
    const QString second = binder()->subjects()[1].id;
    binder()->moveFach(second, -1);
    EXPECT_EQ(binder()->subjects()[0].id, second);
    ASSERT_TRUE(processEventsUntil([&] {
        const auto s = await(content().subjectsOf(4));
        return s.size() == 3 && s[0].id == second && s[0].sortIndex == 0 && s[1].sortIndex == 1 && s[2].sortIndex == 2;
    }));
    // A stale menu: a subject that is gone, or one without a neighbour, moves nothing.
    const auto before = binder()->subjects();
    binder()->moveFach(u"gone"_s, 1);
    binder()->moveFach(before.last().id, 1);
    EXPECT_EQ(binder()->subjects(), before);

    // An added grade is selected, and gone after the next page write when unused.
    binder()->addStufe(7);
    ASSERT_TRUE(binderShows(7, 0));
    EXPECT_EQ(binder()->tabs(), QList<int>({3, 4, 7, 0}));
    page()->addFach(0, u"Kunst"_s, QVariant());
    ASSERT_TRUE(processEventsUntil([&] { return binder()->tabs() == QList<int>({3, 4, 0}); }));
}

TEST_F(Library, NavigationPathCrumbsBackGuardAndTheLessonRoute) {
    start();
    seed();
    page()->raiseGeneration();
    page()->chooseStufe(4);
    ASSERT_TRUE(binderShows(4, 3));
    page()->openSubject(4, binder()->cards()[0].toMap().value(u"node"_s));
    ASSERT_TRUE(sheetShows({u"Zahlen und Operationen"_s, u"Größen und Messen"_s}));
    page()->open(u"lernbereich"_s, sheet()->lines()[0].toMap().value(u"node"_s));
    ASSERT_TRUE(sheetShows({u"Brüche"_s}));
    page()->open(u"sequenz"_s, sheet()->lines()[0].toMap().value(u"node"_s));
    // A Sequenz's Einheit and Stunden share one numbering.
    ASSERT_TRUE(sheetShows({u"Brüche erkunden"_s, u"Anteile vergleichen"_s, u"Brüche ordnen"_s}));
    EXPECT_EQ(sheet()->lines()[0].toMap().value(u"count"_s).toString(), u"1 Stunde"_s);
    EXPECT_EQ(sheet()->lines()[1].toMap().value(u"placement"_s).toString(), u"noch frei"_s);
    EXPECT_EQ(sheet()->listed(), u"Einheiten und Stunden"_s);
    QTest::qWait(300);
    app->shot(u"library-sequenz"_s);

    // Crumbs: Unterricht, the grade, then the path; the last is disabled.
    QStringList crumbs;
    for (const auto& v : page()->crumbs()) crumbs << v.toMap().value(u"label"_s).toString();
    EXPECT_EQ(crumbs, QStringList({"Unterricht", "Klasse 4", "Mathematik", "Zahlen und Operationen", "Brüche"}));
    auto* last = item(u"crumb4"_s);
    ASSERT_NE(last, nullptr);
    EXPECT_FALSE(last->isEnabled());

    // A Stunde pushes the lesson route; its return reloads the sheet, also through the rail.
    const int generation = page()->generation();
    page()->open(u"stunde"_s, sheet()->lines()[1].toMap().value(u"node"_s));
    EXPECT_TRUE(router()->location().startsWith(u"/stunden/stunde/"_s));
    EXPECT_EQ(page()->pathLength(), 3);
    router()->goBranch(2, true);
    ASSERT_TRUE(processEventsUntil([&] { return page()->generation() == generation + 1; }));

    // The mouse's back button steps up the path, then leaves through the history.
    auto history = c().read(navigationHistoryProvider);
    history->back();
    EXPECT_EQ(page()->pathLength(), 2);
    history->back();
    history->back();
    EXPECT_EQ(page()->pathLength(), 0);
    EXPECT_EQ(page()->stufe(), 4);  // the binder opens on the same grade
    ASSERT_TRUE(binderShows(4, 3));
    history->back();
    EXPECT_NE(router()->currentBranch(), 2);
}

TEST_F(Library, WritesReorderClipboardAndOneLernbereichPerPress) {
    start();
    seed();
    page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
    ASSERT_TRUE(sheetShows({u"Zahlen und Operationen"_s, u"Größen und Messen"_s}));

    // Two presses on a curriculum create while the first write runs: one Lernbereich.
    page()->createArea(u"Raum und Form"_s);
    page()->createArea(u"Raum und Form"_s);
    ASSERT_TRUE(sheetShows({u"Zahlen und Operationen"_s, u"Größen und Messen"_s, u"Raum und Form"_s}));
    drainEvents();
    EXPECT_EQ(liveTitles(ContentLevel::lernbereich, mathe4).count(u"Raum und Form"_s), 1);

    // Line 1 dropped below line 3 shows 2, 3, 1 and stores 0, 1, 2.
    sheet()->moveLine(sheet()->lines()[0].toMap().value(u"id"_s).toString(), 2);
    EXPECT_EQ(lineTitles(), QStringList({"Größen und Messen", "Raum und Form", "Zahlen und Operationen"}));
    ASSERT_TRUE(processEventsUntil([&] {
        return liveTitles(ContentLevel::lernbereich, mathe4) ==
               QStringList({"Größen und Messen", "Raum und Form", "Zahlen und Operationen"});
    }));

    // A blank rename keeps the title; a name with a line break becomes one line.
    const QVariant first = sheet()->lines()[0].toMap().value(u"node"_s);
    page()->rename(u"lernbereich"_s, first, u"   "_s);
    page()->rename(u"lernbereich"_s, first, u"Größen\nund Messen"_s);
    ASSERT_TRUE(sheetShows({u"Größen und Messen"_s, u"Raum und Form"_s, u"Zahlen und Operationen"_s}));

    // Cut a Sequenz: no paste offer in its own Lernbereich, the line dimmed; pasted elsewhere the clip goes.
    page()->open(u"lernbereich"_s, nodeOf(lb, u"Zahlen und Operationen"_s));
    ASSERT_TRUE(sheetShows({u"Brüche"_s}));
    page()->hold(u"sequenz"_s, sheet()->lines()[0].toMap().value(u"node"_s), lb, true);
    EXPECT_FALSE(sheet()->pasteOffered());
    EXPECT_TRUE(sheet()->lines()[0].toMap().value(u"dimmed"_s).toBool());
    EXPECT_TRUE(processEventsUntil([&] { return item(u"line0"_s) && item(u"line0"_s)->opacity() < 1; }));
    EXPECT_EQ(page()->clipHint(), u"In einen Lernbereich einfügen"_s);
    QTest::qWait(250);
    app->shot(u"library-cut-line"_s);
    page()->back();
    const QString other = liveTitles(ContentLevel::lernbereich, mathe4).indexOf(u"Raum und Form"_s) >= 0
                              ? await(content().children(ContentLevel::lernbereich, {mathe4, {}}))[1].id
                              : QString();
    page()->open(u"lernbereich"_s, nodeOf(other, u"Raum und Form"_s));
    ASSERT_TRUE(processEventsUntil([&] { return sheet() && sheet()->loaded() && sheet()->pasteOffered(); }));
    page()->paste(other, u"lernbereich"_s);
    page()->paste(other, u"lernbereich"_s);  // while the first runs: nothing
    ASSERT_TRUE(sheetShows({u"Brüche"_s}));
    EXPECT_FALSE(page()->hasClip());
    EXPECT_TRUE(liveTitles(ContentLevel::sequenz, lb).isEmpty());

    // A copy stays and pastes twice.
    page()->hold(u"sequenz"_s, sheet()->lines()[0].toMap().value(u"node"_s), other, false);
    page()->paste(other, u"lernbereich"_s);
    ASSERT_TRUE(processEventsUntil([&] { return lineTitles().size() == 2; }));
    page()->paste(other, u"lernbereich"_s);
    ASSERT_TRUE(processEventsUntil([&] { return lineTitles().size() == 3; }));
    EXPECT_TRUE(page()->hasClip());

    // A cut node removed meanwhile: the repository's message, and the clip stays.
    QSignalSpy messages(page(), &LessonsPageModel::message);
    const QVariant victim = sheet()->lines()[1].toMap().value(u"node"_s);
    page()->hold(u"sequenz"_s, victim, other, true);
    await(content().remove(library::nodeFromVariant(victim).id, ContentLevel::sequenz));
    page()->paste(lb, u"lernbereich"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messages.count() > 0; }));
    EXPECT_FALSE(messages.last().at(0).toString().startsWith(u"Nicht gespeichert"_s));
    EXPECT_TRUE(page()->hasClip());
}

TEST_F(Library, AFailedWriteSaysSoAndShowsTheStoredState) {
    start();
    seed();
    page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
    ASSERT_TRUE(sheetShows({u"Zahlen und Operationen"_s, u"Größen und Messen"_s}));
    await(c().read(databaseProvider)->run([](sql::Session& s) {
        s.exec(u"CREATE TRIGGER no_order BEFORE UPDATE OF sort_index ON lernbereiche BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"_s);
    }));
    QSignalSpy messages(page(), &LessonsPageModel::message);
    sheet()->moveLine(sheet()->lines()[0].toMap().value(u"id"_s).toString(), 1);
    EXPECT_EQ(lineTitles(), QStringList({"Größen und Messen", "Zahlen und Operationen"}));
    ASSERT_TRUE(processEventsUntil([&] { return messages.count() > 0; }));
    EXPECT_TRUE(messages.last().at(0).toString().startsWith(u"Nicht gespeichert: "_s));
    ASSERT_TRUE(sheetShows({u"Zahlen und Operationen"_s, u"Größen und Messen"_s}));
}

TEST_F(Library, LooksInDarkWithDialogsAndTheMenu) {
    start({1280, 800}, u"dark"_s);
    seed();
    page()->chooseStufe(4);
    page()->raiseGeneration();
    ASSERT_TRUE(binderShows(4, 3));
    QTest::qWait(300);
    app->shot(u"library-binder-dark"_s);

    // The first card's menu
    auto* card = item(u"subjectCard0"_s);
    ASSERT_NE(card, nullptr);
    QQuickItem* menuButton = nullptr;
    for (auto* child : card->findChildren<QQuickItem*>())
        if (child->objectName() == u"nodeMenuButton"_s) menuButton = child;
    ASSERT_NE(menuButton, nullptr);
    QTest::mouseClick(app->window(), Qt::LeftButton, {},
                      menuButton->mapToScene(QPointF(menuButton->width() / 2, menuButton->height() / 2)).toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"nodeMenu_recolor"_s)); }));
    EXPECT_EQ(item(u"nodeMenu_earlier"_s), nullptr);  // the first card
    QTest::qWait(300);
    app->shot(u"library-card-menu-dark"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(300);

    // The grade dialog refuses 14 with its error
    auto* pageItem = item(u"lessonsPage"_s);
    click(u"addStufeTab"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"stufeField"_s)); }));
    for (char ch : {'1', '4'}) QTest::keyClick(app->window(), ch);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"stufeError"_s)); }));
    QTest::qWait(300);
    app->shot(u"library-grade-dialog-error"_s);
    click(u"stufeCancel"_s);
    QTest::qWait(300);

    // The subject dialog with chips and a suggested colour
    QMetaObject::invokeMethod(pageItem, "addFach", Q_ARG(QVariant, 4));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"subjectName"_s)); }));
    for (char ch : {'K', 'u'}) QTest::keyClick(app->window(), ch);
    QTest::qWait(500);
    app->shot(u"library-subject-dialog"_s);
    click(u"subjectCancel"_s);
    QTest::qWait(300);

    // A Sequenz at 599 and a compact Einheit with its note (wide)
    page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
    page()->open(u"lernbereich"_s, nodeOf(lb, u"Zahlen und Operationen"_s));
    // The Lernbereich's card lists the parts of its area, with the button that reads them in the plan.
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"readCurriculum"_s)); }));
    QTest::qWait(300);
    app->shot(u"library-lernbereich-parts-dark"_s);
    page()->open(u"sequenz"_s, nodeOf(seq, u"Brüche"_s));
    ASSERT_TRUE(sheetShows({u"Brüche erkunden"_s, u"Anteile vergleichen"_s, u"Brüche ordnen"_s}));
    QTest::qWait(300);
    app->shot(u"library-sequenz-dark"_s);
    // The same at a 599 body (compact); the rail narrows with the window, so size until the body has it.
    for (int tries = 0; tries < 6 && int(item(u"lessonsBody"_s)->width()) != 599; ++tries) {
        app->resize({app->window()->width() - int(item(u"lessonsBody"_s)->width()) + 599, 800});
        QTest::qWait(300);
    }
    EXPECT_EQ(int(item(u"lessonsBody"_s)->width()), 599);
    app->shot(u"library-sequenz-599-dark"_s);
    app->resize({1280, 800});
    QTest::qWait(300);
    page()->open(u"einheit"_s, nodeOf(einheit, u"Brüche erkunden"_s));
    ASSERT_TRUE(sheetShows({u"Pizza teilen"_s}));
    QTest::qWait(300);
    app->shot(u"library-einheit-dark"_s);
    app->resize({720, 800});
    QTest::qWait(300);
    app->shot(u"library-einheit-narrow-dark"_s);
}

// The narrow light library: the binder, a Sequenz with the clipboard strip, a line's menu and the name dialog.
TEST_F(Library, LooksNarrowInLight) {
    start({600 + 96, 800});
    seed();
    page()->chooseStufe(4);
    page()->raiseGeneration();
    ASSERT_TRUE(binderShows(4, 3));
    QTest::qWait(300);
    app->shot(u"library-binder-narrow"_s);

    page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
    page()->open(u"lernbereich"_s, nodeOf(lb, u"Zahlen und Operationen"_s));
    page()->open(u"sequenz"_s, nodeOf(seq, u"Brüche"_s));
    ASSERT_TRUE(sheetShows({u"Brüche erkunden"_s, u"Anteile vergleichen"_s, u"Brüche ordnen"_s}));
    page()->hold(u"stunde"_s, sheet()->lines()[1].toMap().value(u"node"_s), seq, false);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"contentClipboardStrip"_s)); }));
    QTest::qWait(300);
    app->shot(u"library-sequenz-narrow-clipboard"_s);

    QQuickItem* menuButton = nullptr;
    for (auto* child : item(u"line2"_s)->findChildren<QQuickItem*>())
        if (child->objectName() == u"nodeMenuButton"_s && AppHarness::shown(child)) menuButton = child;
    ASSERT_NE(menuButton, nullptr) << "compact lines drop the handle, not the menu";
    click(menuButton);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"nodeMenu_rename"_s)); }));
    QTest::qWait(300);
    app->shot(u"library-line-menu-narrow"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(300);

    QMetaObject::invokeMethod(item(u"lessonsPage"_s), "add", Q_ARG(QVariant, u"stunde"_s), Q_ARG(QVariant, seq),
                              Q_ARG(QVariant, u"sequenz"_s));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"nameField"_s)); }));
    typeText(u"Brüche am Zahlenstrahl"_s);
    QTest::qWait(300);
    app->shot(u"library-name-dialog-narrow"_s);
    click(u"nameCancel"_s);
}

// The teacher's state decides the curriculum card and the name dialog's chips; a state without a plan
// shows neither and adding still works.
TEST_F(Library, TheStatesPlanGivesTheCardAndTheChipsOrNeither) {
    start();
    seed();
    const struct {
        QString state;
        QString heading;        // empty: no card
        QStringList chips;      // the plan's areas the subject lacks
        QString filter, added;  // typed into the name dialog, and the Lernbereich that results
    } states[] = {
        {u"Baden-Württemberg"_s, u"2 von 5 Leitideen angelegt"_s,
         {u"Raum und Form"_s, u"Muster und Strukturen"_s, u"Daten, Häufigkeit und Wahrscheinlichkeit"_s}, u"Mus"_s,
         u"Muster und Strukturen"_s},
        {u"Hessen"_s, {}, {}, u"Eigenes"_s, u"Eigenes"_s},
    };
    auto* pageItem = item(u"lessonsPage"_s);
    for (const auto& st : states) {
        SCOPED_TRACE(st.state.toStdString());
        await(c().read(settingsRepositoryProvider)->update({.bundesland = st.state}));
        page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
        ASSERT_TRUE(processEventsUntil([&] {
            return sheet() && sheet()->loaded() && sheet()->curriculum().value(u"heading"_s).toString() == st.heading;
        }));
        QTest::qWait(300);
        EXPECT_EQ(AppHarness::shown(item(u"curriculumCard"_s)), !st.heading.isEmpty());
        app->shot(u"library-curriculum-"_s + (st.heading.isEmpty() ? u"none"_s : u"leitideen"_s));

        const int before = int(sheet()->lines().size());
        QMetaObject::invokeMethod(pageItem, "add", Q_ARG(QVariant, u"lernbereich"_s), Q_ARG(QVariant, mathe4),
                                  Q_ARG(QVariant, u"fach"_s));
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"nameField"_s)); }));
        QTest::qWait(300);
        const auto shownChips = [&] {
            QStringList out;
            for (int i = 0; i < 12; ++i)
                if (auto* chip = item(u"nameChip"_s + QString::number(i)); AppHarness::shown(chip))
                    out << chip->property("text").toString();
            return out;
        };
        EXPECT_EQ(shownChips(), st.chips);
        if (!st.chips.isEmpty()) app->shot(u"library-name-dialog-chips"_s);
        typeText(st.filter);
        drainEvents();
        if (!st.chips.isEmpty()) {
            // Filtered to the one that matches; a tap takes it.
            EXPECT_EQ(shownChips(), QStringList({st.added}));
            app->shot(u"library-name-dialog-filtered"_s);
            click(u"nameChip0"_s);
        }
        click(u"nameSubmit"_s);
        ASSERT_TRUE(processEventsUntil([&] { return sheet() && lineTitles().size() == before + 1; }));
        EXPECT_TRUE(lineTitles().contains(st.added));
        page()->back();
        ASSERT_TRUE(processEventsUntil([&] { return sheet() == nullptr; }));
    }
}

// A colour's tooltip goes with the pointer, and with the dialog: none stays over the page.
TEST_F(Library, TheColourTooltipsOfFachHinzufuegenDoNotStay) {
    start();
    seed();
    // The text of a shown tooltip (they lie in the window's overlay).
    const auto tipShown = [&] {
        QString text;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* it) {
            if (!it->isVisible()) return;
            if (it->objectName() == u"toolTipText"_s && it->opacity() > 0) text = it->property("text").toString();
            for (QQuickItem* child : it->childItems()) walk(child);
        };
        walk(app->window()->contentItem());
        return text;
    };
    const auto hover = [&](QQuickItem* it) {
        const QPoint at = centreOf(it);
        QTest::mouseMove(app->window(), at - QPoint(3, 0));
        QTest::mouseMove(app->window(), at);
    };
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "picked, then saved" : "moved away, then cancelled");
        QMetaObject::invokeMethod(item(u"lessonsPage"_s), "addFach", Q_ARG(QVariant, 4));
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"subjectName"_s)); }));
        QTest::qWait(300);
        QQuickItem* red = item(u"swatch8"_s);  // "Rot"
        ASSERT_TRUE(red);
        hover(red);
        ASSERT_TRUE(processEventsUntil([&] { return tipShown() == u"Rot"_s; }, 3000));
        if (pick) {
            QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(red));
            for (char ch : {'K', 'u'}) QTest::keyClick(app->window(), ch);
            click(u"subjectSubmit"_s);
        } else {
            hover(item(u"subjectName"_s));
            EXPECT_TRUE(processEventsUntil([&] { return tipShown().isEmpty(); }, 2000));
            click(u"subjectCancel"_s);
        }
        ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(item(u"subjectName"_s)); }));
        QTest::mouseMove(app->window(), QPoint(640, 700));
        QTest::qWait(800);
        EXPECT_EQ(tipShown(), QString());
    }
    app->shot(u"library-after-fach-dialog"_s);
}

// "Lernbereich hinzufügen" right after the start waits for the state's curriculum, so its chips are there.
TEST_F(Library, TheSuggestionsWaitForTheCurriculum) {
    // The plans are read on a worker; this one waits until the test lets it go on. The held reads occupy
    // threads of the global pool, which the raster paint engine also fills with: on two cores they would be
    // all of them, and the window's next frame would wait for the gate the test opens only after it.
    auto* pool = QThreadPool::globalInstance();
    const int poolThreads = pool->maxThreadCount();
    pool->setMaxThreadCount(poolThreads + 4);
    const auto restorePool = qScopeGuard([pool, poolThreads] { pool->setMaxThreadCount(poolThreads); });
    auto gate = std::make_shared<QSemaphore>();
    const auto release = qScopeGuard([gate] { gate->release(100); });
    auto slow = std::make_shared<CurriculumRepository>([gate](const QString& key) {
        gate->acquire();
        gate->release();
        return CurriculumRepository::readBundledAsset(key);
    });
    start({1280, 800}, u"light"_s, {curriculumRepositoryProvider.overrideWithValue(slow)});
    seed();
    await(c().read(settingsRepositoryProvider)->update({.bundesland = u"Baden-Württemberg"_s}));
    page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
    ASSERT_TRUE(processEventsUntil([&] { return sheet() && sheet()->loaded(); }));
    QMetaObject::invokeMethod(item(u"lessonsPage"_s), "add", Q_ARG(QVariant, u"lernbereich"_s), Q_ARG(QVariant, mathe4),
                              Q_ARG(QVariant, u"fach"_s));
    QTest::qWait(300);
    EXPECT_FALSE(AppHarness::shown(item(u"nameField"_s)));
    gate->release();
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"nameField"_s)); }));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"nameChip0"_s)); }));
    EXPECT_EQ(item(u"nameChip0"_s)->property("text").toString(), u"Raum und Form"_s);
}

// A first load that fails says "Nicht geladen: …"; a tap on the message loads again.
TEST_F(Library, AFailedFirstLoadSaysSoAndATapLoadsAgain) {
    // The binder's first load runs as the window opens: the column it reads is renamed before.
    {
        AppDatabase db(dir.file(u"test.sqlite"_s));
        await(db.run([](sql::Session& s) { s.exec(u"ALTER TABLE faecher RENAME COLUMN klassenstufe TO stufe_weg"_s); }));
    }
    start();
    const auto rename = [&](const QString& table, const QString& from, const QString& to) {
        await(c().read(databaseProvider)->run([=](sql::Session& s) {
            s.exec(u"ALTER TABLE %1 RENAME COLUMN %2 TO %3"_s.arg(table, from, to));
        }));
    };
    const struct {
        const char* what;
        QString message;
        std::function<void()> mend, open;
        std::function<bool()> shown;
    } cases[] = {
        {"binder", u"binderError"_s, [&] { rename(u"faecher"_s, u"stufe_weg"_s, u"klassenstufe"_s); }, [] {},
         [&] { return binder() && binder()->cardsLoaded(); }},
        {"sheet", u"sheetError"_s, [&] { rename(u"lernbereiche"_s, u"fach_weg"_s, u"fach_id"_s); },
         [&] {
             seed();
             rename(u"lernbereiche"_s, u"fach_id"_s, u"fach_weg"_s);
             page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
         },
         [&] { return sheet() && sheet()->loaded() && sheet()->lines().size() == 2; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        k.open();
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(k.message)); }));
        EXPECT_TRUE(item(k.message)->property("text").toString().startsWith(u"Nicht geladen: "_s));
        app->shot(u"library-load-error-"_s + QString::fromLatin1(k.what));
        k.mend();
        // Pressed where it shows: the shared click waits for a frame with no layout pending, which this state
        // does not reach in time.
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(item(k.message)));
        EXPECT_TRUE(processEventsUntil(k.shown));
        EXPECT_FALSE(AppHarness::shown(item(k.message)));
    }
}


// A change tick that never comes: what shows, shows without it.
class HeldTimer final : public DebounceTimer {
public:
    void start(std::function<void()>) override {}
    void stop() override {}
};

// A write from elsewhere shows on the sheet at once (the change tick is held back here), and only its
// line changes: the other lines keep their items.
TEST_F(Library, AWriteShowsAtOnceAndOnlyItsLineChanges) {
    start({1280, 800}, u"light"_s,
          {contentChangesTimerProvider.overrideWithValue(DebounceTimerFactory([] { return std::make_unique<HeldTimer>(); }))});
    seed();
    page()->openSubject(4, nodeOf(mathe4, u"Mathematik"_s));
    page()->open(u"lernbereich"_s, nodeOf(lb, u"Zahlen und Operationen"_s));
    page()->open(u"sequenz"_s, nodeOf(seq, u"Brüche"_s));
    ASSERT_TRUE(sheetShows({u"Brüche erkunden"_s, u"Anteile vergleichen"_s, u"Brüche ordnen"_s}));
    QQuickItem* first = item(u"line0"_s);
    QQuickItem* second = item(u"line1"_s);
    QQuickItem* third = item(u"line2"_s);
    ASSERT_TRUE(first && second && third);

    await(content().rename(sheet()->lines()[1].toMap().value(u"id"_s).toString(), ContentLevel::stunde, u"Anteile ordnen"_s));
    ASSERT_TRUE(sheetShows({u"Brüche erkunden"_s, u"Anteile ordnen"_s, u"Brüche ordnen"_s}));
    ASSERT_TRUE(processEventsUntil([&] {
        auto* face = item(u"line1"_s)->findChild<QQuickItem*>(u"lineFace"_s);
        return face && face->property("title").toString() == u"Anteile ordnen"_s;
    }));
    EXPECT_EQ(item(u"line0"_s), first);
    EXPECT_EQ(item(u"line1"_s), second);
    EXPECT_EQ(item(u"line2"_s), third);

    // A write reads again what it feeds: the Einheit's count, and a sibling Sequenz.
    add(ContentLevel::stunde, u"Pizza backen"_s, {.parentId = einheit});
    ASSERT_TRUE(processEventsUntil([&] { return sheet()->lines()[0].toMap().value(u"count"_s) == u"2 Stunden"_s; }));
    EXPECT_TRUE(processEventsUntil([&] {
        return first->findChild<QQuickItem*>(u"lineFace"_s)->property("count").toString() == u"2 Stunden"_s;
    }));
    add(ContentLevel::sequenz, u"Dezimalzahlen"_s, {.parentId = lb});
    ASSERT_TRUE(processEventsUntil([&] { return sheet()->siblings().size() == 2; }));
    EXPECT_EQ(item(u"line0"_s), first);

    // Two writes in one go: the sheet ends with both.
    const QString a = add(ContentLevel::stunde, u"Brüche erweitern"_s, {.parentId = seq, .parentLevel = ContentLevel::sequenz});
    await(content().rename(a, ContentLevel::stunde, u"Brüche kürzen"_s));
    ASSERT_TRUE(sheetShows({u"Brüche erkunden"_s, u"Anteile ordnen"_s, u"Brüche ordnen"_s, u"Brüche kürzen"_s}));

    // A line dropped elsewhere moves with its item; the other lines keep theirs.
    ASSERT_TRUE(processEventsUntil([&] { return item(u"line3"_s) != nullptr; }));
    QQuickItem* fourth = item(u"line3"_s);
    sheet()->moveLine(sheet()->lines()[0].toMap().value(u"id"_s).toString(), 2);
    EXPECT_EQ(lineTitles(), QStringList({u"Anteile ordnen"_s, u"Brüche ordnen"_s, u"Brüche erkunden"_s, u"Brüche kürzen"_s}));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"line2"_s) == first; }));
    EXPECT_EQ(item(u"line0"_s), second);
    EXPECT_EQ(item(u"line1"_s), third);
    EXPECT_EQ(item(u"line3"_s), fourth);
}

// A long Sequenz shows the lines in view with the sheet and makes the others in the frames after, without a
// scroll; its list has the full height from the start, and its last line is there at the end.
TEST_F(Library, ALongSequenzMakesEveryLineWithoutAScroll) {
    start();
    seed();
    ASSERT_TRUE(openLongSequenz(42));
    QQuickItem* sheetItem = item(u"contentsSheet"_s);
    EXPECT_EQ(sheetItem->findChild<QQuickItem*>(u"sheetLines"_s)->height(), 43 * 56);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"line42"_s) != nullptr; }));
    EXPECT_FALSE(sheet()->linesPending());
    EXPECT_EQ(sheet()->lineModel()->count(), 43);
    auto* scroll = sheetItem->findChild<QQuickItem*>(u"sheetScroll"_s);
    scroll->setProperty("contentY", scroll->property("contentHeight").toDouble() - scroll->height());
    QTest::qWait(100);
    auto* last = item(u"line42"_s);
    auto* face = last->findChild<QQuickItem*>(u"lineFace"_s);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->property("title").toString(), u"Stunde 42"_s);
    EXPECT_LT(last->mapToItem(scroll, QPointF(0, last->height())).y(), scroll->height() + 1);
}

// A shorter node keeps the line items hidden (none found by a line's name), and the long Sequenz opened
// again shows its lines, those below the view too, in the very items it had.
TEST_F(Library, AShortNodeKeepsTheLineItemsForTheNextLongerOne) {
    start();
    seed();
    ASSERT_TRUE(openLongSequenz(42));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"line42"_s) != nullptr; }));
    QList<QQuickItem*> before;
    for (int i = 0; i < 6; ++i) before << item(u"line"_s + QString::number(i));
    QQuickItem* below = item(u"line40"_s);
    ASSERT_FALSE(before.contains(nullptr));

    page()->back();
    ASSERT_TRUE(processEventsUntil([&] { return sheet()->loaded() && sheet()->lines().size() < 6; }));
    const int shorter = int(sheet()->lines().size());
    QTest::qWait(100);
    for (int i = shorter; i < 6; ++i) {
        EXPECT_EQ(item(u"line"_s + QString::number(i)), nullptr) << i;
        EXPECT_FALSE(AppHarness::shown(before[i])) << i;
    }

    page()->open(u"sequenz"_s, nodeOf(seq, u"Brüche"_s));
    ASSERT_TRUE(processEventsUntil([&] { return sheet()->loaded() && sheet()->lines().size() == 43; }));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(item(u"line"_s + QString::number(i)), before[i]) << i;
        EXPECT_TRUE(AppHarness::shown(before[i])) << i;
    }
    auto* face = before[5]->findChild<QQuickItem*>(u"lineFace"_s);
    EXPECT_EQ(face->property("title").toString(), u"Stunde 5"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"line40"_s) != nullptr; }));
    EXPECT_EQ(item(u"line40"_s), below);
    EXPECT_EQ(below->findChild<QQuickItem*>(u"lineFace"_s)->property("title").toString(), u"Stunde 40"_s);
    EXPECT_EQ(sheet()->lineModel()->count(), 43);
}

// In the compact layout a finger held on a line drags it; a quick swipe scrolls the sheet instead.
TEST_F(Library, CompactTouchHoldDragsAndASwipeScrolls) {
    start({560, 800});
    seed();
    ASSERT_TRUE(openLongSequenz(14));
    QTest::qWait(300);
    auto* scroll = item(u"sheetScroll"_s);
    ASSERT_NE(scroll, nullptr);
    QPointingDevice* screen = QTest::createTouchDevice();
    QWindow* w = app->window();
    const auto at = [&](const QString& name) {
        auto* i = item(name);
        return i->mapToScene(QPointF(i->width() / 3, i->height() / 2)).toPoint();
    };

    // A quick swipe up scrolls, and nothing moves.
    const QStringList order = lineTitles();
    QPoint p = at(u"line4"_s);
    QTest::touchEvent(w, screen).press(0, p);
    for (int i = 1; i <= 8; ++i) {
        QTest::qWait(10);
        QTest::touchEvent(w, screen).move(0, p - QPoint(0, 20 * i));
    }
    QTest::touchEvent(w, screen).release(0, p - QPoint(0, 160));
    EXPECT_GT(scroll->property("contentY").toDouble(), 20);
    ASSERT_TRUE(processEventsUntil([&] { return !scroll->property("moving").toBool(); }));
    EXPECT_EQ(lineTitles(), order);

    // Held, then moved two lines down: the line goes there and the sheet keeps still. The swipe has
    // scrolled the sixth line under the breadcrumb, so the sheet goes back to its top first.
    scroll->setProperty("contentY", 0);
    QTest::qWait(100);
    const QString held = order[5];
    auto* line = item(u"line5"_s);
    const double lineHeight = line->height();
    p = at(u"line5"_s);
    QTest::touchEvent(w, screen).press(0, p);
    QTest::qWait(560);
    const double scrolled = scroll->property("contentY").toDouble();
    for (int i = 1; i <= 8; ++i) {
        QTest::touchEvent(w, screen).move(0, p + QPoint(0, int(i * lineHeight * 2 / 8)));
        QTest::qWait(10);
    }
    EXPECT_EQ(scroll->property("contentY").toDouble(), scrolled);
    QTest::touchEvent(w, screen).release(0, p + QPoint(0, int(lineHeight * 2)));
    ASSERT_TRUE(processEventsUntil([&] { return lineTitles().indexOf(held) == 7; }));
    ASSERT_TRUE(processEventsUntil([&] {
        const auto stored = await(content().sequenzContents(seq));
        return stored.size() == 15 && stored[7].node.title == held;
    }));
}

// A colour's tip shows once the pointer moves onto its swatch, not when "Fach hinzufügen" opens with a swatch
// under the resting pointer.
TEST_F(Library, AColourTipWaitsForThePointerToMove) {
    start();
    ASSERT_TRUE(binderShows(0, 0));
    QQuickItem* lessons = item(u"lessonsPage"_s);
    const auto openDialog = [&] {
        QMetaObject::invokeMethod(lessons, "addFach", Q_ARG(QVariant, 0));
        EXPECT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"swatch0"_s)); }));
        QTest::qWait(400);  // opened and settled
    };
    const auto tipShown = [&] {
        QList<QQuickItem*> items{app->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeFirst();
            if (i->objectName() == u"toolTipText"_s && AppHarness::shown(i) && i->opacity() > 0) return true;
            items << i->childItems();
        }
        return false;
    };
    openDialog();
    const QPoint onSwatch = centreOf(item(u"swatch0"_s));
    click(u"subjectCancel"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !item(u"swatch0"_s); }));

    QTest::mouseMove(app->window(), onSwatch);  // where the swatch will open
    QTest::qWait(200);
    openDialog();
    QTest::qWait(300);
    app->shot(u"library-subject-dialog-resting-pointer"_s);
    EXPECT_FALSE(tipShown());
    QTest::mouseMove(app->window(), onSwatch + QPoint(2, 1));
    EXPECT_TRUE(processEventsUntil(tipShown));
    click(u"subjectCancel"_s);
}
