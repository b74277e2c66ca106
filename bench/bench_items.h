#pragma once
// What the benchmarks that drive a real window share: finding its items by object name and waiting.

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QTest>

#include <functional>

namespace bench {

// The first item of that name under `item` (itself included), depth first.
inline QQuickItem* findIn(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findIn(child, name)) return found;
    return nullptr;
}

// The same, among visible items only (a hidden page keeps items of the same names).
inline QQuickItem* findShownIn(QQuickItem* item, const QString& name) {
    if (!item) return nullptr;
    if (item->objectName() == name && item->isVisible()) return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findShownIn(child, name)) return found;
    return nullptr;
}

// Every item under `item` whose object name starts with `prefix`.
inline void collect(QQuickItem* item, const QString& prefix, QList<QQuickItem*>& out) {
    if (!item) return;
    if (item->objectName().startsWith(prefix)) out << item;
    for (QQuickItem* child : item->childItems()) collect(child, prefix, out);
}

inline bool waitUntil(const std::function<bool()>& done, int ms = 20000) { return QTest::qWaitFor(done, ms); }

}  // namespace bench
