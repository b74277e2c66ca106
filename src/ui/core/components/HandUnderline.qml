import QtQuick
import Mirvo

// A hand-drawn underline, 10 high.
UnderlinePainter {
    implicitWidth: 160
    implicitHeight: 10
    strokeWidth: 3
}
