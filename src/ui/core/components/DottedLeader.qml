import QtQuick
import Mirvo

// A dotted line across the available width, 4 high.
DottedPainter {
    implicitHeight: 4
    height: 4
}
