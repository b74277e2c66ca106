#include "../app_harness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

// A Repeater over the places keeps the items of the places that stay while the count goes up and down.
TEST(PlacesModel, ARepeaterKeepsTheItemsOfThePlacesThatStay) {
    AppHarness app;
    ASSERT_TRUE(app.ok());
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Mirvo
        Item {
            property int wanted: 2
            property int made: 0
            Repeater {
                objectName: "repeater"
                model: PlacesModel { count: wanted }
                delegate: Item { required property int index; Component.onCompleted: ++parent.made }
            }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root) << component.errorString().toStdString();
    auto* repeater = root->findChild<QObject*>(QStringLiteral("repeater"));
    ASSERT_TRUE(repeater);
    const auto items = [&] {
        QList<QQuickItem*> out;
        const int n = repeater->property("count").toInt();
        for (int i = 0; i < n; ++i) {
            QQuickItem* item = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, item), Q_ARG(int, i));
            out << item;
        }
        return out;
    };
    const QList<QQuickItem*> two = items();
    ASSERT_EQ(two.size(), 2);
    const struct {
        int count, made;  // items made in all so far
    } steps[] = {{4, 4}, {1, 4}, {1, 4}, {3, 6}, {0, 6}};
    int stayed = 2;  // places kept through every step so far
    for (const auto& s : steps) {
        SCOPED_TRACE(s.count);
        root->setProperty("wanted", s.count);
        const QList<QQuickItem*> now = items();
        ASSERT_EQ(now.size(), s.count);
        stayed = std::min(stayed, s.count);
        for (int i = 0; i < stayed; ++i) EXPECT_EQ(now[i], two[i]);
        EXPECT_EQ(root->property("made").toInt(), s.made);
    }
}
