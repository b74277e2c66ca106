import QtQuick
import Mirvo

// One pill of a strip line: its text is styled text built from escaped titles.
Rectangle {
    id: pill
    required property string text
    required property color fill
    required property color ink
    property real maxWidth: 400

    // The natural width comes from an unwrapped copy: a wrapping text's own implicit width changes with the
    // width it is given, and a pill sized by it would size itself in a loop.
    width: Math.min(maxWidth, natural.implicitWidth + 16)
    height: label.height + 8
    radius: 8
    color: Qt.alpha(fill, 0.7)

    Text {
        id: natural
        objectName: "yearPlanPillMeasure"
        visible: false
        text: pill.text
        textFormat: Text.StyledText
        font.pixelSize: 12
    }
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
