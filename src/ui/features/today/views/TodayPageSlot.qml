import QtQuick
import Mirvo

// One page of the today pager: the day's frame, and over it the day itself, taken from the kept day pages
// (TodayDayPages). A move of several pages shows the pages it only passes over as their frame unless
// their day is kept; a day it comes to rest among that is not kept is built once the pager rests. The
// pager reuses its slots: one let go gives its day back, so the day stays built for the next time.
Item {
    id: slot
    required property int index
    required property TodayPageModel pageModel
    required property TodayDayPages dayPages
    // the page a move of several pages heads for while it runs, else -1
    property int passTarget: -1

    readonly property bool passedOver: passTarget >= 0 && Math.abs(index - passTarget) > 1
    readonly property string date: (pageModel.generation, pageModel.dateOf(index))
    readonly property string pageKey: (pageModel.generation, pageModel.keyOf(index))
    property Item shown: null
    property bool pooled: false
    readonly property bool needsPage: !pooled && !passedOver && (!shown || shown.pageKey !== pageKey)

    function adopt() {
        if (pooled) return
        if (shown && shown.pageKey === pageKey && shown.parent === content) return
        if (shown) {
            dayPages.giveBack(shown)
            shown = null
        }
        const page = dayPages.take(pageKey, date, !passedOver && dayPages.resting)
        if (page) {
            page.parent = content
            page.kept = false
            shown = page
        } else if (!passedOver) {
            dayPages.request(slot)
        }
    }
    Component.onCompleted: adopt()
    onPageKeyChanged: adopt()
    onPassedOverChanged: adopt()
    ListView.onPooled: {
        pooled = true
        dayPages.giveBack(shown)
        shown = null
    }
    ListView.onReused: {
        pooled = false
        adopt()
    }
    Connections {
        target: slot.dayPages
        function onBuilt(key) {
            if (key === slot.pageKey) slot.adopt()
        }
    }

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

    Item {
        id: content
        anchors.fill: frame
    }
}
