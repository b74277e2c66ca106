import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The route "/stunden": the class binder, or the contents sheet of the last opened node, under the
// header or the breadcrumb, with the content clipboard strip at the bottom edge.
Item {
    id: page
    objectName: "lessonsPage"
    required property string routeKey

    readonly property LessonsPageModel model: pageModel
    readonly property bool appDark: page.parent ? page.parent.Material.theme === Material.Dark : false
    AppTheme.data: AppTheme.notebookTheme(appDark)
    Material.theme: AppTheme.data.dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.colors.primary
    Material.accent: AppTheme.colors.primary

    LessonsPageModel {
        id: pageModel
    }

    // Back with an opened node steps up one level instead of leaving the page.
    BackGuard {
        routeKey: page.routeKey
        enabled: pageModel.pathLength > 0
        onRefused: pageModel.back()
    }

    // ---- The page's operations that ask first

    function askForName(title, initial, suggestions, scope, done) {
        LibraryDialogs.open(page, "NameDialog", {
            title: title, initial: initial || "", suggestions: suggestions || [], scope: scope || "", pageModel: pageModel
        }, result => { if (result !== null && result !== undefined && String(result).trim().length > 0) done(result) })
    }

    function add(level, parentId, parentLevel) {
        const go = suggestions => askForName(pageModel.addLabel(level), "", suggestions.titles, suggestions.state,
                                             name => pageModel.addNode(level, parentId, parentLevel, name))
        if (level === "lernbereich" && pageModel.pathLength > 0)
            pageModel.areaSuggestions(parentId, go)
        else
            go({ state: null, titles: [] })
    }

    function addFach(grade) {
        LibraryDialogs.open(page, "SubjectDialog", { grade: grade, pageModel: pageModel },
                            result => { if (result) pageModel.addFach(grade, result.title, result.color) })
    }

    function nodeAction(key, level, node, parentId) {
        switch (key) {
        case "rename":
            askForName("Umbenennen", node.title, [], "", name => pageModel.rename(level, node, name))
            break
        case "recolor":
            ColorPickers.showColorPicker(page, node.color, choice => {
                if (choice) pageModel.recolor(level, node, choice.hasColor ? choice.argb : null)
            })
            break
        case "delete":
            Dialogs.showConfirmation(page, "", pageModel.deleteQuestion(node), "Löschen",
                                     ok => { if (ok) pageModel.remove(level, node) })
            break
        case "copy":
            pageModel.hold(level, node, parentId, false)
            break
        case "cut":
            pageModel.hold(level, node, parentId, true)
            break
        }
    }

    Rectangle {
        anchors.fill: parent
        color: AppTheme.planner.page
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header on the binder
        Column {
            objectName: "lessonsHeader"
            visible: pageModel.pathLength === 0
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 20
            Layout.bottomMargin: 8
            spacing: 4
            Text {
                text: "Unterricht"
                font: AppTheme.planner.accent(Qt.font({ pixelSize: 28, bold: true }))
                lineHeight: 1.0
                color: AppTheme.planner.ink
            }
            Text {
                width: parent.width
                text: "Alles, was vorbereitet ist – nach Klassenstufe und Fach"
                color: AppTheme.planner.mutedInk
                font.pixelSize: 14
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
        }

        // Breadcrumb with an opened node: made when a node is first opened, not with the binder, and kept.
        Loader {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.topMargin: 8
            visible: pageModel.pathLength > 0
            active: false
            onVisibleChanged: if (visible) active = true
            Component.onCompleted: if (visible) active = true
            sourceComponent: breadcrumbComponent
        }

        // Body: the binder, or the sheet of the opened node. The sheet stays from node to node and shows
        // each with the line items it has (it keeps its place across reloads of the same node). Each is made
        // when first shown and then kept hidden behind the other: the sheet with its first lines, so the
        // next subject opened shows in it, the binder with its tabs and cards, which follow the changes.
        Item {
            id: body
            objectName: "lessonsBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Loader {
                anchors.fill: parent
                visible: pageModel.pathLength === 0
                active: false
                onVisibleChanged: if (visible) active = true
                Component.onCompleted: if (visible) active = true
                sourceComponent: binderComponent
            }
            Loader {
                anchors.fill: parent
                visible: pageModel.pathLength > 0
                active: false
                onVisibleChanged: if (visible) active = true
                Component.onCompleted: if (visible) active = true
                sourceComponent: sheetComponent
            }
        }

        // The strip, made when something is first held, and kept.
        Loader {
            Layout.fillWidth: true
            visible: pageModel.hasClip
            active: false
            onVisibleChanged: if (visible) active = true
            Component.onCompleted: if (visible) active = true
            sourceComponent: ContentClipboardStrip {
                pageModel: page.model
            }
        }
    }

    Component {
        id: breadcrumbComponent
        RowLayout {
            objectName: "lessonsBreadcrumb"
            spacing: 0
            ToolButton {
                objectName: "crumbBack"
                contentItem: MaterialIcon { text: "\ue5c4"; size: 22; color: AppTheme.planner.ink }
                onClicked: pageModel.back()
                AppToolTip { visible: parent.hovered; text: "Zurück" }
            }
            Flickable {
                id: crumbFlick
                objectName: "crumbFlick"
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                contentWidth: crumbRow.width
                contentHeight: height
                flickableDirection: Flickable.HorizontalFlick
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                // The deepest crumb stays in view whenever the path grows.
                function toEnd() { contentX = Math.max(0, contentWidth - width) }
                onContentWidthChanged: toEnd()
                onWidthChanged: toEnd()
                // The crumbs the path keeps stay as made; a step up hides the crumbs below it, and a step
                // deeper shows one of them again instead of making it.
                ListModel { id: crumbModel }
                property int shownCrumbs: 0
                function syncCrumbs() {
                    const crumbs = pageModel.crumbs
                    for (let i = 0; i < crumbs.length; ++i) {
                        const c = { label: crumbs[i].label, at: crumbs[i].index }
                        if (i >= crumbModel.count) crumbModel.append(c)
                        else if (crumbModel.get(i).label !== c.label || crumbModel.get(i).at !== c.at) crumbModel.set(i, c)
                    }
                    shownCrumbs = crumbs.length
                }
                Connections {
                    target: pageModel
                    function onPathChanged() { crumbFlick.syncCrumbs() }
                }
                Component.onCompleted: syncCrumbs()
                Row {
                    id: crumbRow
                    height: parent.height
                    Repeater {
                        model: crumbModel
                        delegate: Row {
                            required property string label
                            required property int at
                            required property int index
                            readonly property bool shown: index < crumbFlick.shownCrumbs
                            visible: shown
                            height: crumbRow.height
                            Text {
                                visible: index > 0
                                anchors.verticalCenter: parent.verticalCenter
                                text: "›"
                                color: AppTheme.planner.faintInk
                                font.pixelSize: 16
                            }
                            // A flat text button as the tool buttons draw it (Medium 14, a hint colour when
                            // disabled), without their ripple.
                            Item {
                                id: crumb
                                objectName: shown ? "crumb" + index : ""
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.max(48, crumbText.implicitWidth + 12)
                                height: 44
                                enabled: index < crumbFlick.shownCrumbs - 1
                                activeFocusOnTab: true
                                Accessible.role: Accessible.Button
                                Accessible.name: label
                                Accessible.onPressAction: if (crumb.enabled) pageModel.cutPath(at)
                                Keys.onSpacePressed: pageModel.cutPath(at)
                                Keys.onReturnPressed: pageModel.cutPath(at)
                                Rectangle {
                                    anchors.fill: parent
                                    radius: 4
                                    visible: crumbArea.containsMouse || crumbArea.pressed || crumb.activeFocus
                                    color: Qt.alpha(AppTheme.planner.ink, crumbArea.pressed ? 0.14 : 0.07)
                                }
                                Text {
                                    id: crumbText
                                    anchors.centerIn: parent
                                    text: label
                                    textFormat: Text.PlainText
                                    font.pixelSize: 14
                                    font.weight: Font.Medium
                                    color: crumb.enabled ? AppTheme.planner.mutedInk : crumb.Material.hintTextColor
                                }
                                MouseArea {
                                    id: crumbArea
                                    anchors.fill: parent
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: pageModel.cutPath(at)
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: binderComponent
        ClassBinder {
            pageModel: page.model
            onAddFach: grade => page.addFach(grade)
            onNodeAction: (key, level, node) => page.nodeAction(key, level, node, "")
        }
    }

    Component {
        id: sheetComponent
        ContentsSheet {
            pageModel: page.model
            onAdd: (level, parentId, parentLevel) => page.add(level, parentId, parentLevel)
            onNodeAction: (key, level, node, parentId) => page.nodeAction(key, level, node, parentId)
        }
    }
}
