#include "ui/core/components/tool_tip_host.h"

QQuickItem* ToolTipHost::parentItem() const {
    for (QObject* o = QObject::parent(); o; o = o->parent())
        if (auto* item = qobject_cast<QQuickItem*>(o)) return item;
    return nullptr;
}
