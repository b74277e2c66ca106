/*
 * Steps a QML Repeater over a PlacesModel through changing counts and checks which delegate items
 * survive. Setting the root's `wanted` drives the model's count through a binding, and each new
 * delegate raises the root's `made`. Item pointers and that counter are then read back from C++.
 */
#include "../app_harness.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

// A Repeater over the places keeps the items of the places that stay while the count goes up and down;
// with `keep` it keeps all it made.
TEST(PlacesModel, ARepeaterKeepsTheItemsOfThePlacesThatStay) {
    AppHarness app;
    ASSERT_TRUE(app.ok());
    struct Step {
        int count, items, made;  // made: items made in all so far
    };
    // Both runs start with 2 items, which `made` includes. Plain: 4 makes two more, 1 drops three,
    // 3 makes two again, so 6. With `keep`, 3 reuses what is there and only 5 makes one more.
    const struct {
        bool keep;
        std::vector<Step> steps;
    } cases[] = {
        {false, {{4, 4, 4}, {1, 1, 4}, {1, 1, 4}, {3, 3, 6}, {0, 0, 6}}},
        {true, {{4, 4, 4}, {1, 4, 4}, {1, 4, 4}, {3, 4, 4}, {5, 5, 5}, {0, 5, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keep ? "keep" : "plain");
        QQmlEngine engine;
        QQmlComponent component(&engine);
        // A Repeater parents its delegates to its own parent, so `parent.made` reaches the root's
        // counter.
        component.setData(QStringLiteral(R"(
            import QtQuick
            import Mirvo
            Item {
                property int wanted: 2
                property int made: 0
                Repeater {
                    objectName: "repeater"
                    model: PlacesModel { count: wanted; keep: %1 }
                    delegate: Item { required property int index; Component.onCompleted: ++parent.made }
                }
            })").arg(c.keep ? u"true" : u"false").toUtf8(),
                          QUrl());
        // Declared after the engine, so the items are destroyed before it.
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
        // Only shrinks, since a place dropped and made again has a new item: plain goes 2, 1, 1,
        // 1, 0.
        int stayed = 2;  // places kept through every step so far
        for (const auto& s : c.steps) {
            SCOPED_TRACE(s.count);
            root->setProperty("wanted", s.count);
            const QList<QQuickItem*> now = items();
            ASSERT_EQ(now.size(), s.items);
            stayed = std::min(stayed, s.items);
            for (int i = 0; i < stayed; ++i) EXPECT_EQ(now[i], two[i]);
            EXPECT_EQ(root->property("made").toInt(), s.made);
        }
    }
}
