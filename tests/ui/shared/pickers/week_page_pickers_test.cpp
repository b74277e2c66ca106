#include "../../core/app_page_test.h"
#include "../../core/components/qml_harness.h"
#include "data/repositories/sonderstunden_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "ui/core/components/fly_out.h"
#include "ui/shared/pickers/lesson_picker.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kWeek = u"wochenplan-2025-07"_s;

// Every card has its own menu: the item of that name in the menu that is open, if any.
QQuickItem* openMenuItem(QQuickItem* under, const QString& name) {
    if (!under) return nullptr;
    if (under->objectName() == name && AppHarness::shown(under)) return under;
    for (QQuickItem* child : under->childItems())
        if (QQuickItem* found = openMenuItem(child, name)) return found;
    return nullptr;
}
void closeMenuOf(QQuickItem* item) {
    if (QObject* menu = item ? item->property("menu").value<QObject*>() : nullptr) QMetaObject::invokeMethod(menu, "close");
}

// The app on the week page of week 7 of 2025 (Wednesday 12 February), with two classes and their subjects.
class WeekPagePickers : public AppPageTest<::testing::TestWithParam<QString>> {
protected:
    void start(QSize window) {
        AppOptions options;
        options.window = window;
        options.themeMode = GetParam();
        // Ticking, so that an undo is written later than the change it takes back.
        startApp(options, tickingClock(DateTime::local(2025, 2, 12, 9)));
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4a"_s, t, {.title = u"4a"_s, .schuljahr = u"2024/2025"_s, .stufen = u"4"_s}));
            s.insert(KlassenCompanion::insert(u"k34"_s, t,
                                              {.title = u"3/4"_s, .sortIndex = 1, .schuljahr = u"2024/2025"_s, .stufen = u"3,4"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5, .klassenstufe = 4}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935, .sortIndex = 1, .klassenstufe = 4}));
            s.insert(FaecherCompanion::insert(u"sach3"_s, t, {.title = u"Sachunterricht"_s, .color = 0xFF43A047, .klassenstufe = 3}));
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s, {.title = u"Brüche"_s}));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s, {.title = u"Brüche kennenlernen"_s}));
            for (int i = 1; i <= 4; ++i)
                s.insert(StundenCompanion::insert(u"st%1"_s.arg(i), t,
                                                  {.title = u"Brüche %1"_s.arg(i), .sortIndex = i, .sequenzId = u"seq"_s}));
        });
        await(c().read(specialPeriodRepositoryProvider)->add(0xFF77808A, u"Konferenz"_s));
        await(c().read(weekPlanRepositoryProvider)->createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
        ASSERT_TRUE(processEventsUntil([&] { return app->find(u"emptySlot:1:0"_s) != nullptr; }));
    }
    QList<WochenplanItemRow> live() {
        return job([this](sql::Session& s) {
            const auto rows = s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE deleted_at IS NULL"_s);
            return QList<WochenplanItemRow>(rows.begin(), rows.end());
        });
    }
    QQuickItem* waitItem(const QString& name) {
        QQuickItem* item = nullptr;
        processEventsUntil([&] { return (item = app->find(name)) && AppHarness::shown(item); }, 5000);
        return item;
    }
    // The item of that name in the card menu that is open, if any.
    QQuickItem* menuItem(const QString& name) const { return openMenuItem(app->window()->contentItem(), name); }
    // Right-clicks the card and waits for its menu; returns the menu's last item ("Eintrag entfernen" or
    // "Zuordnung entfernen").
    QQuickItem* openCardMenu(const QString& entryId) {
        QQuickItem* card = waitItem(u"entryCard:"_s + entryId);
        if (!card || !waitUntilClickable(card)) return nullptr;
        QTest::mouseClick(app->window(), Qt::RightButton, {}, centreOf(card));
        QQuickItem* last = nullptr;
        processEventsUntil([&] { return (last = menuItem(u"entryMenu:remove"_s)) || (last = menuItem(u"entryMenu:clear"_s)); }, 5000);
        QTest::qWait(250);
        return last;
    }
    bool closeCardMenu(QQuickItem* last) {
        closeMenuOf(last);
        return processEventsUntil([&] { return !menuItem(u"entryMenu:remove"_s) && !menuItem(u"entryMenu:clear"_s); });
    }
};

}  // namespace

TEST_P(WeekPagePickers, EmptySlotToSubjectToEntryAndLessonPickerOnTheCard) {
    const QString mode = GetParam();
    start({1280, 800});
    click(app->find(u"emptySlot:1:0"_s));
    QTest::qWait(150);
    app->shot(u"pickers-subject-halfway-"_s + mode);
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(400);
    app->shot(u"pickers-subject-open-"_s + mode);
    click(waitItem(u"subjectRow0_0"_s));
    ASSERT_TRUE(processEventsUntil([&] { return live().size() == 1; }));
    const WochenplanItemRow row = live().at(0);
    EXPECT_EQ(row.klasseId, u"k4a"_s);
    EXPECT_EQ(row.fachId, u"mathe"_s);
    EXPECT_EQ(row.title, u"Mathe"_s);
    EXPECT_EQ(row.color, 0xFF1E88E5);
    EXPECT_EQ(row.position, 0);

    // The card without content: its lesson picker with the offers and the slot bar.
    QQuickItem* card = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (card = app->find(u"entryCard:"_s + row.id)) != nullptr; }));
    QTest::qWait(300);
    click(card);
    ASSERT_TRUE(waitItem(u"lessonPicker"_s));
    QTest::qWait(600);
    app->shot(u"pickers-lesson-offers-"_s + mode);
    click(waitItem(u"slotBarMore"_s));
    QTest::qWait(300);
    app->shot(u"pickers-lesson-more-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(200);
    click(waitItem(u"node0"_s));  // the learning area
    QTest::qWait(400);
    click(waitItem(u"node0"_s));  // the sequence
    QTest::qWait(400);
    app->shot(u"pickers-lesson-sequence-"_s + mode);

    // The search: hits highlighted, the library's text never markup; clearing it brings the level back.
    job([](sql::Session& s) {
        s.insert(StundenCompanion::insert(u"st-markup"_s, DateTime::local(2024, 9, 1, 12),
                                          {.title = u"Anteile <b>&amp;</b> Geld"_s, .sortIndex = 9, .sequenzId = u"seq"_s,
                                           .inhaltText = u"Brüche <i>&</i> Dezimalzahlen vergleichen"_s}));
    });
    auto* picker = waitItem(u"lessonPicker"_s)->property("model").value<LessonPickerModel*>();
    ASSERT_TRUE(picker);
    // The result rows are made ahead once the picker stands open, and stay hidden until something is found.
    ASSERT_TRUE(processEventsUntil([&] { return app->find(u"result0"_s) != nullptr; }, 3000));
    EXPECT_FALSE(AppHarness::shown(app->find(u"result0"_s)));
    EXPECT_FALSE(AppHarness::shown(app->find(u"lessonPickerNothingFound"_s)));
    EXPECT_TRUE(picker->results().isEmpty());
    waitItem(u"lessonPickerSearch"_s)->forceActiveFocus();
    typeText(app->window(), u"brü"_s);
    ASSERT_TRUE(processEventsUntil([&] { return picker->resultsFor() == u"brü"_s && !picker->resultsPending(); }, 5000));
    const QVariantList hits = picker->results();
    ASSERT_EQ(hits.size(), 7);  // the learning area, the sequence, four lessons by title, one by its text
    const QVariantMap byText = hits.last().toMap();
    EXPECT_EQ(byText.value(u"title"_s).toString(), u"Anteile <b>&amp;</b> Geld"_s);
    EXPECT_TRUE(byText.value(u"titleHits"_s).value<QList<int>>().isEmpty());  // no hit in the title
    const QString snippet = byText.value(u"snippet"_s).toString();
    EXPECT_TRUE(snippet.startsWith(u"Brüche <i>&</i>"_s)) << snippet.toStdString();
    EXPECT_EQ(byText.value(u"snippetHits"_s).value<QList<int>>(), (QList<int>{0, 3}));
    QQuickItem* resultRow = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (resultRow = app->find(u"result6"_s)) != nullptr; }, 3000));
    // Drawn as typed: the title and the snippet's tags show literally.
    QQuickItem* title = openMenuItem(resultRow, u"hitTitle"_s);  // the shown item of that name
    QQuickItem* shownSnippet = openMenuItem(resultRow, u"hitSnippet"_s);
    ASSERT_TRUE(title && shownSnippet);
    EXPECT_EQ(title->property("lines").toStringList().join(u' '), u"Anteile <b>&amp;</b> Geld"_s);
    EXPECT_TRUE(shownSnippet->property("lines").toStringList().join(u' ').startsWith(u"Brüche <i>&</i>"_s));
    QTest::qWait(300);
    app->shot(u"pickers-lesson-search-"_s + mode);
    click(waitItem(u"lessonPickerSearchClear"_s));
    ASSERT_TRUE(waitItem(u"node2"_s));
    EXPECT_TRUE(picker->results().isEmpty());
    EXPECT_FALSE(AppHarness::shown(app->find(u"result0"_s)));
    QTest::qWait(300);
    click(waitItem(u"node2"_s));
    ASSERT_TRUE(processEventsUntil([&] { return live().at(0).stundeId == u"st3"_s; }));
}

TEST_P(WeekPagePickers, NarrowWindowAndPartsAndTheMenu) {
    const QString mode = GetParam();
    start({600, 800});
    auto& weeks = *app->container().read(weekPlanRepositoryProvider);
    await(weeks.addEntry({.position = 2, .title = u"Sachunterricht"_s, .weekday = 3, .wochenplanId = kWeek,
                          .fachId = u"sach3"_s, .klasseId = u"k34"_s, .stufe = 3}));
    // The picker grows out of an empty part's outline at 0.6, out of an empty slot's fainter one at 0.3.
    const auto outlineAlpha = [&] {
        QQuickItem* route = waitItem(u"subjectPickerRoute"_s);
        return route ? route->property("origin").value<FlyOutOrigin>().outline.alphaF() : -1.0;
    };
    QQuickItem* part = waitItem(u"emptyPart:3:2:4"_s);
    ASSERT_TRUE(part);
    click(part);
    EXPECT_NEAR(outlineAlpha(), 0.6, 0.01);
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(500);
    app->shot(u"pickers-subject-part-narrow-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(400);
    click(waitItem(u"emptySlot:2:4"_s));
    EXPECT_NEAR(outlineAlpha(), 0.3, 0.01);
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(500);
    app->shot(u"pickers-subject-narrow-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(400);
}

// The card menu offers the other week type's lessons of the timetable when the entry has an A/B type, and
// choosing it swaps the period (no question while nothing is planned) with its undo.
TEST_P(WeekPagePickers, CardMenuSwapsTheWeekType) {
    const QString mode = GetParam();
    start({1280, 800});
    auto& c = app->container();
    auto& weeks = *c.read(weekPlanRepositoryProvider);
    const QString typed = await(weeks.addEntry({.position = 2, .title = u"Mathe"_s, .weekday = 3, .wochenplanId = kWeek,
                                                .fachId = u"mathe"_s, .klasseId = u"k4a"_s, .weekType = WeekType::a}));
    const QString every = await(weeks.addEntry({.position = 3, .title = u"Mathe"_s, .weekday = 3, .wochenplanId = kWeek,
                                                .fachId = u"mathe"_s, .klasseId = u"k4a"_s}));
    await(c.read(databaseProvider)->run([](sql::Session& s) {
        s.insert(StundenplanSlotsCompanion::insert(u"slotB"_s, DateTime::local(2024, 9, 1, 12), 3, 2,
                                                   {.title = u"Deutsch"_s, .color = 0xFFE53935, .fachId = u"deutsch"_s,
                                                    .klasseId = u"k4a"_s, .wochentyp = u"B"_s}));
    }));
    // Every week: no swap item.
    QQuickItem* last = openCardMenu(every);
    ASSERT_TRUE(last);
    EXPECT_FALSE(menuItem(u"entryMenu:swapWeek"_s));
    ASSERT_TRUE(closeCardMenu(last));

    // A-week entry: the swap item names the B week's lesson.
    ASSERT_TRUE(openCardMenu(typed));
    QQuickItem* swap = menuItem(u"entryMenu:swapWeek"_s);
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->property("text").toString(), u"Stattdessen Deutsch (B-Woche)"_s);
    QTest::qWait(200);
    app->shot(u"pickers-card-menu-swap-"_s + mode);
    click(swap);

    auto* messenger = app->window()->findChild<MirvoAppModel*>()->messenger();
    ASSERT_TRUE(processEventsUntil([&] { return messenger->text() == u"Diese Woche hier Deutsch (B-Woche)."_s; }));
    EXPECT_EQ(messenger->durationMs(), 6000);
    const auto fachIn = [&](int position) {
        QStringList out;
        for (const auto& row : live())
            if (row.position == position) out << row.fachId.value_or(QString()) + u"/"_s + row.wochentyp.value_or(QString());
        return out;
    };
    EXPECT_EQ(fachIn(2), QStringList{u"deutsch/B"_s});
    messenger->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return fachIn(2) == QStringList{u"mathe/A"_s}; }))
        << fachIn(2).join(u", "_s).toStdString() << " / " << messenger->text().toStdString();
}

// The card menus of a planned entry, an empty entry and a special period; "Nicht fertig geworden …" opens
// the continue dialog, an occupied target the second question with the lesson that would drop out; at
// 600 wide the dialog still fits.
TEST_P(WeekPagePickers, CardMenusAndTheContinueDialogs) {
    const QString mode = GetParam();
    start({1280, 800});
    auto& c = app->container();
    auto& weeks = *c.read(weekPlanRepositoryProvider);
    const auto lesson = [&](int weekday, int position, std::optional<QString> stunde) {
        return await(weeks.addEntry({.position = position, .title = u"Mathe"_s, .weekday = weekday, .wochenplanId = kWeek,
                                     .fachId = u"mathe"_s, .klasseId = u"k4a"_s, .stundeId = stunde}));
    };
    const QString monday = lesson(1, 0, u"st1"_s);
    lesson(2, 0, u"st2"_s);
    lesson(3, 0, u"st3"_s);
    const QString empty = await(weeks.addEntry({.position = 1, .title = u"Deutsch"_s, .weekday = 4, .wochenplanId = kWeek,
                                                .fachId = u"deutsch"_s, .klasseId = u"k4a"_s}));
    const QString special = await(c.read(specialPeriodRepositoryProvider)->add(0xFF8E24AA, u"Schulversammlung"_s)).id;
    const QString meeting = await(weeks.addEntry({.color = 0xFF8E24AA, .position = 3, .title = u"Schulversammlung"_s,
                                                  .weekday = 5, .wochenplanId = kWeek, .sonderstundeId = special}));
    // Each card's menu: its last item, the items it offers and those it leaves out.
    const struct {
        QString entry, shot, last;
        QStringList offered, left;
    } menus[] = {
        {monday, u"planned"_s, u"entryMenu:clear"_s, {u"entryMenu:continueLater"_s, u"entryMenu:copy"_s}, {}},
        {empty, u"empty"_s, u"entryMenu:remove"_s, {u"entryMenu:assign"_s}, {u"entryMenu:copy"_s}},
        {meeting, u"special"_s, u"entryMenu:remove"_s, {}, {u"entryMenu:assign"_s, u"entryMenu:copy"_s}},
    };
    for (const auto& menu : menus) {
        SCOPED_TRACE(menu.shot.toStdString());
        QQuickItem* last = openCardMenu(menu.entry);
        ASSERT_TRUE(last);
        EXPECT_EQ(last->objectName(), menu.last);
        for (const QString& name : menu.offered) EXPECT_TRUE(menuItem(name)) << name.toStdString();
        for (const QString& name : menu.left) EXPECT_FALSE(menuItem(name)) << name.toStdString();
        const QImage shot = app->shot(u"pickers-card-menu-"_s + menu.shot + u"-"_s + mode);
        // The divider above the last item is drawn: its line stands out from the menu beside it.
        if (QQuickItem* divider = menuItem(u"entryMenuDivider"_s)) {
            const QPointF mid(divider->width() / 2, divider->height() / 2);
            QColor line, beside = shot.pixelColor(divider->mapToScene(mid - QPointF(0, 5)).toPoint());
            for (int dy = -1; dy <= 1; ++dy) {
                const QColor c = shot.pixelColor(divider->mapToScene(mid + QPointF(0, dy)).toPoint());
                if (!line.isValid() || std::abs(c.lightness() - beside.lightness()) > std::abs(line.lightness() - beside.lightness()))
                    line = c;
            }
            EXPECT_GE(std::abs(line.lightness() - beside.lightness()), 20)
                << line.name().toStdString() << " on " << beside.name().toStdString();
        } else {
            ADD_FAILURE() << "no divider";
        }
        ASSERT_TRUE(closeCardMenu(last));
    }

    // Continue later: every later lesson holds something, so moving on would push one out of the plan.
    ASSERT_TRUE(openCardMenu(monday));
    click(menuItem(u"entryMenu:continueLater"_s));
    ASSERT_TRUE(waitItem(u"continueTarget0"_s));
    QTest::qWait(400);
    app->shot(u"continue-dialog-"_s + mode);
    click(waitItem(u"continueTarget0"_s));
    QQuickItem* question = waitItem(u"moveOnText"_s);
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->property("text").toString().contains(u"Beim Nachrücken fällt „"_s))
        << question->property("text").toString().toStdString();
    QTest::qWait(400);
    app->shot(u"continue-moved-off-"_s + mode);
    click(waitItem(u"moveOnCancel"_s));
    QTest::qWait(300);
    ASSERT_TRUE(waitItem(u"continueTarget0"_s));  // the first dialog stays

    app->resize({600, 800});
    QTest::qWait(400);
    app->shot(u"continue-dialog-600-"_s + mode);
    click(waitItem(u"continueCancel"_s));
    ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(app->find(u"continueTarget0"_s)); }));
    EXPECT_EQ(live().size(), 5);
}

// The lesson picker of a card grows out of the card: its paper, radius 6 and the subject's colour as a strip
// on top. "Stunde zuordnen" from the card's menu offers the same "… fortsetzen" and "Probe: …" a tap offers,
// without the card's own actions.
TEST_P(WeekPagePickers, TheCardsLessonPickerGrowsFromTheCardAndAssignKeepsTheOffers) {
    const QString mode = GetParam();
    start({1280, 800});
    auto& c = app->container();
    auto& weeks = *c.read(weekPlanRepositoryProvider);
    const QString monday = await(weeks.addEntry({.position = 0, .title = u"Mathe"_s, .weekday = 1, .wochenplanId = kWeek,
                                                 .fachId = u"mathe"_s, .klasseId = u"k4a"_s, .stundeId = u"st1"_s}));
    await(weeks.setNichtFertig(monday, true));
    const QString empty = await(weeks.addEntry({.position = 1, .title = u"Mathe"_s, .weekday = 3, .wochenplanId = kWeek,
                                                .fachId = u"mathe"_s, .klasseId = u"k4a"_s}));
    job([](sql::Session& s) {
        s.insert(JahresplanTermineCompanion::insert(u"probe"_s, DateTime::local(2024, 9, 1, 12), u"k4a"_s,
                                                    DateTime::utcMidnight(2025, 2, 10),
                                                    {.fachId = u"mathe"_s, .titel = u"Lernzielkontrolle Brüche"_s, .art = u"probe"_s}));
    });
    const auto labels = [](const QVariantList& list) {
        QStringList out;
        for (const QVariant& v : list) out << v.toMap().value(u"label"_s).toString();
        return out;
    };
    const QStringList offers{u"Brüche 1 fortsetzen"_s, u"Probe: Lernzielkontrolle Brüche"_s};

    // A tap on the card: the panel's first frame is the card.
    QQuickItem* card = waitItem(u"entryCard:"_s + empty);
    ASSERT_TRUE(card && waitUntilClickable(card));
    const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    click(card);
    QPointer<QQuickItem> route = waitItem(u"lessonPickerRoute"_s);
    ASSERT_TRUE(route);
    ASSERT_TRUE(route->property("origin").isValid()) << "opened as a sheet, not from the card";
    auto* animation = route->findChild<QObject*>(u"flyOutOpenAnimation"_s);
    ASSERT_TRUE(animation);
    QMetaObject::invokeMethod(animation, "stop");
    const FlyOutOrigin origin = route->property("origin").value<FlyOutOrigin>();
    const ThemeData theme = themeOf(card);
    EXPECT_EQ(origin.rect, cardRect);
    EXPECT_EQ(origin.radius, 6);
    EXPECT_EQ(origin.color, theme.planner.card());
    EXPECT_EQ(origin.accent, QColor(0xFF1E88E5));
    // Early in the opening the panel is still nearly the card, with the subject's strip along its top.
    route->setProperty("a", 0.05);
    const QImage early = app->shot(u"pickers-card-flyout-start-"_s + mode);
    const QRectF shape = route->findChild<QQuickItem*>(u"flyOutPanel"_s)->property("currentRect").toRectF();
    EXPECT_LT(std::abs(shape.width() - cardRect.width()), 0.2 * cardRect.width());
    const auto near = [](QRgb a, QRgb b) {
        return std::abs(qRed(a) - qRed(b)) < 24 && std::abs(qGreen(a) - qGreen(b)) < 24 && std::abs(qBlue(a) - qBlue(b)) < 24;
    };
    const QPoint strip(int(shape.center().x()), int(shape.top() + 2));
    EXPECT_TRUE(near(early.pixel(strip), 0xFF1E88E5)) << std::hex << early.pixel(strip);
    const QPoint paper(int(shape.center().x()), int(shape.top() + 12));
    EXPECT_FALSE(near(early.pixel(paper), 0xFF1E88E5)) << std::hex << early.pixel(paper);
    route->setProperty("a", 0.5);
    app->shot(u"pickers-card-flyout-half-"_s + mode);
    route->setProperty("a", 1.0);
    auto* picker = waitItem(u"lessonPicker"_s)->property("model").value<LessonPickerModel*>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(labels(picker->suggestions()).mid(0, 2), offers);
    EXPECT_TRUE(picker->hasTitleAction());
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(processEventsUntil([&] { return route.isNull(); }));

    // "Stunde zuordnen" from the card's menu: the offers, no actions of the card.
    ASSERT_TRUE(openCardMenu(empty));
    click(menuItem(u"entryMenu:assign"_s));
    QQuickItem* panel = waitItem(u"lessonPicker"_s);
    ASSERT_TRUE(panel);
    picker = panel->property("model").value<LessonPickerModel*>();
    ASSERT_TRUE(picker);
    EXPECT_EQ(labels(picker->suggestions()), offers);
    EXPECT_FALSE(picker->hasTitleAction());
    EXPECT_TRUE(picker->slotChips().isEmpty());
    EXPECT_TRUE(processEventsUntil([&] { return !picker->loading(); }));
    QTest::qWait(400);
    app->shot(u"pickers-assign-offers-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Modes, WeekPagePickers, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });
