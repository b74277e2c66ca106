#include "../../../core/app_page_test.h"
#include "data/repositories/sonderstunden_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString kWeek = u"wochenplan-2025-07"_s;

// The app on the week page of week 7 of 2025 (Wednesday 12 February), with two classes and their subjects.
class WeekPagePickers : public AppPageTest<::testing::TestWithParam<QString>> {
protected:
    void start(QSize window) {
        AppOptions options;
        options.window = window;
        options.themeMode = GetParam();
        startApp(options, fixedClock(DateTime::local(2025, 2, 12, 9)));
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
    void click(QQuickItem* item) {
        ASSERT_TRUE(item);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    }
    QQuickItem* waitItem(const QString& name) {
        QQuickItem* item = nullptr;
        processEventsUntil([&] { return (item = app->find(name)) && AppHarness::shown(item); }, 5000);
        return item;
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
    click(waitItem(u"node2"_s));
    ASSERT_TRUE(processEventsUntil([&] { return live().at(0).stundeId == u"st3"_s; }));
}

TEST_P(WeekPagePickers, NarrowWindowAndPartsAndTheMenu) {
    const QString mode = GetParam();
    start({700, 800});
    auto& weeks = *app->container().read(weekPlanRepositoryProvider);
    await(weeks.addEntry({.position = 2, .title = u"Sachunterricht"_s, .weekday = 3, .wochenplanId = kWeek,
                          .fachId = u"sach3"_s, .klasseId = u"k34"_s, .stufe = 3}));
    QQuickItem* part = waitItem(u"emptyPart:3:2:4"_s);
    ASSERT_TRUE(part);
    click(part);
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(500);
    app->shot(u"pickers-subject-part-narrow-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(400);
    click(waitItem(u"emptySlot:2:4"_s));
    ASSERT_TRUE(waitItem(u"subjectPicker"_s));
    QTest::qWait(500);
    app->shot(u"pickers-subject-narrow-"_s + mode);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    QTest::qWait(400);
}

INSTANTIATE_TEST_SUITE_P(Modes, WeekPagePickers, ::testing::Values(u"light"_s, u"dark"_s),
                         [](const auto& info) { return info.param.toStdString(); });
