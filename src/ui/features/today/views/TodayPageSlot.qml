import QtQuick
import Mirvo

// One page of the today pager: the day's frame, and over it the day itself. A move of several pages
// builds the days it comes to rest among; a page it only passes over shows its frame alone, as building
// a whole day inside one frame of the move would stall it. Such a page is built after the move, between
// frames; a page once built stays so.
Item {
    id: slot
    required property int index
    required property TodayPageModel pageModel
    // the page a move of several pages heads for while it runs, else -1
    property int passTarget: -1

    readonly property bool passedOver: passTarget >= 0 && Math.abs(index - passTarget) > 1
    property bool built: false
    property bool stoodIn: false
    Component.onCompleted: stoodIn = passedOver

    // The frame: the weekday's tint, the top corners rounded.
    Item {
        id: frame
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(parent.width - 8, 640)
        height: parent.height
        readonly property color tint: Qt.alpha(AppTheme.planner.weekdayTint((slot.pageModel.generation, slot.pageModel.weekdayOf(slot.index))), 0.3)
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: frame.tint
        }
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: Math.min(16, parent.height / 2)
            color: frame.tint
        }
    }

    Loader {
        anchors.fill: frame
        active: slot.built || !slot.passedOver
        asynchronous: slot.stoodIn
        onLoaded: slot.built = true
        sourceComponent: TodayDayPage {
            date: (slot.pageModel.generation, slot.pageModel.dateOf(slot.index))
            pageKey: (slot.pageModel.generation, slot.pageModel.keyOf(slot.index))
        }
    }
}
