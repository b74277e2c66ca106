pragma ComponentBehavior: Bound
import QtQuick

// A little printed week in one theme's colours: "Aa" in its hand font over five day columns.
Rectangle {
    id: sheet
    required property var theme
    height: 58
    color: theme.page

    Text {
        id: sample
        x: 5
        y: 3
        text: "Aa"
        font.family: sheet.theme.accentFont
        font.pixelSize: 11
        color: sheet.theme.ink
    }
    Row {
        id: days
        x: 5
        y: sample.y + sample.height + 2
        width: sheet.width - 10
        height: sheet.height - y - 4
        Repeater {
            model: 5
            delegate: Item {
                id: day
                required property int index
                width: days.width / 5
                height: days.height
                Column {
                    x: 1
                    width: parent.width - 2
                    spacing: 2
                    Rectangle { width: parent.width; height: 6; color: sheet.theme.tints[day.index] }
                    Repeater {
                        model: 3
                        delegate: Rectangle {
                            width: parent.width
                            height: Math.max(1, (days.height - 6 - 2 * 3) / 3)
                            color: sheet.theme.card
                            border.width: 0.5
                            border.color: Qt.rgba(sheet.theme.outline.r, sheet.theme.outline.g, sheet.theme.outline.b, 0.35)
                        }
                    }
                }
            }
        }
    }
}
