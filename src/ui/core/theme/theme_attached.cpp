#include "ui/core/theme/theme_attached.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QList>
#include <QPointer>
#include <QtQml/qqml.h>

namespace {

QObject* parentOf(QObject* o) {
    if (auto* item = qobject_cast<QQuickItem*>(o)) {
        if (item->parentItem()) return item->parentItem();
        if (item->window()) return item->window();
        return item->parent();
    }
    return o->parent();
}

// The attached objects at or below `node` as parentOf links them, found from `node` down (an attached
// object is a child of the object it is attached to).
void collectUnder(QObject* node, QList<QPointer<AppThemeAttached>>& out) {
    for (QObject* child : node->children()) {
        if (auto* a = qobject_cast<AppThemeAttached*>(child)) {
            out << a;
            continue;
        }
        auto* item = qobject_cast<QQuickItem*>(child);
        if (item && item->parentItem()) continue;  // reached through its parent item
        if (parentOf(child) == node) collectUnder(child, out);
    }
    if (auto* item = qobject_cast<QQuickItem*>(node))
        for (QQuickItem* child : item->childItems()) collectUnder(child, out);
}

// A theme set on `root` reaches only the objects at or below it: the others keep their bindings. They are
// looked for from the root down, so a page that sets its theme as it is made visits its own few objects,
// not every attached object of the pages kept alive.
void notifyUnder(QObject* root) {
    if (!root) return;
    QList<QPointer<AppThemeAttached>> told;
    collectUnder(root, told);
    for (const auto& a : told)
        if (a) emit a->dataChanged();
}

}  // namespace

AppThemeAttached::AppThemeAttached(QObject* attachee) : QObject(attachee), attachee_(attachee) {
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::parentChanged, this, &AppThemeAttached::dataChanged);
        connect(item, &QQuickItem::windowChanged, this, &AppThemeAttached::dataChanged);
    }
}

AppThemeAttached::~AppThemeAttached() = default;

const AppThemeAttached* AppThemeAttached::inherited() const {
    if (!attachee_) return nullptr;
    for (QObject* o = parentOf(attachee_); o; o = parentOf(o)) {
        auto* a = qobject_cast<AppThemeAttached*>(qmlAttachedPropertiesObject<AppThemeQml>(o, false));
        if (a && a->explicit_) return a;
    }
    return nullptr;
}

ThemeData AppThemeAttached::data() const {
    if (explicit_) return *explicit_;
    if (const auto* a = inherited()) return *a->explicit_;
    return AppTheme::light();
}

void AppThemeAttached::setData(const ThemeData& data) {
    if (explicit_ == data) return;
    explicit_ = data;
    notifyUnder(attachee_);
}

void AppThemeAttached::resetData() {
    if (!explicit_) return;
    explicit_.reset();
    notifyUnder(attachee_);
}

ThemeData AppThemeAttached::forPlanner(const QString& key) const { return AppTheme::forPlanner(PlannerTheme::byKey(key)); }
