#include "ui/core/theme/theme_attached.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QtQml/qqml.h>

namespace {

// Every live attached object; a theme set anywhere tells them all, since any may inherit it.
QSet<AppThemeAttached*>& live() {
    static QSet<AppThemeAttached*> set;
    return set;
}

QObject* parentOf(QObject* o) {
    if (auto* item = qobject_cast<QQuickItem*>(o)) {
        if (item->parentItem()) return item->parentItem();
        if (item->window()) return item->window();
        return item->parent();
    }
    return o->parent();
}

// A theme set on `root` reaches only the objects at or below it: the others keep their bindings. Telling
// every live object would re-run the theme bindings of every page kept alive, each time a page is made.
template <class AttacheeOf>
void notifyUnder(const QObject* root, AttacheeOf attacheeOf) {
    const auto all = live();
    for (AppThemeAttached* a : all)
        for (const QObject* o = attacheeOf(a); o; o = parentOf(const_cast<QObject*>(o)))
            if (o == root) {
                emit a->dataChanged();
                break;
            }
}

}  // namespace

AppThemeAttached::AppThemeAttached(QObject* attachee) : QObject(attachee), attachee_(attachee) {
    live().insert(this);
    if (auto* item = qobject_cast<QQuickItem*>(attachee)) {
        connect(item, &QQuickItem::parentChanged, this, &AppThemeAttached::dataChanged);
        connect(item, &QQuickItem::windowChanged, this, &AppThemeAttached::dataChanged);
    }
}

AppThemeAttached::~AppThemeAttached() { live().remove(this); }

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
    notifyUnder(attachee_, [](const AppThemeAttached* a) { return a->attachee_.data(); });
}

void AppThemeAttached::resetData() {
    if (!explicit_) return;
    explicit_.reset();
    notifyUnder(attachee_, [](const AppThemeAttached* a) { return a->attachee_.data(); });
}

ThemeData AppThemeAttached::forPlanner(const QString& key) const { return AppTheme::forPlanner(PlannerTheme::byKey(key)); }
