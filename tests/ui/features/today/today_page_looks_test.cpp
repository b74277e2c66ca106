#include "../../core/app_page_test.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/today/view_models/today_day_model.h"
#include "ui/features/today/view_models/today_page_model.h"

#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The page as a teacher sees it, in both themes, wide and phone-sized: the screenshots land in the
// test artifacts under "today-<state>-<theme>-<size>.png".
class TodayPageLooks : public AppPageTest<testing::TestWithParam<const char*>> {
protected:
    QString theme() const { return QString::fromLatin1(GetParam()); }
    void start(DateTime now) {
        AppOptions options;
        options.window = {1280, 800};
        options.themeMode = theme();
        startApp(options, fixedClock(now));
    }
    void openToday() {
        c().read(routerProvider)->go(appRoutePath(AppRoute::today));
        ASSERT_TRUE(processEventsUntil([&] { return model() && model()->status() == u"ready"_s; }));
    }
    TodayPageModel* model() const {
        auto* page = app->find(u"todayPage"_s);
        return page ? page->property("model").value<TodayPageModel*>() : nullptr;
    }
    TodayDayModel* dayModel(const QString& pageKey) {
        auto* list = item(u"page-"_s + pageKey);
        return list ? list->property("model").value<TodayDayModel*>() : nullptr;
    }
    bool shows(const QString& isoDate) {
        return processEventsUntil([&] { return model()->shownDate() == isoDate; });
    }
    // Both sizes of the window, each shot once the layout has settled.
    void shots(const QString& state) {
        for (const auto& [size, name] : {std::pair{QSize(1280, 800), u"wide"_s}, std::pair{QSize(390, 844), u"narrow"_s}}) {
            app->resize(size);
            QTest::mouseMove(app->window(), QPoint(size.width() - 2, size.height() / 2));  // no tooltip over the header
            QTest::qWait(400);
            app->shot(u"today-%1-%2-%3"_s.arg(state, theme(), name));
        }
        app->resize({1280, 800});
    }
    // One school day on per tap of the chevron, each once the pager has passed half-way.
    void stepRight(int days) {
        for (int i = 0; i < days; ++i) {
            const int page = model()->page();
            click(u"todayNext"_s);
            ASSERT_TRUE(processEventsUntil([&] { return model()->page() == page + 1; }));
        }
    }
    QString toMake;     // the material item still to be made
    QString continued;  // Monday's lesson, continued on Wednesday
    QString mathe;      // Wednesday's lesson marked as not finished
    WeekPlanRepository& weeks() { return *c().read(weekPlanRepositoryProvider); }

    // Week 3 of 2025 with a full Wednesday (15 January): a note, a lesson with homework and four piles
    // of material, a double period, two grade parts of a combined class, a duty break, a lesson
    // continued from Monday, one marked as not finished, and a test and an event in the year plan.
    void seedFullWeek() {
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k5a"_s, t, {.title = u"5a"_s, .stufen = u"5"_s}));
            s.insert(KlassenCompanion::insert(u"k56"_s, t, {.title = u"5/6"_s, .stufen = u"5,6"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935}));
            s.insert(FaecherCompanion::insert(u"sport"_s, t, {.title = u"Sport"_s, .color = 0xFF43A047}));
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s));
            s.insert(StundenCompanion::insert(u"st1"_s, t,
                                              {.title = u"Brüche erkunden"_s, .sequenzId = u"seq"_s,
                                               .hausaufgabeText = u"AH S. 12, Nr. 3"_s}));
        });
        const QString week = await(weeks().createWeek({.fromTimetable = false, .week = 3, .year = 2025}));
        const auto add = [&](int weekday, int position, QString fach, QString klasse, std::optional<QString> lesson = {},
                             bool dbl = false, std::optional<int> stufe = {}) {
            return await(weeks().addEntry({.position = position, .title = {}, .weekday = weekday, .wochenplanId = week,
                                           .fachId = fach, .klasseId = klasse, .stundeId = lesson,
                                           .isDoppelstunde = dbl, .stufe = stufe}));
        };
        const QString monday = add(1, 0, u"deutsch"_s, u"k5a"_s);
        continued = monday;
        mathe = add(3, 0, u"mathe"_s, u"k5a"_s, u"st1"_s);
        const QString deutsch = add(3, 2, u"deutsch"_s, u"k5a"_s, {}, true);  // periods 3 and 4
        add(3, 4, u"sport"_s, u"k56"_s, {}, false, 5);
        add(3, 4, u"sport"_s, u"k56"_s, {}, false, 6);
        await(weeks().continueLesson(monday, false, u"ab Aufgabe 3"_s, deutsch));
        await(weeks().setNichtFertig(mathe, true));
        auto material = c().read(materialRepositoryProvider);
        const auto item = [&](const QString& text, std::optional<MaterialArt> art, bool done = false) {
            const QString id = await(material->add(text, ContentOwner{u"st1"_s, true}));
            await(material->setArt(art, id));
            if (done) await(material->setDone(true, id));
            return id;
        };
        toMake = item(u"Pizza-Modelle"_s, MaterialArt::erstellen);
        item(u"Arbeitsblatt Brüche"_s, MaterialArt::kopieren);
        item(u"Knete"_s, MaterialArt::besorgen);
        item(u"Bruchstreifen"_s, std::nullopt);
        item(u"Lineal"_s, std::nullopt, true);
        await(weeks().setDuty({2, 3, week}, u"Pausenhof"_s));
        await(weeks().setNote({DateTime::utcMidnight(2025, 1, 15), u"Elternabend 19 Uhr, Raum 104"_s, 3, week}));
        auto plans = c().read(yearPlanRepositoryProvider);
        const DateTime kw3 = DateTime::utcMidnight(2025, 1, 13);
        await(plans->addDate({.fachId = u"mathe"_s, .kind = YearDateKind::probe, .klasseId = u"k5a"_s,
                              .title = u"Probe Brüche"_s, .week = kw3}));
        await(plans->addDate({.kind = YearDateKind::termin, .klasseId = u"k5a"_s, .title = u"Wandertag"_s, .week = kw3}));
    }
};

TEST_P(TodayPageLooks, AFullDayAnotherDayAndAWeekWithoutPlan) {
    start(DateTime::local(2025, 1, 15, 7));  // Wednesday
    seedFullWeek();
    openToday();
    ASSERT_TRUE(processEventsUntil([&] {
        auto* day = dayModel(u"2025-1-15"_s);
        return day && day->lessons().size() > 4 && day->material().size() == 5;
    }));
    shots(u"full-day"_s);
    auto* list = qobject_cast<QQuickItem*>(item(u"page-2025-1-15"_s));
    list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height());
    app->shot(u"today-full-day-lower-%1-wide"_s.arg(theme()));
    list->setProperty("contentY", 0);

    // Ticking an item still to be made moves it on to copying, and the snack bar says so for 4 s.
    QQuickItem* row = waitUntilClickable([&] { return item(toMake); });
    ASSERT_TRUE(row);
    click(row, Qt::LeftButton, QPointF(-row->width() / 2 + 20, 0));
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing(); }));
    EXPECT_EQ(messenger()->text(), u"„Pizza-Modelle“ ist erstellt – jetzt noch kopieren."_s);
    EXPECT_EQ(messenger()->durationMs(), 4000);
    QTest::qWait(400);
    app->shot(u"today-snack-made-%1-wide"_s.arg(theme()));

    // A future day: titled with its weekday, the "Heute" button beside the title.
    stepRight(2);
    ASSERT_EQ(model()->shownDate(), u"2025-01-17"_s);
    shots(u"future-day"_s);

    // Two weeks on there is no plan.
    stepRight(7);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"dayEmpty"_s) && AppHarness::shown(item(u"dayEmpty"_s)); }));
    shots(u"no-plan"_s);
}

// A public holiday: its name in the header's date line, and its tab in faint ink while another day is shown.
TEST_P(TodayPageLooks, AHolidayInTheHeaderAndAFaintTab) {
    start(DateTime::local(2025, 1, 7, 7));  // Tuesday after Epiphany
    await(c().read(settingsRepositoryProvider)->updateForDevice({.bundesland = u"Bayern"_s, .zeigeFeiertage = true}));
    await(weeks().createWeek({.fromTimetable = false, .week = 2, .year = 2025}));
    openToday();
    const auto mondayTab = [&] {
        for (const auto& t : model()->tabs())
            if (t.toMap().value(u"key"_s) == u"day-2025-1-6"_s) return t.toMap();
        return QVariantMap{};
    };
    ASSERT_TRUE(processEventsUntil([&] { return mondayTab().value(u"holiday"_s).toBool(); }));
    EXPECT_FALSE(model()->dateLine().contains(u"Heilige Drei Könige"_s));
    shots(u"holiday-tab"_s);
    click(u"day-2025-1-6"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->dateLine() == u"Montag, 6. Januar · KW 2 · Heilige Drei Könige"_s; }))
        << model()->dateLine().toStdString();
    shots(u"holiday-header"_s);
}

// Opened on a Sunday; a Friday whose material is all done; a Thursday with a plan and a note but no
// lessons.
TEST_P(TodayPageLooks, TheSundayStartAllDoneAndANoteWithoutLessons) {
    start(DateTime::local(2025, 1, 19, 7));  // Sunday of week 3
    const DateTime t = DateTime::local(2024, 9, 1, 12);
    job([t](sql::Session& s) {
        s.insert(KlassenCompanion::insert(u"k5a"_s, t, {.title = u"5a"_s, .stufen = u"5"_s}));
        s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5}));
        s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s));
        s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s));
        s.insert(StundenCompanion::insert(u"st1"_s, t, {.title = u"Brüche vergleichen"_s, .sequenzId = u"seq"_s}));
    });
    const QString week = await(weeks().createWeek({.fromTimetable = false, .week = 3, .year = 2025}));
    await(weeks().addEntry({.position = 1, .title = {}, .weekday = 5, .wochenplanId = week, .fachId = u"mathe"_s,
                            .klasseId = u"k5a"_s, .stundeId = u"st1"_s}));
    auto material = c().read(materialRepositoryProvider);
    for (const auto& [text, art] : {std::pair{u"Arbeitsblatt Brüche"_s, MaterialArt::kopieren}, std::pair{u"Bruchstreifen"_s, MaterialArt::besorgen}}) {
        const QString id = await(material->add(text, ContentOwner{u"st1"_s, true}));
        await(material->setArt(art, id));
        await(material->setDone(true, id));
    }
    await(weeks().setNote({DateTime::utcMidnight(2025, 1, 16), u"Elternbriefe zur Klassenfahrt austeilen"_s, 4, week}));
    openToday();
    ASSERT_EQ(model()->page(), 10000);
    shots(u"sunday-start"_s);

    click(u"day-2025-1-17"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        auto* day = dayModel(u"2025-1-17"_s);
        return model()->shownDate() == u"2025-01-17"_s && day && day->material().size() == 2 && day->openCount() == 0;
    }));
    shots(u"all-done"_s);

    click(u"day-2025-1-16"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        auto* day = dayModel(u"2025-1-16"_s);
        return model()->shownDate() == u"2025-01-16"_s && day && day->note().startsWith(u"Elternbriefe"_s);
    }));
    shots(u"note-only"_s);
}

// While the settings load the page spins; a settings error shows its text.
TEST_P(TodayPageLooks, LoadingAndTheSettingsError) {
    for (const auto& [state, value] :
         {std::pair{u"loading"_s, AsyncValue<EinstellungenRow>::loading()},
          std::pair{u"settings-error"_s, AsyncValue<EinstellungenRow>::error(u"Die Einstellungen konnten nicht gelesen werden: Datenträger nicht lesbar"_s)}}) {
        SCOPED_TRACE(state.toStdString());
        app.reset();
        AppOptions options;
        options.window = {1280, 800};
        options.themeMode = theme();
        options.extra.push_back(settingsProvider.overrideWithValue(value));
        startApp(options, fixedClock(DateTime::local(2025, 1, 15, 7)));
        c().read(routerProvider)->go(appRoutePath(AppRoute::today));
        const QString shown = state == u"loading"_s ? u"todayLoading"_s : u"todaySettingsError"_s;
        ASSERT_TRUE(processEventsUntil([&] { return item(shown) && AppHarness::shown(item(shown)); }));
        shots(state);
    }
}

// "Als fertig markiert" with its undo, and a refused write.
TEST_P(TodayPageLooks, TheSnackBarsOfTheChips) {
    start(DateTime::local(2025, 1, 15, 7));
    seedFullWeek();
    openToday();
    click(u"day-2025-1-13"_s);
    ASSERT_TRUE(shows(u"2025-01-13"_s));
    const auto selected = [&](const QString& page, const QString& id) {
        return processEventsUntil([&] {
            auto* day = dayModel(page);
            if (!day) return false;
            for (const auto& chip : day->chips())
                if (chip.toMap().value(u"id"_s) == id) return chip.toMap().value(u"selected"_s).toBool();
            return false;
        });
    };
    ASSERT_TRUE(selected(u"2025-1-13"_s, continued));
    const auto toEnd = [&](const QString& page) {  // the chips are at the end of the day; the pager at rest
        // A tab's or the "Heute" button's move is an animation of the pager, which it does not count as
        // moving: a tap on the way lands wherever the chip has got to. The move is over once the day
        // stands in the pager's middle.
        QQuickItem* pager = item(u"todayPager"_s);
        ASSERT_TRUE(processEventsUntil([&] {
            auto* shown = item(u"page-"_s + page);
            if (!shown || pager->property("moving").toBool()) return false;
            return std::abs(shown->mapToItem(pager, QPointF(shown->width() / 2, 0)).x() - pager->width() / 2) < 1.0;
        }));
        auto* list = qobject_cast<QQuickItem*>(item(u"page-"_s + page));
        list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toDouble() - list->height()));
    };
    toEnd(u"2025-1-13"_s);
    click(u"unfinished-"_s + continued);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing() && messenger()->text() == u"Als fertig markiert"_s; }))
        << messenger()->text().toStdString();
    shots(u"snack-finished"_s);
    messenger()->hideCurrent();

    job([](sql::Session& s) { s.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON wochenplan_items BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"_s); });
    click(u"todayGoToday"_s);
    ASSERT_TRUE(shows(u"2025-01-15"_s));
    ASSERT_TRUE(selected(u"2025-1-15"_s, mathe));
    ASSERT_TRUE(processEventsUntil([&] { return !messenger()->showing(); }));
    toEnd(u"2025-1-15"_s);
    click(u"unfinished-"_s + mathe);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing() && messenger()->text().startsWith(u"Nicht gespeichert: "_s); }))
        << messenger()->text().toStdString();
    shots(u"snack-not-saved"_s);
}

INSTANTIATE_TEST_SUITE_P(Themes, TodayPageLooks, testing::Values("light", "dark"));

}  // namespace
