#include "app_page_test.h"
#include "ui/core/components/dialogs.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ToolTips : public AppPageTest<> {
protected:
    void start(const QString& location) {
        AppOptions options;
        options.window = {1280, 800};
        startApp(options, fixedClock(DateTime::local(2025, 2, 12, 9)));
        c().read(routerProvider)->go(location);
    }
    // The texts of the tips shown now.
    QStringList tips() {
        QStringList out;
        QList<QQuickItem*> items{app->window()->contentItem()};
        while (!items.isEmpty()) {
            QQuickItem* i = items.takeFirst();
            if (i->objectName() == u"toolTipText"_s && AppHarness::shown(i) && i->opacity() > 0) out << i->property("text").toString();
            items << i->childItems();
        }
        return out;
    }
    void hover(QQuickItem* it) {
        QTest::mouseMove(app->window(), centreOf(it, QPointF(-6, 0)));
        QTest::mouseMove(app->window(), centreOf(it));
    }
};

}  // namespace

// The today page's day buttons: their tips show on hover, go with a press (a click pages on beneath the
// resting pointer) and when the pointer leaves.
TEST_F(ToolTips, ADayButtonsTipGoesWithAPressAndWithThePointer) {
    start(u"/heute"_s);
    QQuickItem* next = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(next = item(u"todayNext"_s)); }));
    hover(next);
    ASSERT_TRUE(processEventsUntil([&] { return tips() == QStringList{u"Nächster Schultag"_s}; })) << tips().join(u", "_s).toStdString();
    app->shot(u"tooltip-today-next"_s);
    click(next);
    EXPECT_TRUE(processEventsUntil([&] { return tips().isEmpty(); }));
    QTest::qWait(300);
    EXPECT_TRUE(tips().isEmpty()) << "back after the press: " << tips().join(u", "_s).toStdString();
    app->shot(u"tooltip-today-next-clicked"_s);

    QQuickItem* previous = item(u"todayPrevious"_s);
    hover(previous);
    ASSERT_TRUE(processEventsUntil([&] { return tips() == QStringList{u"Vorheriger Schultag"_s}; }));
    QTest::mouseMove(app->window(), centreOf(previous, QPointF(0, 120)));
    EXPECT_TRUE(processEventsUntil([&] { return tips().isEmpty(); }));
}

// A tip whose item a sheet covers goes, although the item still counts as hovered beneath it (the year
// plan's cell sheet opens under the resting pointer after a drag on the grid).
TEST_F(ToolTips, ATipGoesWhenASheetCoversItsItem) {
    start(u"/wochenplan"_s);
    QQuickItem* print = nullptr;
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(print = item(u"weekPrint"_s)); }));
    hover(print);
    ASSERT_TRUE(processEventsUntil([&] { return !tips().isEmpty(); }));
    QQmlComponent sheet(qmlEngine(print));
    sheet.setData("import QtQuick\nRectangle { implicitHeight: 760; color: \"white\" }", QUrl(u"qrc:/sheet.qml"_s));
    ASSERT_TRUE(sheet.isReady()) << sheet.errorString().toStdString();
    QFuture<QVariant> closed = showBottomSheet(item(u"weekPlanPage"_s), &sheet, 0.95);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"bottomSheet"_s)); }));
    EXPECT_TRUE(processEventsUntil([&] { return tips().isEmpty(); })) << tips().join(u", "_s).toStdString();
    QTest::qWait(400);
    app->shot(u"tooltip-under-sheet"_s);
    EXPECT_TRUE(tips().isEmpty()) << tips().join(u", "_s).toStdString();
    QTest::keyClick(app->window(), Qt::Key_Escape);
    processEventsUntil([&] { return closed.isFinished(); });
}
