#pragma once

// The app on the year plan page over a temporary database, on Wednesday 8 October 2025 (KW 41, Bayern),
// with a 3/4 class whose plan has something of every kind, a smaller class 4a, a class whose school year
// reads "25/26" and a class of the year before.

#include "../../core/app_page_test.h"
#include "../../core/components/qml_harness.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/iso_week.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/year_plan/view_models/year_plan_dialogs.h"
#include "ui/features/year_plan/view_models/year_plan_page_model.h"

#include <QFile>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

class YearPlanPageTest : public AppPageTest<> {
protected:
    static DateTime kw(int week, int year = 2025) { return mondayOfIsoWeek(year, week); }

    void start(QSize window = {1280, 800}, QString themeMode = QStringLiteral("light"),
               DateTime now = DateTime::local(2025, 10, 8, 9)) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        // Every write gets its own stamp: a write that should not happen shows in updated_at.
        startApp(options, tickingClock(now));
    }
    // The app gone and its database with it: the next start begins on an empty one.
    void freshDatabase() {
        app.reset();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(dir.file(QStringLiteral("test.sqlite") + QString::fromLatin1(suffix)));
    }
    void goToPage() {
        c().read(routerProvider)->go(appRoutePath(AppRoute::yearPlan));
        ASSERT_TRUE(processEventsUntil([&] { return model() != nullptr; }));
    }
    // Waits until the grid shows the class with the plan the database has.
    void showGrid(const QString& klasseId = QStringLiteral("k34")) {
        ASSERT_TRUE(processEventsUntil([&] {
            return model() && model()->body() == YearPlanPageModel::Grid && grid()->klasseId() == klasseId;
        })) << "no grid of " << klasseId.toStdString();
        settle();
    }
    YearPlanPageModel* model() const {
        auto* page = app->find(QStringLiteral("yearPlanPage"));
        return page ? page->property("model").value<YearPlanPageModel*>() : nullptr;
    }
    YearPlanGridModel* grid() const { return model() ? model()->grid() : nullptr; }
    QQuickItem* body() const { return app->find(QStringLiteral("yearPlanBody")); }
    QQuickItem* area() const { return app->find(QStringLiteral("yearPlanSubjectArea")); }
    double scrollY() const { return body()->property("contentY").toDouble(); }
    QQuickItem* waitItem(const QString& name, int ms = 5000) {
        QQuickItem* found = nullptr;
        processEventsUntil([&] { return (found = app->find(name)) != nullptr && AppHarness::shown(found); }, ms);
        return found;
    }

    // ---- Data

    void seed() {
        const DateTime t = DateTime::local(2025, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(QStringLiteral("k34"), t, {.title = QStringLiteral("3/4"), .sortIndex = 0,
                                                                          .schuljahr = QStringLiteral("2025/2026"),
                                                                          .stufen = QStringLiteral("3,4")}));
            s.insert(KlassenCompanion::insert(QStringLiteral("k4"), t, {.title = QStringLiteral("4a"), .sortIndex = 1,
                                                                         .schuljahr = QStringLiteral("2025/2026"),
                                                                         .stufen = QStringLiteral("4")}));
            s.insert(KlassenCompanion::insert(QStringLiteral("kny"), t, {.title = QStringLiteral("Förderkurs"), .sortIndex = 2,
                                                                          .schuljahr = QStringLiteral("25/26"),
                                                                          .stufen = QStringLiteral("4")}));
            s.insert(KlassenCompanion::insert(QStringLiteral("kold"), t, {.title = QStringLiteral("4b"), .sortIndex = 3,
                                                                           .schuljahr = QStringLiteral("2024/2025"),
                                                                           .stufen = QStringLiteral("4")}));
            const auto fach = [&](const char* id, const char* title, std::optional<qint64> colour, std::optional<int> grade,
                                  int index) {
                s.insert(FaecherCompanion::insert(QString::fromUtf8(id), t,
                                                  {.title = QString::fromUtf8(title), .color = colour, .sortIndex = index,
                                                   .klassenstufe = grade}));
            };
            fach("de", "Deutsch", 0xFFE53935, std::nullopt, 0);
            fach("su", "Sachunterricht", std::nullopt, std::nullopt, 1);
            fach("ma3", "Mathematik", 0xFF1E88E5, 3, 0);
            fach("mu3", "Musik", 0xFF43A047, 3, 1);
            fach("ma4", "Mathematik", 0xFF1E88E5, 4, 0);
            for (int l = 0; l < 3; ++l)
                s.insert(LernbereicheCompanion::insert(QStringLiteral("ma3-lb%1").arg(l + 1), t, QStringLiteral("ma3"),
                                                       {.title = QStringList{QStringLiteral("1 Zahlen und Operationen"),
                                                                             QStringLiteral("2 Raum und Form"),
                                                                             QStringLiteral("3 Größen und Messen")}[l],
                                                        .sortIndex = l}));
            s.insert(SequenzenCompanion::insert(QStringLiteral("ma3-seq"), t, QStringLiteral("ma3-lb3"),
                                                {.title = QStringLiteral("Längen"), .sortIndex = 0}));
            s.insert(EinheitenCompanion::insert(QStringLiteral("ma3-e"), t, QStringLiteral("ma3-seq"),
                                                {.title = QStringLiteral("Meter und Zentimeter"), .sortIndex = 0}));
        });
        const auto topic = [&](const char* id, const char* fach, DateTime from, DateTime to, const char* title,
                               std::optional<QString> node = std::nullopt, std::optional<QString> level = std::nullopt,
                               int index = 0, const char* klasse = "k34") {
            job([=](sql::Session& s) {
                s.insert(JahresplanThemenCompanion::insert(QString::fromUtf8(id), t, QString::fromUtf8(klasse),
                                                           QString::fromUtf8(fach), from, to,
                                                           {.titel = QString::fromUtf8(title), .knotenId = node,
                                                            .knotenEbene = level, .sortIndex = index}));
            });
        };
        // Mathematik 3: one lane in KW 38–40, three lanes in KW 41–43, one linked to "3 Größen und Messen",
        // and one across the Christmas holidays.
        topic("zahlen", "ma3", kw(38), kw(40), "Zahlen bis 1000", QStringLiteral("ma3-lb1"), QStringLiteral("lernbereich"));
        topic("addition", "ma3", kw(41), kw(43), "Schriftliche Addition", std::nullopt, std::nullopt, 1);
        topic("kopf", "ma3", kw(41), kw(42), "Kopfrechnen", std::nullopt, std::nullopt, 2);
        topic("laengen", "ma3", kw(41), kw(41), "", QStringLiteral("ma3-seq"), QStringLiteral("sequenz"), 3);
        topic("winter", "ma3", kw(50), kw(3, 2026), "Gewichte", std::nullopt, std::nullopt, 4);
        // Deutsch: four weeks; Sachunterricht (no colour) across the autumn holidays.
        topic("maerchen", "de", kw(38), kw(41), "Märchen");
        topic("herbst", "su", kw(43), kw(46), "Der Wald im Herbst");
        topic("kl4", "ma4", kw(39), kw(41), "Brüche", std::nullopt, std::nullopt, 0, "k4");
        const auto date = [&](const char* id, DateTime week, std::optional<QString> fach, const char* title, int index) {
            job([=](sql::Session& s) {
                s.insert(JahresplanTermineCompanion::insert(
                    QString::fromUtf8(id), t, QStringLiteral("k34"), week,
                    {.fachId = fach, .titel = QString::fromUtf8(title),
                     .art = fach ? QStringLiteral("probe") : QStringLiteral("termin"), .sortIndex = index}));
            });
        };
        date("probe1", kw(42), QStringLiteral("ma3"), "Probe Addition", 0);
        date("probe2", kw(42), QStringLiteral("ma3"),
             "Lernzielkontrolle Schriftliche Addition und Subtraktion im Zahlenraum bis 1000", 1);
        date("probe3", kw(41), QStringLiteral("de"), "Diktat", 0);
        date("eltern", kw(41), std::nullopt, "Elternabend", 0);
        date("wandertag", kw(43), std::nullopt, "Wandertag", 0);
        date("fest", kw(43), std::nullopt, "Schulfest", 1);
    }

    QList<JahresplanThemaRow> topics() {
        auto db = c().read(databaseProvider);
        return job([db](sql::Session& s) {
            const auto rows = s.selectRows(db->jahresplanThemen(), QStringLiteral("ORDER BY id"));
            return QList<JahresplanThemaRow>(rows.begin(), rows.end());
        });
    }
    std::optional<JahresplanThemaRow> topicRow(const QString& id) {
        for (const auto& r : topics())
            if (r.id == id) return r;
        return std::nullopt;
    }
    QList<JahresplanTerminRow> dates() {
        auto db = c().read(databaseProvider);
        return job([db](sql::Session& s) {
            const auto rows = s.selectRows(db->jahresplanTermine(), QStringLiteral("ORDER BY id"));
            return QList<JahresplanTerminRow>(rows.begin(), rows.end());
        });
    }
    std::optional<JahresplanTerminRow> dateRow(const QString& id) {
        for (const auto& r : dates())
            if (r.id == id) return r;
        return std::nullopt;
    }
    // Until the grid's plan is the database's (every live topic and date in its last version).
    void settle() {
        const auto shown = [&] {
            QStringList out;
            for (const auto& t : grid()->input().plan.topics)
                out << t.id + QStringLiteral("@") + t.from.toIso8601() + t.to.toIso8601() + QString::number(t.sortIndex) + t.title;
            for (const auto& d : grid()->input().plan.dates) out << d.id + d.week.toIso8601() + d.title;
            out.sort();
            return out;
        };
        const auto stored = [&] {
            QStringList out;
            for (const auto& t : topics())
                if (!t.deletedAt && t.klasseId == grid()->klasseId())
                    out << t.id + QStringLiteral("@") + t.von.toIso8601() + t.bis.toIso8601() + QString::number(t.sortIndex) + t.titel;
            for (const auto& d : dates())
                if (!d.deletedAt && d.klasseId == grid()->klasseId()) out << d.id + d.woche.toIso8601() + d.titel;
            out.sort();
            return out;
        };
        EXPECT_TRUE(processEventsUntil([&] { return grid() && shown() == stored(); }, 5000));
        // Laid out and drawn where it stays.
        QTest::qWait(200);
        waitUntilClickable(area());
    }

    // ---- Places in the grid

    // The scene point at (dx, y within the week's row) of a subject's column; centred sideways by default.
    QPoint cellPoint(const QString& fachId, const DateTime& week, double dy = 28, double dx = -1) {
        const int i = [&] {
            for (int k = 0; k < grid()->input().subjects.size(); ++k)
                if (grid()->input().subjects[k].id == fachId) return k;
            return -1;
        }();
        EXPECT_GE(i, 0) << fachId.toStdString();
        const double x = grid()->widths().lefts.value(i) + (dx < 0 ? grid()->widths().subjects.value(i) / 2 : dx);
        return area()->mapToScene(QPointF(x, grid()->layout().topOf(week) + dy)).toPoint();
    }
    // The row's top below the body's top edge.
    double rowOffset(const DateTime& week) { return grid()->layout().topOf(week) - scrollY(); }
    void tap(QPoint at) { QTest::mouseClick(app->window(), Qt::LeftButton, {}, at); }
    // A tap on a week's cell beside its texts and dates (the Monday as "yyyy-MM-dd").
    void tapWeek(const QString& monday) {
        auto* cell = waitUntilClickable([&] { return item(QStringLiteral("yearWeekCell:") + monday); });
        ASSERT_TRUE(cell) << monday.toStdString();
        tap(cell->mapToScene(QPointF(cell->width() - 6, 8)).toPoint());
    }
    // Brings the week into view without animation.
    void scrollToWeek(const DateTime& week) {
        grid()->scrollTo(week, false);
        QTest::qWait(200);
    }

    // Opens the sheet of the subject's week by a tap on its cell.
    void openCell(const QString& fachId, const DateTime& week, double dy = 28) {
        scrollToWeek(week);
        tap(cellPoint(fachId, week, dy));
        ASSERT_TRUE(processEventsUntil([&] {
            auto* route = app->find(QStringLiteral("yearPlanCellSheet"));
            return route && route->property("settled").toBool();
        })) << "no cell sheet";
    }
    // The model of the open dialog or sheet of that name.
    template <class Model>
    Model* modelOf(const QString& popupName) {
        QObject* open = popup(popupName);
        return open ? open->property("model").value<Model*>() : nullptr;
    }
    // Every item of that name below `root` in the item tree.
    static void itemsNamed(QQuickItem* root, const QString& name, QList<QQuickItem*>& out) {
        if (!root) return;
        if (root->objectName() == name) out << root;
        for (QQuickItem* child : root->childItems()) itemsNamed(child, name, out);
    }
    // The popup (dialog, sheet) of that name once it has opened.
    QObject* popup(const QString& name) {
        QObject* found = nullptr;
        processEventsUntil([&] {
            found = nullptr;
            for (QObject* o : app->window()->contentItem()->findChildren<QObject*>(name))
                if (o->property("opened").toBool()) found = o;
            return found != nullptr;
        });
        if (!found)
            for (QObject* o : app->window()->contentItem()->findChildren<QObject*>())
                if (o->objectName().startsWith(QStringLiteral("yearPlan")) && o->property("opened").isValid())
                    ADD_FAILURE() << "open: " << o->objectName().toStdString() << " " << o->property("opened").toBool();
        return found;
    }
    bool gone(const QString& name) {
        return processEventsUntil([&] {
            for (QObject* o : app->window()->contentItem()->findChildren<QObject*>(name))
                if (o->property("visible").toBool()) return false;
            return true;
        });
    }
    // Types into the focused field.
    void type(const QString& text) { typeText(app->window(), text); }

    double columnCentre(const QString& fachId) const {
        for (int k = 0; k < grid()->input().subjects.size(); ++k)
            if (grid()->input().subjects[k].id == fachId) return grid()->widths().lefts[k] + grid()->widths().subjects[k] / 2;
        ADD_FAILURE() << "no column " << fachId.toStdString();
        return 0;
    }
    // Where a card is grabbed: 12 below its top, or below the body's top edge when it begins above it.
    double grabPoint(QQuickItem* card) const {
        const double hidden = body()->mapToScene(QPointF(0, 0)).y() - card->mapToScene(QPointF(0, 0)).y();
        return std::clamp(std::max(12.0, hidden + 12), 4.0, std::max(4.0, card->height() - 4));
    }
    // Grabs the topic's card by the mouse where it is in view and drags it so that the dragged image's
    // top edge lies 3 below the week's top (or at `toY` in the subject area) in `fachId`'s column.
    // Returns where it is released (or is to be).
    QPoint dragTopic(const QString& topicId, const QString& fachId, const DateTime& week, bool release = true,
                     const QString& shot = {}, std::optional<double> toY = std::nullopt) {
        auto* card = waitUntilClickable([&] { return item(QStringLiteral("yearTopicCard:") + topicId); });
        if (!card) {
            ADD_FAILURE() << "no card " << topicId.toStdString();
            return {};
        }
        const double g = grabPoint(card);
        const QPoint a = card->mapToScene(QPointF(card->width() / 2, g)).toPoint();
        const double top = toY.value_or(grid()->layout().topOf(week) + 3);
        const QPoint b = area()->mapToScene(QPointF(columnCentre(fachId), top + g)).toPoint();
        QTest::mousePress(app->window(), Qt::LeftButton, {}, a);
        // Off the press point first, so the drag starts even when it ends where it began.
        const QPoint aside = a + QPoint(0, 30);
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseMove(app->window(), a + (aside - a) * i / 4);
            QTest::qWait(10);
        }
        for (int i = 1; i <= 16; ++i) {
            QTest::mouseMove(app->window(), aside + (b - aside) * i / 16);
            QTest::qWait(10);
        }
        QTest::qWait(100);
        EXPECT_TRUE(card->property("dragging").toBool()) << topicId.toStdString();
        if (!shot.isEmpty()) app->shot(shot);
        if (release) QTest::mouseRelease(app->window(), Qt::LeftButton, {}, b);
        return b;
    }
    // Waits for the snack bar with that text, then presses "Rückgängig".
    void undo(const QString& text) {
        ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == text; })) << text.toStdString();
        messenger()->triggerAction();
    }
};
