pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The route "/heute": one school day at a time in a pager with today in the middle, under the day's
// title, date line and the strip of the week's school days.
FocusScope {
    id: page
    objectName: "todayPage"
    readonly property TodayPageModel model: pageModel
    readonly property alias pager: days

    readonly property bool appDark: page.parent ? page.parent.Material.theme === Material.Dark : false
    AppTheme.data: AppTheme.notebookTheme(appDark)
    Material.theme: AppTheme.data.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.colors.primary
    Material.accent: AppTheme.colors.primary
    focus: true
    Component.onCompleted: forceActiveFocus()

    TodayPageModel {
        id: pageModel
        onPlaceAt: target => days.place(target)
    }

    // Moves the pager to a page: animated when at most 6 pages away, else at once. The pager's own
    // report of its current page sets the model's page.
    function go(target) {
        if (Math.abs(target - pageModel.page) <= 6) days.animateTo(target)
        else days.place(target)
    }

    Keys.onPressed: event => {
        if (event.modifiers !== Qt.NoModifier && event.modifiers !== Qt.KeypadModifier) return
        if (event.key === Qt.Key_Left) { page.go(pageModel.page - 1); event.accepted = true }
        else if (event.key === Qt.Key_Right) { page.go(pageModel.page + 1); event.accepted = true }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.planner.page
    }

    BusyIndicator {
        objectName: "todayLoading"
        anchors.centerIn: parent
        visible: pageModel.status === "loading"
        running: visible
    }

    Label {
        objectName: "todaySettingsError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        visible: pageModel.status === "error"
        text: pageModel.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: AppTheme.planner.ink
    }

    ColumnLayout {
        anchors.fill: parent
        visible: pageModel.status === "ready"
        spacing: 8

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.fillWidth: false  // a layout fills by default; the header stays at most 640 wide
            Layout.preferredWidth: Math.min(page.width - 24, 640)
            Layout.topMargin: 12
            spacing: 8

            // ---- Header
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label {
                        objectName: "todayTitle"
                        Layout.fillWidth: true
                        text: pageModel.title
                        textFormat: Text.PlainText
                        font.family: AppTheme.planner.accentFamily
                        font.pixelSize: 30
                        color: AppTheme.planner.ink
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "todayDateLine"
                        Layout.fillWidth: true
                        text: pageModel.dateLine
                        textFormat: Text.PlainText
                        font.family: AppTheme.planner.accentFamily
                        font.pixelSize: 20
                        color: AppTheme.planner.mutedInk
                        wrapMode: Text.WordWrap  // a holiday's name stays whole on a narrow display
                    }
                }
                Button {
                    objectName: "todayGoToday"
                    Layout.alignment: Qt.AlignBottom
                    visible: !pageModel.isToday
                    text: "Heute"
                    icon.source: ""
                    highlighted: false
                    flat: false
                    Material.background: AppTheme.colors.secondaryContainer
                    Material.foreground: AppTheme.colors.onSecondaryContainer
                    onClicked: page.go(10000)
                    contentItem: Row {
                        spacing: 6
                        MaterialIcon { text: "\ue8df"; size: 18; color: AppTheme.colors.onSecondaryContainer; anchors.verticalCenter: parent.verticalCenter }
                        Label { text: "Heute"; color: AppTheme.colors.onSecondaryContainer; anchors.verticalCenter: parent.verticalCenter }
                    }
                }
            }

            // ---- Day strip
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                ToolButton {
                    objectName: "todayPrevious"
                    implicitWidth: 36
                    implicitHeight: 36
                    focusPolicy: Qt.NoFocus
                    contentItem: MaterialIcon { text: "\ue5cb"; size: 22; color: AppTheme.planner.ink }
                    Accessible.name: "Vorheriger Schultag"
                    onClicked: page.go(pageModel.page - 1)
                    AppToolTip { visible: parent.hovered; text: "Vorheriger Schultag" }
                }
                Rectangle {
                    Layout.fillWidth: true
                    height: 32
                    radius: 16
                    color: AppTheme.planner.card
                    border.color: AppTheme.planner.outline
                    border.width: 1
                    Row {
                        id: tabRow
                        anchors.fill: parent
                        anchors.margins: 2
                        Repeater {
                            model: pageModel.tabs
                            delegate: Rectangle {
                                id: tab
                                required property var modelData
                                objectName: modelData.key
                                width: tabRow.width / Math.max(1, pageModel.tabs.length)
                                height: tabRow.height
                                radius: 14
                                color: modelData.selected ? AppTheme.planner.weekdayTint(modelData.weekday) : "transparent"
                                border.width: modelData.today ? 1.6 : 0
                                border.color: AppTheme.planner.ink
                                Behavior on color { ColorAnimation { duration: 200 } }
                                Accessible.role: Accessible.Button
                                Accessible.name: modelData.accessibleName
                                Accessible.selected: modelData.selected
                                Accessible.selectable: true
                                Text {
                                    anchors.centerIn: parent
                                    text: tab.modelData.label
                                    textFormat: Text.PlainText
                                    color: tab.modelData.holiday && !tab.modelData.selected ? AppTheme.planner.faintInk : AppTheme.planner.ink
                                    font.weight: tab.modelData.selected || tab.modelData.today ? Font.ExtraBold : Font.Medium
                                    font.pixelSize: 14
                                    Accessible.ignored: true
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: page.go(pageModel.pageOfDate(tab.modelData.date))
                                }
                            }
                        }
                    }
                }
                ToolButton {
                    objectName: "todayNext"
                    implicitWidth: 36
                    implicitHeight: 36
                    focusPolicy: Qt.NoFocus
                    contentItem: MaterialIcon { text: "\ue5cc"; size: 22; color: AppTheme.planner.ink }
                    Accessible.name: "Nächster Schultag"
                    onClicked: page.go(pageModel.page + 1)
                    AppToolTip { visible: parent.hovered; text: "Nächster Schultag" }
                }
            }
        }

        // ---- Pager: one school day per snap, the neighbours showing at the sides. The pager snaps
        // and reports its pages itself: a view that keeps its current item in a range pulls a
        // programmed move back to that item and reports no page on the way.
        ListView {
            id: days
            objectName: "todayPager"
            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Horizontal
            clip: true
            // Pages are built on demand, only those in sight. Until the pager has its width a page
            // would have none, and a view of zero-wide pages builds every page it counts: so the
            // pages come once the width is there.
            readonly property int pageCount: 1000000
            model: pageWidth > 0 ? pageCount : 0
            readonly property real pageWidth: width * 0.92
            readonly property real inset: (width - pageWidth) / 2
            highlightRangeMode: ListView.NoHighlightRange
            snapMode: ListView.NoSnap
            boundsBehavior: Flickable.StopAtBounds
            cacheBuffer: 0
            // A slot the view lets go keeps its place for the next page: its day goes back to dayPages.
            reuseItems: true
            keyNavigationEnabled: false
            // No current item: it would keep a far page built.
            currentIndex: -1

            // A new model and a new width move the pages: both settle on the model's page once the
            // view is done, and the pages in between are not reported.
            property bool placed: false
            // Until the view has settled on the model's page, the pages it makes are not the ones shown:
            // none of their days is built.
            property bool settling: false
            onCountChanged: settle()
            onPageWidthChanged: settle()
            function settle() {
                placed = false
                settling = true
                Qt.callLater(settleNow)
            }
            function settleNow() {
                settling = false
                if (count === 0) return
                currentIndex = -1
                place(pageModel.page)
            }

            // The page under the view's middle: it changes as soon as a move passes half-way.
            function pageAtMiddle() { return indexAt(contentX + width / 2, height / 2) }
            onContentXChanged: {
                if (!placed) return
                const p = pageAtMiddle()
                if (p >= 0 && p !== pageModel.page) pageModel.page = p
            }

            // The content position that shows a page in the middle, from a page that is built.
            function alignedX(target) {
                const from = pageAtMiddle()
                const built = from >= 0 ? itemAtIndex(from) : null
                if (!built) return contentX
                return built.x - inset + (target - from) * pageWidth
            }
            function place(target) {
                scroll.stop()
                if (count === 0) return  // placed on the model's page once the pages come
                placed = false
                // The view first takes in its new model: when this runs before it has (a busy machine),
                // its own late layout puts it back at the first page, which would then be reported as
                // the shown day (a day in 1986).
                forceLayout()
                positionViewAtIndex(Math.max(0, Math.min(count - 1, target)), ListView.Center)
                placed = true
                const p = pageAtMiddle()
                if (p >= 0) pageModel.page = p
            }
            // While a move of more than one page runs, the page it heads for; else -1.
            property int passTarget: -1
            property bool restarting: false
            function animateTo(target) {
                target = Math.max(0, Math.min(count - 1, target))
                const from = pageAtMiddle()
                // The days this move brings into sight, built before it starts rather than in one of its
                // frames: the target and its neighbours.
                for (let p = target - 1; p <= target + 1; ++p) dayPages.prepare(p)
                restarting = true
                scroll.stop()
                restarting = false
                passTarget = from >= 0 && Math.abs(target - from) > 1 ? target : -1
                scroll.from = contentX
                scroll.to = alignedX(target)
                scroll.start()
            }

            // A swipe ends on a page: a flick moves one page on in its direction from where the
            // swipe began, a slow drag settles on the page in the middle.
            property int swipeFrom: 0
            onMovementStarted: swipeFrom = pageModel.page
            onFlickStarted: {
                const forward = horizontalVelocity > 0
                cancelFlick()
                animateTo(swipeFrom + (forward ? 1 : -1))
            }
            onMovementEnded: if (!scroll.running) animateTo(pageAtMiddle())

            TodayPagerMove {
                id: scroll
                view: days
                onRunningChanged: if (!running && !days.restarting) days.passTarget = -1
            }

            delegate: TodayPageSlot {
                width: days.pageWidth
                height: days.height
                pageModel: pageModel
                dayPages: dayPages
                passTarget: days.passTarget
            }
        }
    }

    // After the pager: looked up by name, the shown day comes before a kept one.
    TodayDayPages {
        id: dayPages
        pageModel: pageModel
        width: Math.min(days.pageWidth - 8, 640)
        height: days.height
        resting: days.count > 0 && !days.settling && !scroll.running && !days.moving
    }
}
