import QtQuick
import Mirvo

// One pill of a strip line: its text is styled text built from escaped titles.
Rectangle {
    id: pill
    required property string text
    required property color fill
    required property color ink
    property real maxWidth: 400

    width: Math.min(maxWidth, label.implicitWidth + 16)
    height: label.height + 8
    radius: 8
    color: Qt.alpha(fill, 0.7)

    Text {
        id: label
        objectName: "yearPlanPillText"
        x: 8
        y: 4
        width: pill.width - 16
        text: pill.text
        textFormat: Text.StyledText
        wrapMode: Text.Wrap
        maximumLineCount: 3
        elide: Text.ElideRight
        font.pixelSize: 12
        color: pill.ink
    }
}
