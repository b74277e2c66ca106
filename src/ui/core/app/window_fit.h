#pragma once

// The main window's first size and place on the screen it opens on.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWindow;

// Where the window's inside goes: `wanted`, made smaller where the screen's available area (without panels
// and docks) cannot hold it with its `frame` (title bar and borders), never below `minimum`; centred in the
// area, its frame inside it where it fits.
QRect fittedGeometry(QSize wanted, QSize minimum, QRect available, QMargins frame);

// Fits `window` (its current size is the wanted one) to its screen before it is shown, and once more when it
// is first shown: only then does the window system tell the frame.
void fitToScreen(QWindow* window);
