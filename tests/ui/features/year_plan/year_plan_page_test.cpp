#include "year_plan_fixture.h"

#include "local_http_server.h"
#include "ui/features/year_plan/view_models/year_plan_view_model.h"

#include <QPointingDevice>
#include <QSemaphore>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// ---- The page and its states

TEST_F(YearPlanPageTest, EmptyStatesAndTheClassChoice) {
    for (const QString& mode : {u"light"_s, u"dark"_s}) {
        start({1280, 800}, mode);
        goToPage();
        // No class in this school year: only the school-year picker, and "Klasse anlegen".
        ASSERT_TRUE(processEventsUntil([&] { return model()->body() == YearPlanPageModel::NoClasses; }));
        EXPECT_FALSE(AppHarness::shown(item(u"yearPlanClassBox"_s)));
        EXPECT_FALSE(AppHarness::shown(item(u"yearPlanSubjectsButton"_s)));
        EXPECT_FALSE(AppHarness::shown(item(u"yearPlanExchangePlace"_s)));
        app->shot(u"yearplan-no-classes-"_s + mode);
        if (mode == u"light"_s) {
            click(u"yearPlanNoClassesButton"_s);
            ASSERT_TRUE(popup(u"classesDialog"_s));
            QTest::keyClick(app->window(), Qt::Key_Escape);
            ASSERT_TRUE(gone(u"classesDialog"_s));
        }
        seed();
        // Subjects of neither grade level: _NoSubjects; the subjects button takes no room.
        job([](sql::Session& s) { s.exec(u"UPDATE faecher SET deleted_at = updated_at"_s); });
        ASSERT_TRUE(processEventsUntil([&] { return model()->body() == YearPlanPageModel::NoSubjects; }));
        EXPECT_FALSE(AppHarness::shown(item(u"yearPlanSubjectsButton"_s)));
        app->shot(u"yearplan-no-subjects-"_s + mode);
        job([](sql::Session& s) { s.exec(u"UPDATE faecher SET deleted_at = NULL"_s); });
        // Every subject hidden, plus an id of a subject that is gone: _AllHidden, the badge counts four.
        await(c().read(yearPlanRepositoryProvider)->setHiddenSubjects(u"k34"_s, {u"de"_s, u"su"_s, u"ma3"_s, u"mu3"_s, u"ma4"_s, u"weg"_s}));
        ASSERT_TRUE(processEventsUntil([&] { return model()->body() == YearPlanPageModel::AllHidden; }));
        EXPECT_EQ(model()->hiddenCount(), 5);
        EXPECT_TRUE(AppHarness::shown(item(u"yearPlanHiddenBadge"_s)));
        app->shot(u"yearplan-all-hidden-"_s + mode);
        // A school year that names no weeks: the message, before anything else.
        model()->showYear(u"25/26"_s);
        ASSERT_TRUE(processEventsUntil([&] { return model()->body() == YearPlanPageModel::NoYear; }));
        EXPECT_EQ(item(u"yearPlanMessage"_s)->property("text").toString(),
                  u"Aus dem Schuljahr „25/26“ lassen sich keine Wochen bestimmen. Trag es bei der Klasse in der Form 2026/2027 ein."_s);
        EXPECT_TRUE(AppHarness::shown(item(u"yearPlanClassBox"_s)));
        app->shot(u"yearplan-no-year-"_s + mode);
        freshDatabase();
    }
}

TEST_F(YearPlanPageTest, SelectionOnThePage) {
    start();
    seed();
    // A stale class id: the first class of the year, shown in the drop-down too.
    YearPlanSelection::showClass(c(), u"gibt-es-nicht"_s);
    goToPage();
    showGrid(u"k34"_s);
    EXPECT_EQ(model()->chosenIndex(), 0);
    EXPECT_EQ(item(u"yearPlanClassBox"_s)->property("currentText").toString(), u"3/4"_s);

    // The drop-down: another class of the same year, no week.
    QMetaObject::invokeMethod(item(u"yearPlanClassBox"_s), "activated", Q_ARG(int, 1));
    showGrid(u"k4"_s);
    EXPECT_EQ(c().read(yearPlanSelectionProvider), (YearPlanSelectionState{u"k4"_s, u"2025/2026"_s, std::nullopt}));

    // Writes to klassen reach the list and the chosen class: a renamed class, a class of another year.
    job([](sql::Session& s) { s.exec(u"UPDATE klassen SET title = '4c' WHERE id = 'k4'"_s); });
    ASSERT_TRUE(processEventsUntil([&] { return model()->klasseTitle() == u"4c"_s; }));
    job([](sql::Session& s) { s.exec(u"UPDATE klassen SET schuljahr = '2024/2025' WHERE id = 'k4'"_s); });
    showGrid(u"k34"_s);
    EXPECT_EQ(model()->classItems().size(), 1);

    // The school-year picker: the first class of that year; a past year shows its notice.
    model()->showYear(u"2024/2025"_s);
    showGrid(u"k4"_s);
    EXPECT_TRUE(grid()->past());
    EXPECT_TRUE(grid()->notice().startsWith(u"Das Schuljahr 2024/2025 ist vorbei."_s));
    app->shot(u"yearplan-past-year"_s);
    // "Zur aktuellen Woche" does nothing in a past year.
    const double y = scrollY();
    click(u"yearPlanToday"_s);
    QTest::qWait(300);
    EXPECT_EQ(scrollY(), y);
}

TEST_F(YearPlanPageTest, NarrowWindowsHaveNoPrintPlace) {
    for (int width : {600, 599}) {
        start({width, 800});
        seed();
        goToPage();
        showGrid();
        EXPECT_EQ(model()->narrow(), width < 600);
        EXPECT_EQ(AppHarness::shown(item(u"yearPlanPrintPlace"_s)), width >= 600);
        EXPECT_TRUE(AppHarness::shown(item(u"yearPlanExchangePlace"_s)));
        app->shot(u"yearplan-width-"_s + QString::number(width));
        freshDatabase();
    }
}

// ---- The grid: opening, the focus week and scrolling

TEST_F(YearPlanPageTest, OpensAtTheCurrentWeekInBothThemes) {
    for (const QString& mode : {u"light"_s, u"dark"_s}) {
        start({1280, 800}, mode);
        seed();
        goToPage();
        showGrid();
        // KW 41 16 below the body's top, tinted; the headers name the grades of the 3/4 class.
        EXPECT_DOUBLE_EQ(rowOffset(kw(41)), 16);
        EXPECT_TRUE(waitItem(u"yearWeekCell:2025-10-06"_s)->isVisible());
        EXPECT_EQ(item(u"yearSubjectHeader:ma3"_s)->property("grade").toString(), u"Klasse 3"_s);
        EXPECT_EQ(item(u"yearSubjectHeader:ma4"_s)->property("grade").toString(), u"Klasse 4"_s);
        EXPECT_EQ(item(u"yearSubjectHeader:de"_s)->property("grade").toString(), u""_s);
        // Three lanes of Mathematik 3 side by side; "LB 3" on the linked card.
        const auto lane = [&](const char* id) { return grid()->lanes()[u"ma3"_s][QString::fromUtf8(id)]; };
        EXPECT_EQ(lane("addition").lanes, 3);
        EXPECT_EQ(lane("zahlen").lanes, 1);
        EXPECT_EQ(item(u"yearTopicCard:laengen"_s)->property("lb").toString(), u"LB 3"_s);
        EXPECT_EQ(item(u"yearTopicCard:laengen"_s)->property("label").toString(), u"Längen"_s);
        app->shot(u"yearplan-grid-"_s + mode);

        // Sideways: the heads follow the subject area; the week column stays.
        auto* subjects = item(u"yearPlanSubjects"_s);
        ASSERT_GT(subjects->property("contentWidth").toDouble(), subjects->width() + 200);
        subjects->setProperty("contentX", 300);
        QTest::qWait(200);
        EXPECT_EQ(item(u"yearPlanHeaderFlick"_s)->property("contentX").toDouble(), 300);
        EXPECT_EQ(item(u"yearPlanWeekColumn"_s)->mapToScene({0, 0}).x(), body()->mapToScene({0, 0}).x());
        app->shot(u"yearplan-sideways-"_s + mode);

        // Down to the Christmas holidays: the card across them with its band.
        subjects->setProperty("contentX", 0);
        scrollToWeek(kw(50));
        ASSERT_TRUE(waitItem(u"yearTopicCard:winter"_s));
        EXPECT_EQ(item(u"yearTopicCard:winter"_s)->property("bands").toList().size(), 2);
        app->shot(u"yearplan-christmas-"_s + mode);
        freshDatabase();
    }

    // In the summer holidays the current week lies outside the school year: the body stays at its top.
    start({1280, 800}, u"light"_s, DateTime::local(2025, 8, 20, 9));
    seed();
    goToPage();
    showGrid();
    EXPECT_EQ(scrollY(), 0);
}

TEST_F(YearPlanPageTest, TheFocusWeekAndTheWaysOutOfIt) {
    start();
    seed();
    goToPage();
    showGrid();
    const QString kw43 = u"2025-10-20"_s;  // with two class-wide dates
    const auto focusKw43 = [&] {
        tapWeek(kw43);
        // Scrolled with an animation, which has ended.
        ASSERT_TRUE(processEventsUntil([&] { return grid()->focused() && std::abs(rowOffset(kw(43)) - 40) < 1e-6; }))
            << rowOffset(kw(43));
        EXPECT_GE(grid()->layout().heightOf(kw(43)), 112);
        EXPECT_TRUE(waitItem(u"yearPlanVeilAbove"_s));
    };
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Esc", [&] { QTest::keyClick(app->window(), Qt::Key_Escape); }},
        {"close button", [&] { click(u"yearFocusClose"_s); }},
        {"Alle Wochen zeigen", [&] { click(u"yearPlanShowAll"_s); }},
        {"a tap on a veil", [&] { tap(body()->mapToScene({body()->width() / 2, body()->height() - 20}).toPoint()); }},
    };
    for (const auto& way : ways) {
        focusKw43();
        const double before = scrollY();
        way.leave();
        ASSERT_TRUE(processEventsUntil([&] { return !grid()->focused(); })) << way.name;
        QTest::qWait(300);
        EXPECT_EQ(scrollY(), before) << way.name;
    }

    // "Termin" in the focus week enters a class-wide date of that week.
    focusKw43();
    QTest::qWait(200);
    app->shot(u"yearplan-focus-week"_s);
    click(u"yearFocusEvent"_s);
    auto* dialog = modelOf<DateDialogModel>(u"yearPlanDateDialog"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogTitle(), u"Termin eintragen"_s);
    QTest::qWait(300);
    app->shot(u"yearplan-date-dialog-event"_s);
    type(u"Lesenacht"_s);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(gone(u"yearPlanDateDialog"_s));
    settle();
    bool found = false;
    for (const auto& d : dates())
        if (d.titel == u"Lesenacht"_s) {
            found = true;
            EXPECT_FALSE(d.fachId.has_value());
            EXPECT_EQ(d.art, u"termin"_s);
            EXPECT_EQ(d.woche, kw(43));
            EXPECT_EQ(d.sortIndex, 2);
        }
    EXPECT_TRUE(found);

    // "Zur aktuellen Woche" jumps back to KW 41.
    grid()->showAll();
    scrollToWeek(kw(10, 2026));
    click(u"yearPlanToday"_s);
    ASSERT_TRUE(processEventsUntil([&] { return std::abs(rowOffset(kw(41)) - 16) < 0.5; }));
}

TEST_F(YearPlanPageTest, AStripTapOpensTheClassAtItsWeekOnce) {
    start();
    seed();
    // The strip on a host page (until a page shows it): KW 12 of 2026 holds a test of the class 4a.
    await(c().read(yearPlanRepositoryProvider)
              ->addDate({.fachId = u"ma4"_s, .kind = YearDateKind::probe, .klasseId = u"k4"_s, .title = u"Probe <b>Brüche</b>"_s,
                         .week = kw(12, 2026)}));
    QQmlComponent component(qmlEngine(app->window()));
    component.setData("import QtQuick\nimport Mirvo\nYearPlanStrip { width: 700; monday: \"2026-03-16\" }", QUrl(u"qrc:/Mirvo/StripHost.qml"_s));
    auto* strip = qobject_cast<QQuickItem*>(component.create());
    ASSERT_TRUE(strip) << component.errorString().toStdString();
    strip->setParentItem(app->window()->contentItem());
    strip->setPosition({120, 600});
    strip->setZ(100000);
    auto* line = waitItem(u"yearPlanStripLine:k4"_s);
    ASSERT_TRUE(line);
    QTest::qWait(200);
    app->shot(u"yearplan-strip"_s);
    tap(line->mapToScene({line->width() / 2, line->height() / 2}).toPoint());
    delete strip;
    showGrid(u"k4"_s);
    // Scrolled to KW 12 (16 below the top) and the request cleared.
    EXPECT_NEAR(rowOffset(kw(12, 2026)), 16, 0.5);
    EXPECT_FALSE(c().read(yearPlanSelectionProvider).week.has_value());
}

// ---- Cells, dialogs and their writes

TEST_F(YearPlanPageTest, TopicDialogFromACell) {
    start();
    seed();
    goToPage();
    showGrid();
    // An empty cell of Musik in KW 42: the sheet offers "Thema eintragen" and "Probe eintragen" only.
    openCell(u"mu3"_s, kw(42));
    EXPECT_EQ(item(u"cellSheetTitle"_s)->property("text").toString(), u"Musik · KW 42"_s);
    app->shot(u"yearplan-cell-sheet-empty"_s);
    click(u"cellSheetNewTopic"_s);
    auto* topic = modelOf<TopicDialogModel>(u"yearPlanTopicDialog"_s);
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->dialogTitle(), u"Thema eintragen"_s);
    EXPECT_EQ(topic->fromOptions().value(topic->fromIndex()), u"KW 42 · 13.10."_s);
    EXPECT_EQ(topic->toOptions().value(topic->toIndex()), u"KW 42 · 13.10."_s);
    EXPECT_FALSE(topic->canSave());
    // The holidays are no option; 38 school weeks are.
    EXPECT_EQ(topic->fromOptions().size(), 38);
    QTest::qWait(300);
    app->shot(u"yearplan-topic-dialog-new"_s);
    type(u"  Lieder im Herbst  "_s);
    EXPECT_TRUE(topic->edited());
    // "Von" after "Bis": "Bis" follows; its options start at "Von".
    topic->setFromIndex(topic->fromIndex() + 2);
    EXPECT_EQ(topic->toOptions().first(), u"KW 44 · 27.10."_s);
    EXPECT_EQ(topic->toOptions().value(topic->toIndex()), u"KW 44 · 27.10."_s);
    topic->setToIndex(1);
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));
    settle();
    std::optional<JahresplanThemaRow> added;
    for (const auto& t : topics())
        if (t.fachId == u"mu3"_s) added = t;
    ASSERT_TRUE(added);
    EXPECT_EQ(added->titel, u"Lieder im Herbst"_s);
    EXPECT_EQ(added->von, kw(44));
    EXPECT_EQ(added->bis, kw(46));  // the week after the autumn holidays
    EXPECT_FALSE(added->knotenId.has_value());

    // Editing the linked topic: the chip names "LB 3 · Längen"; a link alone enables saving; deleting the
    // link disables it; a newly picked unit shows only its title and is stored with its level.
    scrollToWeek(kw(41));
    tap(item(u"yearTopicCard:laengen"_s)->mapToScene({10, 10}).toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return app->find(u"cellSheetTopic:laengen"_s) != nullptr; }));
    QTest::qWait(300);
    app->shot(u"yearplan-cell-sheet-topics"_s);
    click(u"cellSheetTopic:laengen"_s);
    topic = modelOf<TopicDialogModel>(u"yearPlanTopicDialog"_s);
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->dialogTitle(), u"Thema bearbeiten"_s);
    EXPECT_EQ(topic->chipText(), u"LB 3 · Längen"_s);
    EXPECT_TRUE(topic->canSave());
    QTest::qWait(300);
    app->shot(u"yearplan-topic-dialog-linked"_s);
    click(u"topicDialogUnlink"_s);
    EXPECT_FALSE(topic->canSave());
    EXPECT_EQ(topic->chipText(), u""_s);
    click(u"topicDialogLink"_s);
    auto* picker = modelOf<LinkPickerModel>(u"yearPlanLinkPicker"_s);
    ASSERT_TRUE(picker);
    ASSERT_TRUE(processEventsUntil([&] { return !picker->loading(); }));
    EXPECT_EQ(picker->rows().size(), 3);
    click(u"linkExpand:ma3-lb3"_s);
    ASSERT_TRUE(waitItem(u"linkExpand:ma3-seq"_s));
    click(u"linkExpand:ma3-seq"_s);
    ASSERT_TRUE(waitItem(u"linkLine:ma3-e"_s));
    EXPECT_FALSE(AppHarness::shown(item(u"linkExpand:ma3-e"_s)));  // units have no expand button
    // Collapsed and opened again: nothing is read twice.
    const int loads = picker->loads();
    click(u"linkExpand:ma3-seq"_s);
    click(u"linkExpand:ma3-seq"_s);
    EXPECT_EQ(picker->loads(), loads);
    QTest::qWait(300);
    app->shot(u"yearplan-link-picker"_s);
    click(u"linkLine:ma3-e"_s);
    ASSERT_TRUE(processEventsUntil([&] { return topic->chipText() == u"Meter und Zentimeter"_s; }));
    EXPECT_TRUE(topic->canSave());
    click(u"topicDialogSave"_s);
    ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));
    settle();
    EXPECT_EQ(topicRow(u"laengen"_s)->knotenId, u"ma3-e"_s);
    EXPECT_EQ(topicRow(u"laengen"_s)->knotenEbene, u"einheit"_s);

    // "Entfernen", then "Rückgängig": the topic back unchanged.
    const auto before = *topicRow(u"kopf"_s);
    tap(item(u"yearTopicCard:kopf"_s)->mapToScene({10, 10}).toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return app->find(u"cellSheetTopic:kopf"_s) != nullptr; }));
    QTest::qWait(300);
    click(u"cellSheetTopic:kopf"_s);
    ASSERT_TRUE(popup(u"yearPlanTopicDialog"_s));
    click(u"topicDialogRemove"_s);
    ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"kopf"_s)->deletedAt.has_value(); }));
    EXPECT_EQ(messenger()->durationMs(), 5000);
    undo(u"Thema entfernt"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !topicRow(u"kopf"_s)->deletedAt.has_value(); }));
    const auto after = *topicRow(u"kopf"_s);
    EXPECT_EQ(std::tie(after.titel, after.von, after.bis, after.sortIndex, after.fachId),
              std::tie(before.titel, before.von, before.bis, before.sortIndex, before.fachId));
}

TEST_F(YearPlanPageTest, TopicWeeksInTheHolidaysStayOptions) {
    start();
    seed();
    // A topic from the autumn holidays to KW 46: its own weeks are options in date order and are kept.
    await(c().read(yearPlanRepositoryProvider)->updateTopic({.from = kw(45), .id = u"herbst"_s, .title = u"Der Wald im Herbst"_s, .to = kw(46)}));
    goToPage();
    showGrid();
    TopicDialogModel dialog(c(), {.fachId = u"su"_s, .fachTitle = u"Sachunterricht"_s, .klasseId = u"k34"_s, .week = kw(45),
                                  .weekList = grid()->layout().weeks(), .existing = *grid()->topicById(u"herbst"_s)});
    const QStringList options = dialog.fromOptions();
    EXPECT_EQ(options.size(), 39);
    EXPECT_EQ(options.value(dialog.fromIndex()), u"KW 45 · 3.11."_s);
    EXPECT_EQ(options.value(dialog.fromIndex() - 1), u"KW 44 · 27.10."_s);
    EXPECT_EQ(options.value(dialog.fromIndex() + 1), u"KW 46 · 10.11."_s);
    EXPECT_FALSE(dialog.edited());
    QSignalSpy settled(&dialog, &TopicDialogModel::settled);
    dialog.save();
    ASSERT_TRUE(processEventsUntil([&] { return settled.size() == 1; }));
    EXPECT_EQ(topicRow(u"herbst"_s)->von, kw(45));
    EXPECT_EQ(topicRow(u"herbst"_s)->bis, kw(46));
}

TEST_F(YearPlanPageTest, TestsAndDatesInTheirDialog) {
    start();
    seed();
    goToPage();
    showGrid();
    // Two tests in one week of Musik: indexes 0 and 1 in the order they were added.
    for (const QString& title : {u"Liedtest"_s, u"Rhythmus"_s}) {
        openCell(u"mu3"_s, kw(44));
        click(u"cellSheetNewTest"_s);
        auto* dialog = modelOf<DateDialogModel>(u"yearPlanDateDialog"_s);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(item(u"dateDialogSubject"_s)->property("text").toString(), u"Musik"_s);
        if (title == u"Liedtest"_s) {
            // Blanks only: no saving, and Enter does nothing.
            type(u"   "_s);
            EXPECT_FALSE(dialog->canSave());
            QTest::keyClick(app->window(), Qt::Key_Return);
            QTest::qWait(200);
            EXPECT_TRUE(popup(u"yearPlanDateDialog"_s));
            QTest::keySequence(app->window(), QKeySequence::SelectAll);
            QTest::qWait(300);
            app->shot(u"yearplan-date-dialog-test"_s);
        }
        type(title);
        click(u"dateDialogSave"_s);
        ASSERT_TRUE(gone(u"yearPlanDateDialog"_s));
        settle();
    }
    QHash<QString, JahresplanTerminRow> byTitle;
    for (const auto& d : dates()) byTitle.insert(d.titel, d);
    EXPECT_EQ(byTitle[u"Liedtest"_s].sortIndex, 0);
    EXPECT_EQ(byTitle[u"Rhythmus"_s].sortIndex, 1);
    EXPECT_EQ(byTitle[u"Rhythmus"_s].art, u"probe"_s);

    // A test moved to another week keeps its kind, subject and index.
    scrollToWeek(kw(42));
    click(u"yearDateChip:probe2"_s);
    auto* dialog = modelOf<DateDialogModel>(u"yearPlanDateDialog"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->dialogTitle(), u"Probe bearbeiten"_s);
    dialog->setWeekIndex(dialog->weekIndex() + 3);
    click(u"dateDialogSave"_s);
    ASSERT_TRUE(gone(u"yearPlanDateDialog"_s));
    settle();
    const auto moved = dateRow(u"probe2"_s);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->woche, kw(46));
    EXPECT_EQ(moved->fachId, u"ma3"_s);
    EXPECT_EQ(moved->art, u"probe"_s);
    EXPECT_EQ(moved->sortIndex, 1);

    // An appointment from the week column: no subject line; removed, then back.
    scrollToWeek(kw(41));
    click(u"yearDateChip:eltern"_s);
    ASSERT_TRUE(popup(u"yearPlanDateDialog"_s));
    EXPECT_FALSE(AppHarness::shown(item(u"dateDialogSubject"_s)));
    EXPECT_EQ(modelOf<DateDialogModel>(u"yearPlanDateDialog"_s)->dialogTitle(), u"Termin bearbeiten"_s);
    click(u"dateDialogRemove"_s);
    ASSERT_TRUE(gone(u"yearPlanDateDialog"_s));
    undo(u"Eintrag entfernt"_s);
    settle();
    const auto back = dateRow(u"eltern"_s);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->deletedAt.has_value());
}

TEST_F(YearPlanPageTest, SubjectChoiceHidesAndShowsAgain) {
    start();
    seed();
    await(c().read(yearPlanRepositoryProvider)->setHiddenSubjects(u"k34"_s, {u"verschwunden"_s}));
    goToPage();
    showGrid();
    EXPECT_EQ(model()->hiddenCount(), 0);  // an id of no subject is not counted
    click(u"yearPlanSubjectsButton"_s);
    auto* choice = modelOf<SubjectChoiceModel>(u"yearPlanSubjectChoice"_s);
    ASSERT_TRUE(choice);
    EXPECT_EQ(choice->dialogTitle(), u"Fächer im Jahresplan der 3/4"_s);
    QTest::qWait(300);
    app->shot(u"yearplan-subject-choice"_s);
    click(u"subjectChoice:mu3"_s);
    click(u"subjectChoiceSave"_s);
    ASSERT_TRUE(gone(u"yearPlanSubjectChoice"_s));
    ASSERT_TRUE(processEventsUntil([&] { return model()->hiddenCount() == 1; }));
    auto klasse = [&] {
        auto db = c().read(databaseProvider);
        return job([db](sql::Session& s) { return s.selectRows(db->klassen(), u"WHERE id = 'k34'"_s).front(); });
    };
    EXPECT_EQ(klasse().jahresplanOhneFaecher, u"mu3,verschwunden"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"yearSubjectHeader:mu3"_s) == nullptr; }));
    // Shown again: its id goes, the unknown one stays.
    click(u"yearPlanSubjectsButton"_s);
    ASSERT_TRUE(popup(u"yearPlanSubjectChoice"_s));
    click(u"subjectChoice:mu3"_s);
    click(u"subjectChoiceSave"_s);
    ASSERT_TRUE(gone(u"yearPlanSubjectChoice"_s));
    ASSERT_TRUE(processEventsUntil([&] { return model()->hiddenCount() == 0; }));
    EXPECT_EQ(klasse().jahresplanOhneFaecher, u"verschwunden"_s);
}

// ---- Moving and swapping

TEST_F(YearPlanPageTest, DraggingTopicsByMouse) {
    start();
    seed();
    goToPage();
    showGrid();
    // Onto its own place: nothing written, not even updated_at; no snack bar.
    const DateTime stamp = topicRow(u"zahlen"_s)->updatedAt;
    scrollToWeek(kw(38));
    dragTopic(u"zahlen"_s, u"ma3"_s, kw(38));
    QTest::qWait(300);
    EXPECT_EQ(topicRow(u"zahlen"_s)->updatedAt, stamp);
    EXPECT_FALSE(messenger()->showing());

    // A three-week topic onto the second-to-last school week: held at the last one.
    const auto& weeks = grid()->layout().weeks();
    const DateTime last = weeks.last().monday, secondToLast = weeks[weeks.size() - 2].monday;
    await(c().read(yearPlanRepositoryProvider)
              ->moveTopics({{.from = weeks[weeks.size() - 6].monday, .id = u"zahlen"_s, .sortIndex = 0, .to = weeks[weeks.size() - 4].monday}}));
    settle();
    const auto before = *topicRow(u"zahlen"_s);
    scrollToWeek(weeks[weeks.size() - 6].monday);
    dragTopic(u"zahlen"_s, u"ma3"_s, secondToLast);
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"zahlen"_s)->von == secondToLast; }));
    EXPECT_EQ(topicRow(u"zahlen"_s)->bis, last);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"Thema verschoben"_s; }));
    EXPECT_EQ(messenger()->durationMs(), 5000);
    settle();
    app->shot(u"yearplan-moved"_s);
    undo(u"Thema verschoben"_s);
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"zahlen"_s)->von == before.von; }));
    EXPECT_EQ(topicRow(u"zahlen"_s)->bis, before.bis);
    EXPECT_EQ(topicRow(u"zahlen"_s)->sortIndex, before.sortIndex);
    settle();

    // Into the autumn holidays: three school weeks stay three (KW 44, 46, 47).
    scrollToWeek(kw(41));
    dragTopic(u"herbst"_s, u"su"_s, kw(44));
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"herbst"_s)->von == kw(44); }));
    EXPECT_EQ(topicRow(u"herbst"_s)->bis, kw(47));
    settle();

    // Over another subject's column: no preview, nothing written.
    const auto maerchen = *topicRow(u"maerchen"_s);
    const QPoint elsewhere = dragTopic(u"maerchen"_s, u"mu3"_s, kw(44), false);
    EXPECT_FALSE(grid()->previewShown());
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, elsewhere);
    QTest::qWait(300);
    EXPECT_EQ(topicRow(u"maerchen"_s)->updatedAt, maerchen.updatedAt);

    // Held over its own column: the preview spans the subject's whole column at the landing weeks.
    const QPoint own = dragTopic(u"maerchen"_s, u"de"_s, kw(42), false, u"yearplan-drag-preview"_s);
    ASSERT_TRUE(grid()->previewShown());
    const QRectF preview = grid()->previewRect();
    EXPECT_DOUBLE_EQ(preview.y(), grid()->layout().topOf(kw(42)) + 1);
    EXPECT_DOUBLE_EQ(preview.width(), grid()->widths().subjects[0] - 2);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, own);
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"maerchen"_s)->von == kw(42); }));
    EXPECT_FALSE(grid()->previewShown());
    settle();

    // Onto another topic of the subject with the same first week: only the order changes; back exactly.
    const auto addition = *topicRow(u"addition"_s), kopf = *topicRow(u"kopf"_s);
    auto* target = item(u"yearTopicCard:kopf"_s);
    auto* dragged = item(u"yearTopicCard:addition"_s);
    const QPoint a = dragged->mapToScene({dragged->width() / 2, 10}).toPoint();
    const QPoint b = target->mapToScene({target->width() / 2, target->height() / 2}).toPoint();
    QTest::mousePress(app->window(), Qt::LeftButton, {}, a);
    for (int i = 1; i <= 12; ++i) {
        QTest::mouseMove(app->window(), a + (b - a) * i / 12);
        QTest::qWait(10);
    }
    QTest::qWait(150);
    EXPECT_FALSE(grid()->previewShown());  // over a card the column's preview goes
    app->shot(u"yearplan-swap-target"_s);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, b);
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"addition"_s)->sortIndex == kopf.sortIndex; }));
    EXPECT_EQ(topicRow(u"kopf"_s)->sortIndex, addition.sortIndex);
    EXPECT_EQ(topicRow(u"addition"_s)->von, addition.von);
    EXPECT_EQ(topicRow(u"addition"_s)->bis, addition.bis);
    EXPECT_EQ(topicRow(u"kopf"_s)->bis, kopf.bis);
    undo(u"Themen getauscht"_s);
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"addition"_s)->sortIndex == addition.sortIndex; }));
    EXPECT_EQ(topicRow(u"kopf"_s)->sortIndex, kopf.sortIndex);
    settle();

    // A card tap opens the sheet of the week under the pointer.
    auto* card = item(u"yearTopicCard:addition"_s);
    tap(card->mapToScene({10, grid()->layout().topOf(kw(43)) - grid()->layout().topOf(kw(41)) + 10}).toPoint());
    ASSERT_TRUE(processEventsUntil([&] {
        auto* t = app->find(u"cellSheetTitle"_s);
        return t && t->property("text").toString() == u"Mathematik · KW 43"_s;
    }));
    QTest::keyClick(app->window(), Qt::Key_Escape);
}

TEST_F(YearPlanPageTest, DraggingATopicByTouchAfterAHold) {
    start();
    seed();
    goToPage();
    showGrid();
    QPointingDevice* screen = QTest::createTouchDevice();
    auto* card = waitUntilClickable([&] { return item(u"yearTopicCard:herbst"_s); });
    ASSERT_TRUE(card);
    const double g = grabPoint(card);
    const QPoint a = card->mapToScene({card->width() / 2, g}).toPoint();
    const QPoint b = area()->mapToScene(QPointF(columnCentre(u"su"_s), grid()->layout().topOf(kw(42)) + 3 + g)).toPoint();
    QTest::touchEvent(app->window(), screen).press(0, a);
    QTest::qWait(600);
    for (int i = 1; i <= 12; ++i) {
        QTest::touchEvent(app->window(), screen).move(0, a + (b - a) * i / 12);
        QTest::qWait(10);
    }
    QTest::touchEvent(app->window(), screen).release(0, b);
    // Three school weeks from KW 42: 42, 43, 44.
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"herbst"_s)->von == kw(42); }));
    EXPECT_EQ(topicRow(u"herbst"_s)->bis, kw(44));
}

// ---- Mends

TEST_F(YearPlanPageTest, FailedWritesSayWhyAndKeepTheInput) {
    start();
    seed();
    goToPage();
    showGrid();
    job([](sql::Session& s) {
        s.exec(u"CREATE TRIGGER no_topics BEFORE INSERT ON jahresplan_themen BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"_s);
        s.exec(u"CREATE TRIGGER no_moves BEFORE UPDATE ON jahresplan_themen BEGIN SELECT RAISE(ABORT, 'Platte voll'); END"_s);
    });
    // A dialog: its error line, the input kept, the dialog open.
    openCell(u"mu3"_s, kw(42));
    click(u"cellSheetNewTopic"_s);
    auto* dialog = modelOf<TopicDialogModel>(u"yearPlanTopicDialog"_s);
    ASSERT_TRUE(dialog);
    type(u"Lieder"_s);
    QSignalSpy settled(dialog, &TopicDialogModel::settled);
    // Two presses while the write runs: one write. The worker is held so that the write is still running.
    QSemaphore gate;
    auto held = c().read(databaseProvider)->run([&gate](sql::Session&) { gate.acquire(); });
    click(u"topicDialogSave"_s);
    EXPECT_FALSE(dialog->canSave());
    QTest::keyClick(app->window(), Qt::Key_Return);
    gate.release();
    ASSERT_TRUE(processEventsUntil([&] { return !settled.isEmpty(); }));
    QTest::qWait(200);
    EXPECT_EQ(settled.size(), 1);
    EXPECT_EQ(dialog->error(), u"Nicht gespeichert: Die Änderung passt nicht zu den gespeicherten Daten."_s);
    EXPECT_EQ(dialog->text(), u"Lieder"_s);
    EXPECT_TRUE(AppHarness::shown(item(u"topicDialogError"_s)));
    EXPECT_TRUE(dialog->canSave());
    app->shot(u"yearplan-topic-dialog-failed"_s);
    click(u"topicDialogCancel"_s);
    ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));

    // The grid: a failing move shows its reason for 4 s.
    scrollToWeek(kw(38));
    dragTopic(u"zahlen"_s, u"ma3"_s, kw(44));
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"Nicht gespeichert: Die Änderung passt nicht zu den gespeicherten Daten."_s; }));
    EXPECT_EQ(messenger()->durationMs(), 4000);
    EXPECT_EQ(topicRow(u"zahlen"_s)->von, kw(38));
}

TEST_F(YearPlanPageTest, OneTopicForADoublePressThatSucceeds) {
    start();
    seed();
    goToPage();
    showGrid();
    openCell(u"mu3"_s, kw(42));
    click(u"cellSheetNewTopic"_s);
    ASSERT_TRUE(popup(u"yearPlanTopicDialog"_s));
    type(u"Lieder"_s);
    auto* save = item(u"topicDialogSave"_s);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(save));
    QTest::keyClick(app->window(), Qt::Key_Return);
    ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));
    settle();
    int n = 0;
    for (const auto& t : topics()) n += t.fachId == u"mu3"_s;
    EXPECT_EQ(n, 1);
}

TEST_F(YearPlanPageTest, ADropWorksOnThePlanAsItIsNow) {
    start();
    seed();
    goToPage();
    showGrid();
    // A delivery during the drag (another topic written) neither ends the drag nor drops the card.
    const QPoint drop = dragTopic(u"maerchen"_s, u"de"_s, kw(43), false);
    auto* card = item(u"yearTopicCard:maerchen"_s);
    await(c().read(yearPlanRepositoryProvider)->updateTopic({.from = kw(41), .id = u"kopf"_s, .title = u"Kopfrechnen!"_s, .to = kw(42)}));
    ASSERT_TRUE(processEventsUntil([&] { return grid()->topicById(u"kopf"_s)->title == u"Kopfrechnen!"_s; }));
    EXPECT_EQ(item(u"yearTopicCard:maerchen"_s), card);
    EXPECT_TRUE(card->property("dragging").toBool());
    // The dragged topic moved elsewhere meanwhile: the drop starts from where it is now.
    await(c().read(yearPlanRepositoryProvider)->moveTopics({{.from = kw(39), .id = u"maerchen"_s, .sortIndex = 0, .to = kw(40)}}));
    ASSERT_TRUE(processEventsUntil([&] { return grid()->topicById(u"maerchen"_s)->from == kw(39); }));
    EXPECT_TRUE(card->property("dragging").toBool());
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, drop);
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"maerchen"_s)->von == kw(43); }));
    EXPECT_EQ(topicRow(u"maerchen"_s)->bis, kw(44));  // two weeks, as it was at the drop
    // Its undo puts back what was there at the drop.
    undo(u"Thema verschoben"_s);
    ASSERT_TRUE(processEventsUntil([&] { return topicRow(u"maerchen"_s)->von == kw(39); }));
    settle();

    // The dragged topic removed meanwhile: nothing written, no snack bar.
    messenger()->hideCurrent();
    scrollToWeek(kw(38));
    const QPoint nowhere = dragTopic(u"zahlen"_s, u"ma3"_s, kw(43), false);
    await(c().read(yearPlanRepositoryProvider)->removeTopic(u"zahlen"_s));
    ASSERT_TRUE(processEventsUntil([&] { return grid()->topicById(u"zahlen"_s) == nullptr; }));
    const DateTime stamp = topicRow(u"zahlen"_s)->updatedAt;
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, nowhere);
    QTest::qWait(300);
    EXPECT_EQ(topicRow(u"zahlen"_s)->updatedAt, stamp);
    EXPECT_EQ(topicRow(u"zahlen"_s)->von, kw(38));
    EXPECT_FALSE(messenger()->showing());
    ASSERT_TRUE(processEventsUntil([&] { return item(u"yearTopicCard:zahlen"_s) == nullptr; }));

    // A route change ends a drag without writing.
    const DateTime addition = topicRow(u"addition"_s)->updatedAt;
    dragTopic(u"addition"_s, u"ma3"_s, kw(44), false);
    c().read(routerProvider)->go(appRoutePath(AppRoute::timetable));
    QTest::qWait(300);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, QPoint(600, 400));
    QTest::qWait(300);
    EXPECT_EQ(topicRow(u"addition"_s)->updatedAt, addition);
}

TEST_F(YearPlanPageTest, TitlesAreShownAsTextNeverAsMarkup) {
    LocalHttpServer server;
    start();
    seed();
    const QString markup = u"<img src=\"%1\"><b>fett</b>"_s.arg(server.url(u"/x"_s).toString());
    job([markup](sql::Session& s) {
        s.exec(u"UPDATE jahresplan_themen SET titel = ? WHERE id = 'maerchen'"_s, {markup});
        s.exec(u"UPDATE jahresplan_termine SET titel = ? WHERE id IN ('probe3', 'eltern')"_s, {markup});
        s.exec(u"UPDATE faecher SET title = ? WHERE id = 'de'"_s, {markup});
    });
    goToPage();
    showGrid();
    auto* label = item(u"yearTopicCard:maerchen"_s)->findChild<QQuickItem*>(u"yearTopicLabel"_s);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->property("text").toString(), markup);
    EXPECT_EQ(label->property("textFormat").toInt(), 0);  // Text.PlainText
    // The tooltip, the cell sheet, the focus week and the strip.
    QTest::mouseMove(app->window(), item(u"yearTopicCard:maerchen"_s)->mapToScene({10, 10}).toPoint());
    QTest::qWait(900);
    tapWeek(u"2025-10-06"_s);
    ASSERT_TRUE(waitItem(u"yearFocusTopic:maerchen"_s));
    QQmlComponent component(qmlEngine(app->window()));
    component.setData("import QtQuick\nimport Mirvo\nYearPlanStrip { width: 700; monday: \"2025-10-06\" }", QUrl(u"qrc:/Mirvo/StripHost.qml"_s));
    std::unique_ptr<QQuickItem> strip(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_TRUE(strip);
    strip->setParentItem(app->window()->contentItem());
    strip->setZ(100000);
    ASSERT_TRUE(waitItem(u"yearPlanStripLine:k34"_s));
    QList<QQuickItem*> pills;
    itemsNamed(strip.get(), u"yearPlanPillText"_s, pills);
    bool literal = false;
    for (auto* p : pills) literal |= p->property("text").toString().contains(u"&lt;img"_s);
    EXPECT_TRUE(literal);
    QTest::qWait(500);
    app->shot(u"yearplan-markup-titles"_s);
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(YearPlanPageTest, TheLevelTermFollowsTheState) {
    start();
    seed();
    job([](sql::Session& s) { s.exec(u"UPDATE lernbereiche SET deleted_at = updated_at"_s); });
    struct Case {
        QString state, hint, empty;
    };
    const Case cases[] = {
        {u"Baden-Württemberg"_s, u"Optional: eine Leitidee, eine Sequenz oder eine Einheit aus dem Unterricht."_s,
         u"Dieses Fach hat noch keine Leitideen."_s},
        {u"Hessen"_s, u"Optional: ein Inhaltsfeld, eine Sequenz oder eine Einheit aus dem Unterricht."_s,
         u"Dieses Fach hat noch keine Inhaltsfelder."_s},
    };
    goToPage();
    for (const auto& c_ : cases) {
        await(c().read(settingsRepositoryProvider)->update({.bundesland = c_.state}));
        ASSERT_TRUE(processEventsUntil([&] {
            const auto s = c().read(settingsProvider);
            return s.hasValue() && s.value().bundesland == c_.state;
        }));
        showGrid();
        openCell(u"ma3"_s, kw(47));
        click(u"cellSheetNewTopic"_s);
        auto* dialog = modelOf<TopicDialogModel>(u"yearPlanTopicDialog"_s);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->hint(), c_.hint);
        click(u"topicDialogLink"_s);
        auto* picker = modelOf<LinkPickerModel>(u"yearPlanLinkPicker"_s);
        ASSERT_TRUE(picker);
        ASSERT_TRUE(processEventsUntil([&] { return !picker->loading(); }));
        EXPECT_EQ(picker->emptyText(), c_.empty);
        EXPECT_EQ(item(u"linkPickerEmpty"_s)->property("text").toString(), c_.empty);
        if (c_.state == u"Baden-Württemberg"_s) {
            QTest::qWait(300);
            app->shot(u"yearplan-link-picker-empty-bw"_s);
        }
        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(gone(u"yearPlanLinkPicker"_s));
        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));
    }
}

TEST_F(YearPlanPageTest, AStrayClickLosesNoInput) {
    start();
    seed();
    goToPage();
    showGrid();
    openCell(u"mu3"_s, kw(42));
    click(u"cellSheetNewTopic"_s);
    ASSERT_TRUE(popup(u"yearPlanTopicDialog"_s));
    // Untouched: a tap beside the dialog closes it.
    tap({20, 780});
    ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));
    openCell(u"mu3"_s, kw(42));
    click(u"cellSheetNewTopic"_s);
    ASSERT_TRUE(popup(u"yearPlanTopicDialog"_s));
    type(u"Lied"_s);
    tap({20, 780});
    QTest::qWait(300);
    EXPECT_TRUE(popup(u"yearPlanTopicDialog"_s));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(gone(u"yearPlanTopicDialog"_s));
}

TEST_F(YearPlanPageTest, MeasuredHeightsAreTheDrawnOnes) {
    start();
    seed();
    job([](sql::Session& s) {
        s.exec(u"UPDATE jahresplan_themen SET titel = 'Ein sehr langes Thema über schriftliche Verfahren mit Überschlag und Probe' "
               u"WHERE id = 'addition'"_s);
    });
    goToPage();
    showGrid();
    // A card's label: the lines its height allows, each as measured.
    auto* card = item(u"yearTopicCard:addition"_s);
    auto* label = card->findChild<QQuickItem*>(u"yearTopicLabel"_s);
    const auto& fonts = grid()->fonts();
    const int lines = yearPlanGeometry::cardLines(card->height());
    EXPECT_DOUBLE_EQ(label->height(), yearPlanText::height(label->property("text").toString(), fonts.bodySmall,
                                                           label->width(), fonts.cardLineHeight, lines));
    // The focus week: each topic's label as high as measured, and the row as high as the layout says.
    tapWeek(u"2025-10-06"_s);
    auto* topic = waitItem(u"yearFocusTopic:addition"_s);
    ASSERT_TRUE(topic);
    auto* focusLabel = topic->findChild<QQuickItem*>(u"yearFocusTopicLabel"_s);
    EXPECT_DOUBLE_EQ(focusLabel->height(),
                     yearPlanText::height(focusLabel->property("text").toString(), fonts.bodyMedium, focusLabel->width(),
                                          fonts.focusLineHeight));
    EXPECT_DOUBLE_EQ(item(u"yearFocusWeekCell"_s)->height(), grid()->layout().heightOf(kw(41)));
    QTest::qWait(300);
    app->shot(u"yearplan-focus-long-title"_s);
}
