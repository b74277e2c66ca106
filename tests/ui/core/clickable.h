#pragma once

// Waiting until a click lands where a test aims it. An item that exists may not be laid out yet (a
// layout or a delegate is positioned in the window's next polish), or still moving in a transition:
// a click at its centre then reaches whatever is there instead.

#include <QQuickItem>

#include <functional>

// Until the item `find` returns is shown with a size, its window has no polish pending, and it has
// stood still across a drawn frame; the item then, null when that did not happen within `ms`.
// `find` is asked again each time, so an item rebuilt meanwhile is followed.
QQuickItem* waitUntilClickable(const std::function<QQuickItem*()>& find, int ms = 5000);
bool waitUntilClickable(QQuickItem* item, int ms = 5000);

// Presses in the middle of `item`, 60 px below its top, drags down by `dy` in small steps and lets go: the
// gesture a teacher makes to pull a page down.
void pullDown(QQuickItem* item, int dy);
