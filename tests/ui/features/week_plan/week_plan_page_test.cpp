#include "../../core/app_page_test.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/sticker_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/repositories/week_report_repository.h"
#include "domain/hand_drawn.h"
#include "ui/core/components/notebook.h"
#include "ui/core/components/subject_card.h"
#include "ui/features/week_plan/view_models/empty_week_model.h"
#include "ui/features/week_plan/view_models/week_header_model.h"
#include "ui/features/week_plan/view_models/week_plan_page_model.h"
#include "ui/core/theme/theme_data.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QFont>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString kWeek = u"wochenplan-2025-07"_s;

// The app on the week page over a temporary database, on Wednesday 12 February 2025 (week 7).
class WeekPage : public AppPageTest<> {
protected:
    void start(QSize window = {1280, 800}, QString themeMode = u"light"_s, std::vector<state::Override> extra = {}) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        options.extra = std::move(extra);
        startApp(options, fixedClock(DateTime::local(2025, 2, 12, 9)));
        if (!processEventsUntil([&] { return model() != nullptr; })) throw std::runtime_error("no week page");
    }
    WeekPlanRepository& weeks() { return *c().read(weekPlanRepositoryProvider); }
    WeekPlanPageModel* model() const {
        auto* page = app->find(u"weekPlanPage"_s);
        return page ? page->property("model").value<WeekPlanPageModel*>() : nullptr;
    }
    WeekHeaderModel* header() const {
        auto* h = app->find(u"weekHeader"_s);
        return h ? h->property("model").value<WeekHeaderModel*>() : nullptr;
    }
    EmptyWeekModel* emptyWeek() const {
        auto* e = app->find(u"emptyWeek"_s);
        return e ? e->property("model").value<EmptyWeekModel*>() : nullptr;
    }
    bool showsArea(WeekPlanPageModel::Area area) {
        return processEventsUntil([&] { return model()->area() == area; });
    }
    std::vector<WochenplanItemRow> liveEntries() {
        return job([this](sql::Session& s) {
            return s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE deleted_at IS NULL ORDER BY id"_s);
        });
    }

    // Classes, subjects and lessons, and week 7 of 2025 with a double period across the break after
    // period 2, duties, split lanes, continuation and extras lines, a note and stickers.
    void seed() {
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4a"_s, t, {.title = u"4a"_s, .stufen = u"4"_s}));
            s.insert(KlassenCompanion::insert(u"k34"_s, t, {.title = u"3/4"_s, .stufen = u"3,4"_s}));
            s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5}));
            s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935}));
            s.insert(FaecherCompanion::insert(u"sach"_s, t, {.title = u"Sachunterricht"_s, .color = 0xFF43A047}));
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s));
            s.insert(StundenCompanion::insert(u"st1"_s, t,
                                              {.title = u"Brüche erkunden"_s, .sequenzId = u"seq"_s,
                                               .inhaltText = u"Pizza teilen, Anteile benennen und vergleichen."_s}));
            s.insert(StundenCompanion::insert(u"st2"_s, t, {.title = u"Brüche ordnen"_s, .sequenzId = u"seq"_s}));
        });
        await(weeks().createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
        const auto add = [&](int weekday, int position, QString fach, QString klasse, std::optional<QString> lesson = {},
                             bool dbl = false, std::optional<int> stufe = {}) {
            return await(weeks().addEntry({.position = position, .title = {}, .weekday = weekday, .wochenplanId = kWeek,
                                           .fachId = fach, .klasseId = klasse, .stundeId = lesson,
                                           .isDoppelstunde = dbl, .stufe = stufe}));
        };
        monday1 = add(1, 0, u"mathe"_s, u"k4a"_s, u"st1"_s);
        add(1, 1, u"deutsch"_s, u"k4a"_s, {}, true);  // periods 2 and 3, across the break after 2
        tuesday1 = add(2, 0, u"mathe"_s, u"k4a"_s);
        add(3, 2, u"sach"_s, u"k34"_s, {}, false, 3);  // a grade-3 card beside the empty part "Klasse 4"
        await(weeks().setNichtFertig(monday1, true));
        await(weeks().continueLesson(monday1, false, u"ab Aufgabe 3"_s, tuesday1));
        const QString thursday = add(4, 3, u"deutsch"_s, u"k4a"_s);
        job([thursday](sql::Session& s) {
            s.update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Diktat"_s, .hausaufgabeText = u"Wörter üben, AH S. 12"_s},
                     u"id = ?"_s, {thursday});
        });
        await(c().read(materialRepositoryProvider)->add(u"Wortkarten"_s, ContentOwner{thursday, false}));
        // Long texts with umlauts whose extra lines reach their line limits.
        friday = add(5, 1, u"sach"_s, u"k4a"_s);
        job([this](sql::Session& s) {
            s.update(WochenplanItemsCompanion{
                         .eigenerStundeTitle = u"Frühblüher im Schulgarten"_s,
                         .eigenerInhaltText = u"Zwiebelpflanzen untersuchen: Schneeglöckchen, Märzenbecher und Krokusse "
                                              u"zeichnen, beschriften und über die Überwinterung sprechen."_s,
                         .hausaufgabeText = u"Übungsheft S. 14–15 vollständig bearbeiten, außerdem die Wörter zum Thema "
                                            u"Frühling üben und drei Sätze über Größe und Blütenfarbe schreiben."_s},
                     u"id = ?"_s, {friday});
        });
        await(c().read(settingsRepositoryProvider)->updateForDevice({.wocheZeigeMaterial = true}));
        await(weeks().setDuty({2, 1, kWeek}, u"Halle"_s));
        await(weeks().setDuty({4, 2, kWeek}, u"Pausenhof"_s));
        await(weeks().setNote({DateTime::utcMidnight(2025, 2, 13), u"Elternabend 19 Uhr"_s, 4, kWeek}));
        auto stickers = c().read(stickerRepositoryProvider);
        await(stickers->add({.rotation = 8, .stickerKey = u"star"_s, .wochenplanId = kWeek, .x = 0.93, .y = 0.05}));
        await(stickers->add({.rotation = -6, .stickerKey = u"coffee"_s, .wochenplanId = kWeek, .x = 0.45, .y = 0.9}));
    }
    QString monday1, tuesday1, friday;

    // The shown item of that name (hidden pages and kept items may hold others of the same name).
    QList<QQuickItem*> shownItems(const QString& name) {
        QList<QQuickItem*> found, items{app->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeFirst();
            if (i->objectName() == name && AppHarness::shown(i)) found << i;
            items << i->childItems();
        }
        return found;
    }
    QQuickItem* shownItem(const QString& name) {
        const auto found = shownItems(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton) {
        QQuickItem* i = waitUntilClickable([&] { return shownItem(name); }, 10000);
        ASSERT_TRUE(i) << name.toStdString();
        QTest::mouseClick(app->window(), button, {}, centreOf(i));
    }
    // A shown popup (menu, dialog) by its object name: its item sits in the overlay, owned by the popup.
    QObject* popup(const QString& name) {
        QList<QQuickItem*> items{app->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeLast();
            if (QObject* owner = i->parent(); owner && !qobject_cast<QQuickItem*>(owner) && owner->objectName() == name &&
                                              i->isVisible())
                return owner;
            items << i->childItems();
        }
        return nullptr;
    }
    QObject* opened(const QString& name) {
        QObject* found = nullptr;
        processEventsUntil([&] { return (found = popup(name)) && found->property("opened").toBool(); });
        return found && found->property("opened").toBool() ? found : nullptr;
    }
    bool closed(const QString& name) { return processEventsUntil([&] { return !popup(name); }); }
    void settle() { QTest::qWait(300); }  // animations of a shown state, before its picture
    double railWidth() {
        app->resize({1100, 800});
        // Laid out for the new width once the area ends at the window's right edge.
        const auto left = [&] { return item(u"weekArea"_s)->mapToScene(QPointF(0, 0)).x(); };
        processEventsUntil([&] { return qRound(left() + item(u"weekArea"_s)->width()) == 1100; });
        return left();
    }
    void typeText(const QString& text) {
        for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, app->window(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QString noteOf(int weekday) {
        const auto plan = await(weeks().loadWeek(7, 2025, std::nullopt));
        for (const auto& d : plan->days)
            if (d.weekday == weekday) return d.note;
        return {};
    }
};

}  // namespace

TEST_F(WeekPage, EmptyWeekWithFirstStepsAndCreatingTheWeekOnce) {
    start();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Empty));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"gettingStarted"_s)); }));
    // Centred in the page where it fits.
    const auto centredness = [&] {
        auto* view = item(u"emptyWeek"_s);
        auto* column = item(u"emptyWeekColumn"_s);
        return column->mapToScene(QPointF(0, column->height() / 2)).y() - view->mapToScene(QPointF(0, view->height() / 2)).y();
    };
    ASSERT_LT(item(u"emptyWeekColumn"_s)->height() + 48, item(u"emptyWeek"_s)->height());
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(centredness()) <= 1; })) << centredness();
    app->shot(u"week-empty-fresh"_s);
    EXPECT_EQ(model()->themeKey(), PlannerTheme::classic().key);  // the light app's classic look
    app->resize({int(railWidth()) + 600, 800});
    ASSERT_TRUE(processEventsUntil([&] { return item(u"weekArea"_s)->width() < 700; }));
    settle();
    app->shot(u"week-empty-light-600"_s);
    app->resize({1280, 800});
    ASSERT_TRUE(processEventsUntil([&] { return item(u"weekArea"_s)->width() > 1000; }));

    // A double press creates the week once.
    auto* create = item(u"createEmptyWeek"_s);
    ASSERT_NE(create, nullptr);
    const QPoint centre = create->mapToScene(QPointF(create->width() / 2, create->height() / 2)).toPoint();
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, centre);
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    const auto rows = job([this](sql::Session& s) {
        return s.selectRows(c().read(databaseProvider)->wochenplaene(), u"WHERE deleted_at IS NULL"_s);
    });
    EXPECT_EQ(rows.size(), 1);
    EXPECT_TRUE(liveEntries().empty());
}

TEST_F(WeekPage, AWeekThatCannotBeReadForPrintingSaysWhy) {
    // The report is read from a database that lost its settings table.
    TempDir other;
    AppDatabase broken(other.file(u"kaputt.sqlite"_s));
    await(broken.run([](sql::Session& s) { s.exec(u"DROP TABLE einstellungen"_s); }));
    start({1280, 800}, u"light"_s,
          {weekReportRepositoryProvider.overrideWithValue(
              std::make_shared<WeekReportRepository>(broken, fixedClock(DateTime::local(2025, 2, 12, 9))))});
    seed();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    click(u"weekPrint"_s);
    const QString said = u"Der Wochenplan konnte nicht gedruckt werden. "_s;
    QString shown;
    EXPECT_TRUE(processEventsUntil([&] {
        shown = messenger()->text();
        return shown.startsWith(said);
    })) << shown.toStdString();
    // The reason follows, in German: SQLite's text with its statement only goes to the log.
    EXPECT_EQ(shown, said + u"Die Datenbank meldet einen unerwarteten Fehler."_s);
    app->shot(u"week-print-failed"_s);
    app.reset();  // before the database it reads from
}

TEST_F(WeekPage, SeededWeekInEveryThemeAndWidth) {
    start();
    seed();
    WeekClipboard::set(c(), {monday1, u"Brüche erkunden · Mathe 4a"_s});
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr; }));
    QTest::qWait(300);
    app->shot(u"week-classic-wide"_s);
    EXPECT_NE(item(u"emptyPart:3:2:4"_s), nullptr);
    EXPECT_NE(item(u"innerBreak:1:2"_s), nullptr);
    EXPECT_NE(item(u"breakBar:2:4"_s), nullptr);

    for (const auto* theme : PlannerTheme::all()) {
        await(weeks().setTheme(kWeek, theme->key));
        ASSERT_TRUE(processEventsUntil([&] { return model()->themeKey() == theme->key; }));
        QTest::qWait(300);
        app->shot(u"week-theme-"_s + theme->key);
        // The corner pictures of a decorated theme stay behind a backing under the month and the week line.
        const QQuickItem* backing = item(u"weekHeadingBacking"_s);
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(backing->isVisible(), !theme->decorations.isEmpty()) << theme->key.toStdString();
        if (!backing->isVisible()) continue;
        for (const QString& line : {u"weekMonthSpan"_s, u"weekLine"_s}) {
            const QQuickItem* label = item(line);
            ASSERT_NE(label, nullptr);
            ASSERT_GT(label->implicitWidth(), 0);
            const QRectF inked(0, 0, std::min(label->width(), label->implicitWidth()), label->height());
            const QRectF shown = label->mapRectToItem(backing, inked);
            EXPECT_TRUE(QRectF(0, 0, backing->width(), backing->height()).contains(shown))
                << theme->key.toStdString() << " " << line.toStdString();
        }
    }
    await(weeks().setTheme(kWeek, u"classic"_s));
    app->resize({966 + 96, 800});  // the area is the window less the navigation rail
    QTest::qWait(300);
    app->shot(u"week-narrow-area"_s);
    app->resize({700, 800});
    QTest::qWait(300);
    app->shot(u"week-narrow-header"_s);
}

TEST_F(WeekPage, DraggingACardSwapsThePeriods) {
    start();
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr; }));
    QTest::qWait(200);
    auto* card = item(u"entryCard:"_s + monday1);
    auto* target = item(u"slotTarget:5:0"_s);
    ASSERT_NE(target, nullptr);
    const QPoint from = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    const QPoint to = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
    QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i) {
        QTest::mouseMove(app->window(), from + (to - from) * i / 20);
        QTest::qWait(10);
    }
    EXPECT_LT(card->findChild<QQuickItem*>(u"draggableLook"_s)->opacity(), 0.5);
    app->shot(u"week-drag-hover"_s);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(processEventsUntil([&] {
        for (const auto& r : liveEntries())
            if (r.id == monday1) return r.tagId.endsWith(u"_tag5"_s) && r.position == 0;
        return false;
    }));
}

TEST_F(WeekPage, DeletingAndUndoingTheWeek) {
    start();
    seed();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    const size_t before = liveEntries().size();
    const auto deleteThroughTheMenu = [&] {
        click(u"weekMore"_s);
        ASSERT_TRUE(opened(u"weekMoreMenu"_s));
        click(u"weekDelete"_s);
        ASSERT_TRUE(opened(u"confirmationDialog"_s));
        click(u"confirmationConfirm"_s);
        ASSERT_TRUE(showsArea(WeekPlanPageModel::Empty));
        ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == u"Wochenplan gelöscht"_s; }));
    };
    deleteThroughTheMenu();
    app->shot(u"week-deleted-undo"_s);
    messenger()->triggerAction();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    EXPECT_EQ(liveEntries().size(), before);

    // The week made again before the undo: nothing comes back over it, and the snack bar says why.
    deleteThroughTheMenu();
    await(weeks().createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    messenger()->triggerAction();
    const QString refused = u"Nicht wiederhergestellt: Für diese Woche gibt es inzwischen einen anderen Wochenplan."_s;
    EXPECT_TRUE(processEventsUntil([&] { return messenger()->text() == refused; })) << messenger()->text().toStdString();
    EXPECT_TRUE(liveEntries().empty());

    // A pointer going down on the page hides the undo.
    deleteThroughTheMenu();
    auto* area = item(u"weekArea"_s);
    const QPoint blank = area->mapToScene(QPointF(20, area->height() - 20)).toPoint();  // no button there
    QTest::mousePress(app->window(), Qt::LeftButton, {}, blank);
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, blank);
    ASSERT_TRUE(processEventsUntil([&] { return !messenger()->showing(); }));
}

TEST_F(WeekPage, DisplaySwitchWritesOnlyItsFieldWithoutStamp) {
    start();
    seed();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    const auto settingsRow = [&] {
        return job([this](sql::Session& s) { return s.selectRows(c().read(databaseProvider)->einstellungen(), QString()); }).at(0);
    };
    const EinstellungenRow before = settingsRow();
    const double height = model()->gridHeight();
    header()->toggleDisplay(1);  // homework off
    ASSERT_TRUE(processEventsUntil([&] { return !settingsRow().wocheZeigeHausaufgabe; }));
    EinstellungenRow expected = before;
    expected.wocheZeigeHausaufgabe = false;
    EXPECT_EQ(settingsRow(), expected);
    ASSERT_TRUE(processEventsUntil([&] { return model()->gridHeight() < height; }));
}

TEST_F(WeekPage, DarkModeWidthsSaturdayAndHolidays) {
    start({1280, 800}, u"dark"_s);
    // The grid appears under a resting pointer (its new columns first stand together at the left edge):
    // at most the one tooltip of what the pointer ends up over may show, none of the other columns'.
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Empty));
    const QPoint resting = item(u"weekArea"_s)->mapToScene(QPointF(20, item(u"weekArea"_s)->height() - 20)).toPoint();
    QTest::mouseMove(app->window(), resting);
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr; }));
    QTest::qWait(900);  // past the tooltips' delay
    const auto tips = shownItems(u"toolTipText"_s);
    EXPECT_LE(tips.size(), 1);
    app->shot(u"week-dark-app-mode"_s);
    // The page's tooltips take the week's (light) planner theme, not the dark app's colours.
    QTest::mouseMove(app->window(), centreOf(item(u"dayHeader:4"_s)));
    QQuickItem* tip = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return (tip = shownItem(u"toolTipBackground"_s)) != nullptr; }));
    EXPECT_EQ(tip->property("color").value<QColor>(), AppTheme::forPlanner(PlannerTheme::classic()).colors.inverseSurface);
    EXPECT_NE(tip->property("color").value<QColor>(), AppTheme::dark().colors.inverseSurface);
    settle();
    app->shot(u"week-dark-app-tooltip"_s);
    QTest::mouseMove(app->window(), {5, 795});

    // Five columns of 190 fill an area of 966 exactly; one pixel less scrolls sideways.
    const double rail = railWidth();
    for (const int area : {966, 965}) {
        app->resize({int(rail) + area, 800});
        ASSERT_TRUE(processEventsUntil([&] { return qRound(item(u"weekArea"_s)->width()) == area; }));
        EXPECT_EQ(model()->scrollsHorizontally(), area < 966) << area;
        EXPECT_GE(model()->columnWidth(), 190);
        settle();
        app->shot(u"week-area-"_s + QString::number(area));
    }
    // The header wraps below 600 inside its padding of 16 on each side.
    for (const int width : {600, 599}) {
        app->resize({int(rail) + width + 32, 800});
        auto* header = item(u"weekHeader"_s);
        ASSERT_TRUE(processEventsUntil([&] { return qRound(header->width()) == width + 32; }));
        EXPECT_EQ(header->property("narrow").toBool(), width < 600) << width;
        settle();
        app->shot(u"week-header-"_s + QString::number(width));
    }
    app->resize({1280, 800});

    // Saturday.
    await(c().read(settingsRepositoryProvider)->update({.zeigeSamstag = true}));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"weekDay:6"_s) != nullptr; }));
    settle();
    app->shot(u"week-saturday"_s);
    await(c().read(settingsRepositoryProvider)->update({.zeigeSamstag = false}));

    // Ascension Day on Thursday, 29 May 2025: every header keeps the holiday line, Thursday has the parasol.
    await(weeks().createWeek({.fromTimetable = false, .week = 22, .year = 2025}));
    SelectedWeek::set(c(), {22, 2025});
    ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 22 && model()->area() == WeekPlanPageModel::Grid; }));
    EXPECT_TRUE(model()->weekHasHolidayLine());
    for (int d = 1; d <= 5; ++d) {
        EXPECT_TRUE(AppHarness::shown(item(u"dayHeader:"_s + QString::number(d))->findChild<QQuickItem*>(u"dayHolidayLine"_s))) << d;
        EXPECT_EQ(AppHarness::shown(item(u"dayHeader:"_s + QString::number(d))->findChild<QQuickItem*>(u"dayParasol"_s)), d == 4) << d;
    }
    settle();
    app->shot(u"week-holiday-thursday"_s);

    // The Bavarian winter break (3 to 7 March 2025): the banner, the parasol on every day, no holiday line.
    SelectedWeek::set(c(), {10, 2025});
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Empty));
    ASSERT_TRUE(processEventsUntil([&] { return emptyWeek() && !emptyWeek()->emptyBanner().isEmpty(); }));
    // Without a week, paper and page take the classic look of the app's dark mode.
    EXPECT_EQ(model()->themeKey(), PlannerTheme::classicDark().key);
    EXPECT_EQ(model()->paper().value(u"rulingColour"_s).value<QColor>(),
              PlannerTheme::classicDark().ruling ? QColor::fromRgba(PlannerTheme::classicDark().ruling->colour) : QColor());
    settle();
    app->shot(u"week-empty-school-holidays"_s);
    app->resize({int(railWidth()) + 600, 800});
    settle();
    app->shot(u"week-empty-dark-600"_s);
    app->resize({1280, 800});
    await(weeks().createWeek({.fromTimetable = false, .week = 10, .year = 2025}));
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    EXPECT_FALSE(model()->banner().isEmpty());
    EXPECT_FALSE(model()->weekHasHolidayLine());
    settle();
    app->shot(u"week-school-holidays"_s);
}

TEST_F(WeekPage, MenusDialogsNotesAndDuties) {
    start();
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr; }));
    settle();

    // "Anzeigen" stays open after a toggle; the toggle writes its field.
    click(u"weekShow"_s);
    ASSERT_TRUE(opened(u"weekShowMenu"_s));
    click(u"weekShow:Hausaufgabe"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !header()->displaySwitches().at(1).toMap().value(u"checked"_s).toBool(); }));
    EXPECT_TRUE(popup(u"weekShowMenu"_s));
    settle();
    app->shot(u"week-show-menu-after-toggle"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(closed(u"weekShowMenu"_s));

    // The theme menu belongs to decorate mode.
    click(u"weekDecorate"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->decorating(); }));
    click(u"weekThemeButton"_s);
    ASSERT_TRUE(opened(u"weekThemeMenu"_s));
    settle();
    app->shot(u"week-theme-menu"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(closed(u"weekThemeMenu"_s));
    // Scrolled in decorate mode: the stickers are cut off at the header.
    item(u"weekGrid"_s)->setProperty("contentY", 70);
    ASSERT_TRUE(processEventsUntil([&] { return model()->clipTop() > 0; }));
    settle();
    app->shot(u"week-decorate-scrolled"_s);
    item(u"weekGrid"_s)->setProperty("contentY", 0);
    click(u"weekDone"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !model()->decorating(); }));

    // The card's menu at the pointer.
    click(u"entryCard:"_s + monday1, Qt::RightButton);
    ASSERT_TRUE(opened(u"entryMenu"_s));
    EXPECT_NE(item(u"entryMenu:copy"_s), nullptr);
    settle();
    app->shot(u"week-card-menu"_s);
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(closed(u"entryMenu"_s));

    // Deleting asks first; "Abbrechen" keeps the week.
    click(u"weekMore"_s);
    ASSERT_TRUE(opened(u"weekMoreMenu"_s));
    click(u"weekDelete"_s);
    ASSERT_TRUE(opened(u"confirmationDialog"_s));
    settle();
    app->shot(u"week-delete-dialog"_s);
    click(u"confirmationCancel"_s);
    ASSERT_TRUE(closed(u"confirmationDialog"_s));
    EXPECT_TRUE(model()->hasWeek());

    // The note dialog saves a note, and blanks clear it.
    click(u"dayHeader:2"_s);
    ASSERT_TRUE(opened(u"noteDialog"_s));
    ASSERT_TRUE(processEventsUntil([&] { return shownItem(u"noteField"_s) && shownItem(u"noteField"_s)->hasActiveFocus(); }));
    // The field shows two lines at least and five at most, and scrolls beyond; the buttons are in
    // normal case, as in the other dialogs.
    auto* scroll = shownItem(u"noteScroll"_s);
    ASSERT_NE(scroll, nullptr);
    const auto shownLines = [&] {
        return (scroll->height() - scroll->property("fieldPadding").toDouble()) / scroll->property("lineHeight").toDouble();
    };
    EXPECT_NEAR(shownLines(), 2, 0.01);
    EXPECT_EQ(shownItem(u"noteSave"_s)->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    typeText(u"Ausflug in den Zoo"_s);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, QPoint(app->window()->width() - 5, app->window()->height() - 60));
    EXPECT_TRUE(popup(u"noteDialog"_s)) << "a stray click must not lose the typed note";
    settle();
    app->shot(u"week-note-dialog"_s);
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(app->window(), Qt::Key_Return);
        typeText(u"Zeile"_s);
    }
    EXPECT_TRUE(processEventsUntil([&] { return std::abs(shownLines() - 5) < 0.01; })) << shownLines();
    settle();
    app->shot(u"week-note-dialog-long"_s);
    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
    typeText(u"Ausflug in den Zoo"_s);
    click(u"noteSave"_s);
    ASSERT_TRUE(processEventsUntil([&] { return noteOf(2) == u"Ausflug in den Zoo"_s; }));
    ASSERT_TRUE(closed(u"noteDialog"_s));
    click(u"dayHeader:2"_s);
    ASSERT_TRUE(opened(u"noteDialog"_s));
    ASSERT_TRUE(processEventsUntil([&] { return shownItem(u"noteField"_s) && shownItem(u"noteField"_s)->hasActiveFocus(); }));
    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
    typeText(u"   "_s);
    click(u"noteSave"_s);
    ASSERT_TRUE(processEventsUntil([&] { return noteOf(2).isEmpty(); }));
    ASSERT_TRUE(closed(u"noteDialog"_s));  // a closing dialog still takes presses

    // A break bar sets and clears this week's duty only.
    const auto duties = [&] {
        return job([this](sql::Session& s) {
            QStringList out;
            for (const auto& r : s.selectRows(c().read(databaseProvider)->wochenplanAufsichten(),
                                              u"WHERE deleted_at IS NULL ORDER BY id"_s))
                out << r.wochenplanId + u":"_s + QString::number(r.weekday) + u":"_s + QString::number(r.nachStunde) +
                           u":"_s + r.ort;
            return out;
        });
    };
    const QStringList before = duties();
    click(u"breakBar:3:2"_s);
    ASSERT_TRUE(opened(u"breakDutyDialog"_s));
    ASSERT_TRUE(processEventsUntil([&] { return shownItem(u"breakDutyPlace"_s) && shownItem(u"breakDutyPlace"_s)->hasActiveFocus(); }));
    typeText(u"Turnhalle"_s);
    settle();
    app->shot(u"week-duty-dialog"_s);
    click(u"breakDutySave"_s);
    ASSERT_TRUE(processEventsUntil([&] { return duties().size() == before.size() + 1; }));
    EXPECT_TRUE(duties().contains(kWeek + u":3:2:Turnhalle"_s));
    ASSERT_TRUE(closed(u"breakDutyDialog"_s));
    click(u"breakBar:3:2"_s);
    ASSERT_TRUE(opened(u"breakDutyDialog"_s));
    click(u"breakDutyRemove"_s);
    ASSERT_TRUE(processEventsUntil([&] { return duties() == before; }));
}

TEST_F(WeekPage, ARefusedDropWritesNothingAndTellsWhy) {
    start();
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr; }));
    settle();
    const auto rowsBefore = liveEntries();
    // Monday's first card onto the double period right below it: the double would cover a taken period.
    auto* card = item(u"entryCard:"_s + monday1);
    auto* target = item(u"slotTarget:1:1"_s);
    ASSERT_NE(target, nullptr);
    const QPoint from = centreOf(card), to = centreOf(target);
    QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
    for (int i = 1; i <= 20; ++i) {
        QTest::mouseMove(app->window(), from + (to - from) * i / 20);
        QTest::qWait(10);
    }
    ASSERT_TRUE(card->property("dragging").toBool());
    EXPECT_FALSE(AppHarness::shown(target->findChild<QQuickItem*>(u"slotHighlight"_s)));
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, to);
    ASSERT_TRUE(processEventsUntil([&] {
        return messenger()->text() == u"Hier ist kein Platz für die Doppelstunde: Die folgende Stunde ist schon belegt."_s;
    }));
    settle();
    app->shot(u"week-drop-refused"_s);
    EXPECT_EQ(liveEntries(), rowsBefore);
    EXPECT_FALSE(card->property("dragging").toBool());
    EXPECT_EQ(card->findChild<QQuickItem*>(u"draggableLook"_s)->opacity(), 1);
}

TEST_F(WeekPage, MeasuredCardHeightsEqualTheDrawnOnesInEveryTheme) {
    start();
    seed();
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + friday) != nullptr; }));
    for (const auto* theme : PlannerTheme::all()) {
        await(weeks().setTheme(kWeek, theme->key));
        ASSERT_TRUE(processEventsUntil([&] { return model()->themeKey() == theme->key; }));
        settle();
        for (const QString& id : {monday1, tuesday1, friday}) {
            auto* card = item(u"entryCard:"_s + id);
            ASSERT_NE(card, nullptr);
            auto* face = card->findChild<QQuickItem*>(u"entryFace"_s);
            // The measure keeps 2 of slack below the card's own content.
            EXPECT_NEAR(model()->cardHeightOf(id, card->width()), face->implicitHeight() + 2, 0.5)
                << theme->key.toStdString() << " " << id.toStdString();
            EXPECT_LE(face->implicitHeight(), card->height()) << theme->key.toStdString();
            // Above a bar the outline is drawn again, around the whole card.
            auto* outline = card->findChild<QQuickItem*>(u"barOutline"_s);
            ASSERT_NE(outline, nullptr);
            EXPECT_EQ(outline->isVisible(), theme->cardMark == CardMark::bar) << theme->key.toStdString();
            if (outline->isVisible()) { EXPECT_EQ(outline->size(), card->size()) << theme->key.toStdString(); }
        }
    }
}

// Paging between planned weeks changes what the grid's items show instead of building them anew, and
// the page keeps the weeks' planner theme while the other week loads.
TEST_F(WeekPage, PagingBetweenPlannedWeeksKeepsTheGridItemsAndTheTheme) {
    start();
    seed();
    const QString themed = PlannerTheme::all().back()->key;
    ASSERT_NE(themed, PlannerTheme::classic().key);
    await(weeks().setTheme(kWeek, themed));
    await(weeks().createWeek({.fromTimetable = false, .week = 8, .year = 2025}));
    await(weeks().setTheme(u"wochenplan-2025-08"_s, themed));
    const QString next = await(weeks().addEntry({.position = 0, .title = {}, .weekday = 1, .wochenplanId = u"wochenplan-2025-08"_s,
                                                 .fachId = u"deutsch"_s, .klasseId = u"k4a"_s}));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"entryCard:"_s + monday1) != nullptr && model()->themeKey() == themed; }));
    QQuickItem* card = item(u"entryCard:"_s + monday1);
    QQuickItem* monday = item(u"dayHeader:1"_s);
    QStringList themes;
    QObject::connect(model(), &WeekPlanPageModel::changed, model(), [&] { themes << model()->themeKey(); });
    QSignalSpy headerTold(header(), &WeekHeaderModel::changed);
    QSignalSpy weekTold(header(), &WeekHeaderModel::weekShownChanged);

    click(u"weekNext"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 8 && model()->area() == WeekPlanPageModel::Grid; }));
    // The header shows the week paged to, told once: not again when the week loads and arrives.
    const QString line = item(u"weekLine"_s)->property("text").toString();
    EXPECT_TRUE(line == header()->weekLine() || line == header()->weekLineNarrow()) << line.toStdString();
    EXPECT_TRUE(header()->weekLine().startsWith(u"KW 8"_s)) << header()->weekLine().toStdString();
    EXPECT_EQ(headerTold.count(), 1);
    EXPECT_EQ(weekTold.count(), 0);  // planned, in the same theme
    EXPECT_EQ(item(u"entryCard:"_s + next), card);  // the same item at Monday's first period
    EXPECT_EQ(item(u"entryCard:"_s + monday1), nullptr);
    EXPECT_EQ(item(u"dayHeader:1"_s), monday);
    EXPECT_EQ(card->findChild<QQuickItem*>(u"entryTexts"_s)->property("title").toString(), u"Deutsch"_s);
    // The kept card draws one mark, of the theme's kind, seeded by the entry it now shows.
    const CardMark cardMark = PlannerTheme::all().back()->cardMark;
    const QString kind = cardMark == CardMark::bar ? u"bar"_s : cardMark == CardMark::drip ? u"drip"_s : u"highlighter"_s;
    const auto expectMark = [&](const QString& entryId) {
        const auto marks = card->findChildren<SubjectMark*>();
        ASSERT_EQ(marks.size(), 1);
        EXPECT_EQ(marks.front()->kind(), kind);
        EXPECT_EQ(marks.front()->seed(), int(stableHash(entryId)));
        EXPECT_TRUE(marks.front()->isVisible());
    };
    expectMark(next);
    click(u"weekPrevious"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 7 && model()->area() == WeekPlanPageModel::Grid; }));
    EXPECT_EQ(item(u"entryCard:"_s + monday1), card);
    expectMark(monday1);
    EXPECT_FALSE(themes.contains(PlannerTheme::classic().key)) << themes.join(u' ').toStdString();
}

// The next week's rows are made ahead; when what arrives then differs from what they were made from (the
// week written meanwhile, other display settings, another width), the page shows what arrived.
TEST_F(WeekPage, AWeekMadeAheadShowsWhatArrivesWhenItChangedMeanwhile) {
    start();
    seed();
    for (int week : {5, 6, 8}) await(weeks().createWeek({.fromTimetable = false, .week = week, .year = 2025}));
    const QString next = await(weeks().addEntry({.position = 0, .title = {}, .weekday = 1, .wochenplanId = u"wochenplan-2025-08"_s,
                                                 .fachId = u"deutsch"_s, .klasseId = u"k4a"_s}));
    job([&next](sql::Session& s) {
        s.update(WochenplanItemsCompanion{.eigenerStundeTitle = u"Lesen"_s, .eigenerInhaltText = u"Ein Gedicht vortragen."_s},
                 u"id = ?"_s, {next});
    });
    const auto texts = [&]() -> QQuickItem* {
        QQuickItem* card = item(u"entryCard:"_s + next);
        return card ? card->findChild<QQuickItem*>(u"entryTexts"_s) : nullptr;
    };
    const auto textOf = [&](const char* property) { return texts() ? texts()->property(property).toString() : QString(); };
    struct Case {
        const char* name;
        std::function<void()> change;  // while week 7 is shown and week 8 is made ahead
        std::function<bool()> shows;   // on week 8
    };
    const Case cases[] = {
        {"the week written", [&] { await(weeks().nameEntry(next, u"Vorlesen"_s)); },
         [&] { return textOf("subtitle") == u"Vorlesen"_s && textOf("contentText") == u"Ein Gedicht vortragen."_s; }},
        {"content hidden",
         [&] {
             header()->toggleDisplay(0);
             ASSERT_TRUE(processEventsUntil([&] { return !header()->displaySwitches().value(0).toMap().value(u"checked"_s).toBool(); }));
         },
         [&] { return textOf("subtitle") == u"Vorlesen"_s && textOf("contentText").isEmpty(); }},
        {"narrower",
         [&] {
             const double wide = item(u"weekArea"_s)->width();
             app->resize({1100, 800});
             ASSERT_TRUE(processEventsUntil([&] { return model()->areaWidth() < wide; }));
         },
         [&] {
             const double column = (model()->areaWidth() - 16) / 5;
             return texts() && model()->columnWidth() == column && std::abs(texts()->width() - (column - 16)) < 0.01;
         }},
    };
    for (const Case& k : cases) {
        // From a week far enough away that week 8 is made only by the work ahead of week 7, once the work
        // ahead of that week is done (its neighbour week 6 made).
        SelectedWeek::set(c(), {5, 2025});
        ASSERT_TRUE(processEventsUntil([&] {
            return model()->week() == 5 && model()->area() == WeekPlanPageModel::Grid &&
                   model()->preparedWeeks().contains(IsoWeek{6, 2025});
        }));
        ASSERT_FALSE(model()->preparedWeeks().contains(IsoWeek{8, 2025}));
        SelectedWeek::set(c(), {7, 2025});
        ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 7 && item(u"entryCard:"_s + monday1) != nullptr; }));
        ASSERT_TRUE(processEventsUntil([&] { return model()->preparedWeeks().contains(IsoWeek{8, 2025}); }, 10000)) << k.name;
        k.change();
        click(u"weekNext"_s);
        ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 8 && model()->area() == WeekPlanPageModel::Grid; }));
        EXPECT_TRUE(processEventsUntil(k.shows)) << k.name << ": " << textOf("subtitle").toStdString() << " / "
                                                 << textOf("contentText").toStdString();
    }
}

// The day headers' frames painted ahead are those the neighbouring week then shows, also where its
// holiday (Ascension Day, Thursday 29 May 2025) makes the headers taller and Thursday another colour.
TEST_F(WeekPage, DayHeaderFramesAheadAreThoseOfTheNeighbouringWeek) {
    start();
    for (int week : {21, 22}) await(weeks().createWeek({.fromTimetable = false, .week = week, .year = 2025}));
    const auto frameOf = [this](int weekday) {
        auto* frame = item(u"dayHeader:"_s + QString::number(weekday))->findChild<QQuickItem*>(u"dayHeaderSketch"_s);
        return frame ? frame->findChild<NotebookStroke*>() : nullptr;
    };
    // The look ahead with the height it is painted at: the frame's own, changed by its heightDelta.
    const auto aheadOf = [&](int weekday, int step) {
        const QVariantList ahead = frameOf(weekday)->looksAhead();
        if (ahead.size() != 2) return QVariantMap();
        QVariantMap look = ahead[step < 0 ? 0 : 1].toMap();
        look.insert(u"height"_s, frameOf(weekday)->height() + look.value(u"heightDelta"_s).toDouble());
        return look;
    };
    struct Case {
        int from, to;
    };
    for (const Case& p : {Case{21, 22}, Case{22, 21}}) {
        SelectedWeek::set(c(), {p.from, 2025});
        ASSERT_TRUE(processEventsUntil([&] { return model()->week() == p.from && model()->area() == WeekPlanPageModel::Grid; }));
        ASSERT_TRUE(frameOf(1) && AppHarness::shown(frameOf(1)));
        const int step = p.to - p.from;
        // Until the neighbour is loaded the frames ahead take this week's height.
        ASSERT_TRUE(processEventsUntil([&] { return aheadOf(1, step).value(u"height"_s).toDouble() != frameOf(1)->height(); }))
            << p.from;
        QList<QVariantMap> ahead;
        for (int d = 1; d <= 5; ++d) ahead << aheadOf(d, step);
        if (p.to == 22) {
            EXPECT_NE(ahead[3].value(u"color"_s).value<QColor>(), frameOf(4)->color());  // the holiday's
        }
        SelectedWeek::set(c(), {p.to, 2025});
        ASSERT_TRUE(processEventsUntil([&] { return model()->week() == p.to && model()->area() == WeekPlanPageModel::Grid; }));
        for (int d = 1; d <= 5; ++d) {
            NotebookStroke* shown = frameOf(d);
            ASSERT_TRUE(processEventsUntil([&] { return shown->height() == ahead[d - 1].value(u"height"_s).toDouble(); }))
                << p.from << " " << d << " " << shown->height();
            EXPECT_EQ(shown->seed(), ahead[d - 1].value(u"seed"_s).toInt()) << p.from << " " << d;
            EXPECT_EQ(shown->color(), ahead[d - 1].value(u"color"_s).value<QColor>()) << p.from << " " << d;
            EXPECT_EQ(shown->strokeWidth(), ahead[d - 1].value(u"strokeWidth"_s).toDouble()) << p.from << " " << d;
        }
    }
}

TEST_F(WeekPage, PagingOverWeek53KeepsDecorateMode) {
    start();
    await(weeks().createWeek({.fromTimetable = false, .week = 52, .year = 2026}));
    SelectedWeek::set(c(), {52, 2026});
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    header()->setDecorating(true);
    ASSERT_TRUE(processEventsUntil([&] { return model()->decorating(); }));
    settle();
    app->shot(u"week-decorating"_s);
    click(u"weekNext"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 53 && model()->year() == 2026; }));
    EXPECT_TRUE(header()->weekLine().startsWith(u"KW 53"_s)) << header()->weekLine().toStdString();
    click(u"weekNext"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 1 && model()->year() == 2027; }));
    click(u"weekPrevious"_s);
    click(u"weekPrevious"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->week() == 52 && model()->year() == 2026; }));
    EXPECT_TRUE(model()->decorating());
}

// The narrow header offers "Anzeigen" in its "Mehr" menu; the settings it switches arrive after the
// header's actions were built here, and the submenu comes once they do.
TEST_F(WeekPage, NarrowHeaderOffersTheDisplaySwitchesOnceTheSettingsArrive) {
    AppOptions options;
    options.window = {700, 800};
    options.extra = {settingsProvider.overrideWithValue(AsyncValue<EinstellungenRow>::loading())};
    startApp(options, fixedClock(DateTime::local(2025, 2, 12, 9)));
    ASSERT_TRUE(processEventsUntil([&] { return header() != nullptr && item(u"weekMore"_s) != nullptr; }));
    await(weeks().createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
    EXPECT_FALSE(header()->settingsLoaded());

    // The week shows once the settings have come (its grid needs them).
    const EinstellungenRow row = await(c().read(settingsRepositoryProvider)->loadOnce());
    c().setState(settingsProvider, AsyncValue<EinstellungenRow>::data(row));
    ASSERT_TRUE(processEventsUntil([&] { return header()->settingsLoaded() && header()->hasWeek(); }));
    click(u"weekMore"_s);
    ASSERT_TRUE(opened(u"weekMoreMenu"_s));
    click(u"weekShowMore"_s);
    ASSERT_TRUE(opened(u"weekShowMoreMenu"_s));
    for (const QString& field : {u"Inhalt"_s, u"Hausaufgabe"_s, u"Material"_s, u"Differenzierung"_s, u"Schülerbeobachtung"_s})
        EXPECT_TRUE(processEventsUntil([&] { return shownItem(u"weekShow:"_s + field) != nullptr; })) << field.toStdString();
    settle();
    app->shot(u"week-narrow-display-menu"_s);
}

namespace {
QStringList g_warnings;
void rememberWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtWarningMsg) g_warnings << text;
}
}  // namespace

// The card's menu: "Doppelstunde" shows a box, ticked only on a double period, so it reads as a switch;
// "Einfügen: …" takes a second line before it is cut; making the rows leaves no item outside the scene.
TEST_F(WeekPage, CardMenuSwitchAndPasteLine) {
    start();
    seed();
    const QString dbl = [&] {
        for (const auto& r : liveEntries())
            if (r.isDoppelstunde) return r.id;
        return QString();
    }();
    WeekClipboard::set(c(), {tuesday1, u"Brüche erkunden mit Pizza, Schokoladentafeln und Bruchstreifen · Mathe 4a"_s});
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    // Escape goes to the active window.
    app->window()->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app->window()));
    g_warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(rememberWarning);
    const auto menuOf = [&](const QString& entry) {
        click(u"entryCard:"_s + entry, Qt::RightButton);
        ASSERT_TRUE(opened(u"entryMenu"_s));
        settle();
    };
    const auto closeMenu = [&] {
        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(closed(u"entryMenu"_s));
    };
    menuOf(monday1);
    QQuickItem* toggle = shownItem(u"entryMenu:toggleDouble"_s);
    ASSERT_NE(toggle, nullptr);
    const QString unticked = toggle->property("shownGlyph").toString();
    auto* paste = shownItem(u"entryMenu:paste"_s);
    ASSERT_NE(paste, nullptr);
    auto* pasteLabel = paste->findChild<QQuickItem*>(u"menuRowLabel"_s);
    ASSERT_NE(pasteLabel, nullptr);
    EXPECT_EQ(pasteLabel->property("lineCount").toInt(), 2);
    EXPECT_LE(pasteLabel->height(), paste->height());
    app->shot(u"week-card-menu-single"_s);
    closeMenu();
    menuOf(dbl);
    toggle = shownItem(u"entryMenu:toggleDouble"_s);
    ASSERT_NE(toggle, nullptr);
    const QString ticked = toggle->property("shownGlyph").toString();
    app->shot(u"week-card-menu-double"_s);
    closeMenu();
    qInstallMessageHandler(previous);

    EXPECT_FALSE(unticked.isEmpty());
    EXPECT_FALSE(ticked.isEmpty());
    EXPECT_NE(unticked, ticked);
    for (const QString& w : g_warnings) EXPECT_FALSE(w.contains(u"not placed in the graphics scene"_s)) << w.toStdString();
}

// "Stunde eintragen" over an empty period goes when the grid is laid out again and a card takes the
// period under the resting pointer.
TEST_F(WeekPage, SlotTooltipGoesWhenACardTakesThePeriod) {
    start();
    seed();
    ASSERT_TRUE(showsArea(WeekPlanPageModel::Grid));
    const auto tipShown = [&] {
        for (QQuickItem* text : shownItems(u"toolTipText"_s))
            if (text->property("text").toString() == u"Stunde eintragen"_s && text->opacity() > 0) return true;
        return false;
    };
    QQuickItem* slot = waitUntilClickable([&] { return shownItem(u"emptySlot:5:2"_s); });
    ASSERT_NE(slot, nullptr);
    QTest::mouseMove(app->window(), centreOf(slot));
    ASSERT_TRUE(processEventsUntil(tipShown, 5000));
    const QString added = await(weeks().addEntry({.position = 2, .title = {}, .weekday = 5, .wochenplanId = kWeek,
                                                  .fachId = u"mathe"_s, .klasseId = u"k4a"_s}));
    ASSERT_TRUE(processEventsUntil([&] { return shownItem(u"entryCard:"_s + added) != nullptr; }));
    EXPECT_TRUE(processEventsUntil([&] { return !tipShown(); }, 3000));
    settle();
    app->shot(u"week-slot-tip-after-card"_s);
}

// With Saturday shown every day can be brought into view at every width the page allows: while the columns
// are wider than the area the sideways bar is drawn, and shift with the wheel or a drag of the bar moves the
// week to its last day and back.
TEST_F(WeekPage, EveryShownDayCanBeScrolledIntoView) {
    start();
    seed();
    await(c().read(settingsRepositoryProvider)->update({.zeigeSamstag = true}));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"weekDay:6"_s) != nullptr; }));
    auto* grid = item(u"weekGrid"_s);
    auto* bar = item(u"weekGridSideways"_s);
    ASSERT_TRUE(grid && bar);
    const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
        const QPointF at = grid->mapToScene(QPointF(grid->width() / 2, grid->height() / 2));
        QWheelEvent event(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(app->window(), &event);
        QTest::qWait(20);
    };
    const auto rightEdge = [&] {
        QQuickItem* saturday = item(u"dayHeader:6"_s);
        return saturday->mapToItem(grid, QPointF(saturday->width(), 0)).x();
    };
    for (const QSize size : {QSize(1280, 800), QSize(1000, 700), QSize(600, 800), QSize(360, 640)}) {
        SCOPED_TRACE(size.width());
        app->resize(size);
        ASSERT_TRUE(processEventsUntil([&] { return qAbs(grid->width() - item(u"weekArea"_s)->width()) < 1 && model()->scrollsHorizontally(); }));
        grid->setProperty("contentX", 0);
        settle();
        EXPECT_GT(rightEdge(), grid->width()) << "Saturday reaches past the area";
        // The bar is drawn at the bottom of the grid, its handle in the scroll bar colour over the paper.
        auto* handle = bar->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(handle);
        const QImage start = app->shot(u"week-saturday-start-"_s + QString::number(size.width()));
        const QPoint onHandle = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint besideBar = bar->mapToScene(QPointF(bar->width() - 4, -6)).toPoint();
        EXPECT_TRUE(AppHarness::shown(handle) && handle->opacity() > 0.9) << "opacity " << handle->opacity();
        EXPECT_NE(start.pixel(onHandle), start.pixel(besideBar));

        // A plain wheel scrolls down, not sideways; with shift it reaches Saturday.
        wheel(Qt::NoModifier);
        EXPECT_EQ(grid->property("contentX").toDouble(), 0);
        grid->setProperty("contentY", 0);
        for (int i = 0; i < 40 && rightEdge() > grid->width() + 0.5; ++i) wheel(Qt::ShiftModifier);
        EXPECT_LE(rightEdge(), grid->width() + 0.5);
        EXPECT_EQ(grid->property("contentY").toDouble(), 0) << "shift and the wheel keep the height";
        app->shot(u"week-saturday-end-"_s + QString::number(size.width()));

        // Dragging the bar's handle to the start brings Monday back.
        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(app->window(), Qt::LeftButton, {}, from);
        for (int x = from.x(); x >= 0; x -= 20) QTest::mouseMove(app->window(), QPoint(x, from.y()));
        QTest::mouseRelease(app->window(), Qt::LeftButton, {}, QPoint(0, from.y()));
        EXPECT_TRUE(processEventsUntil([&] { return grid->property("contentX").toDouble() < 0.5; }))
            << grid->property("contentX").toDouble();
    }
}
