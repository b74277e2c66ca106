import QtQuick
import Mirvo

// The logo mark at any size; its colours never follow the theme.
MarkPainter {
    property real side: 36
    implicitWidth: side
    implicitHeight: side
    width: side
    height: side
    Accessible.role: Accessible.Graphic
    Accessible.name: "Kastrino"
}
