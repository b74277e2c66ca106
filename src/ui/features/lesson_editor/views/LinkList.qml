import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// "Dateien & Links": the owner's files and web addresses; a tap opens one, its menu shows it in the
// folder, renames, copies or removes it.
Column {
    id: list
    objectName: "linkList"
    required property string ownerId
    required property bool ownerIsLesson
    spacing: 4

    LinkListModel {
        id: model
        ownerId: list.ownerId
        ownerIsLesson: list.ownerIsLesson
        context: list
    }

    SectionHeading {
        width: list.width
        text: "Dateien & Links"
        color: AppTheme.planner.ink
    }
    Text {
        objectName: "linksEmpty"
        visible: model.arrived && model.items.length === 0
        text: "Noch nichts verlinkt."
        font.family: "Noto Sans"
        font.pixelSize: 12
        color: AppTheme.planner.faintInk
    }
    Repeater {
        model: model.items
        delegate: Item {
            id: line
            required property var modelData
            objectName: "link:" + modelData.label
            width: list.width
            height: 48
            readonly property bool faint: !modelData.present
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: AppTheme.planner.ink
                opacity: tap.pressed ? 0.1 : 0
            }
            MaterialIcon {
                id: icon
                x: 4
                anchors.verticalCenter: parent.verticalCenter
                text: line.modelData.isFile ? "description" : "language"
                size: 20
                color: line.faint ? AppTheme.planner.faintInk : AppTheme.colors.primary
            }
            Column {
                anchors.left: icon.right
                anchors.leftMargin: 10
                anchors.right: openIcon.left
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    width: parent.width
                    text: line.modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Noto Sans"
                    font.pixelSize: 14
                    font.underline: hover.hovered && !line.faint
                    color: line.faint ? AppTheme.planner.faintInk
                                      : (hover.hovered ? AppTheme.colors.primary : AppTheme.planner.ink)
                }
                Text {
                    width: parent.width
                    text: line.modelData.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "Noto Sans"
                    font.pixelSize: 12
                    font.italic: line.faint
                    color: AppTheme.planner.faintInk
                }
            }
            MaterialIcon {
                id: openIcon
                anchors.right: more.left
                anchors.verticalCenter: parent.verticalCenter
                text: "open_in_new"
                size: 16
                color: AppTheme.colors.primary
                opacity: hover.hovered && !line.faint ? 1 : 0
                Behavior on opacity { NumberAnimation { duration: 120 } }
            }
            HoverHandler {
                id: hover
                cursorShape: line.faint ? Qt.ArrowCursor : Qt.PointingHandCursor
            }
            TapHandler {
                id: tap
                onTapped: model.open(line.modelData.id)
            }
            AppToolTip { visible: hover.hovered; delay: 600; text: line.modelData.tooltip }
            ToolButton {
                id: more
                objectName: "linkMore:" + line.modelData.label
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                implicitWidth: 36
                implicitHeight: 36
                contentItem: MaterialIcon { text: "more_vert"; size: 18; color: AppTheme.planner.faintInk }
                // The menu is made on its first use.
                property Menu menu: null
                onClicked: {
                    if (!menu) menu = lineMenu.createObject(more)
                    menu.popup(more, 0, more.height)
                }
                AppToolTip { visible: parent.hovered && !(more.menu && more.menu.visible); text: "Mehr"; delay: 600 }
                Component {
                    id: lineMenu
                    Menu {
                        MenuRow {
                            text: "Im Ordner zeigen"
                            iconGlyph: "folder_open"
                            visible: line.modelData.isFile && line.modelData.present
                            height: visible ? implicitHeight : 0
                            onTriggered: model.reveal(line.modelData.id)
                        }
                        MenuRow {
                            text: "Umbenennen"
                            iconGlyph: "edit"
                            onTriggered: list.dialog(renameDialog).openFor(line.modelData)
                        }
                        MenuRow {
                            text: "Kopieren"
                            iconGlyph: "content_copy"
                            onTriggered: model.copy(line.modelData.id)
                        }
                        MenuRow {
                            text: "Entfernen"
                            iconGlyph: "delete"
                            onTriggered: model.remove(line.modelData.id)
                        }
                    }
                }
            }
        }
    }
    Flow {
        width: list.width
        spacing: 4
        Button {
            objectName: "linkAddFiles"
            flat: true
            focusPolicy: Qt.NoFocus
            text: "Datei verlinken"
            icon.source: ""
            leftPadding: 8
            contentItem: Row {
                spacing: 6
                MaterialIcon { text: "attach_file"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Text { text: "Datei verlinken"; font.pixelSize: 14; font.family: "Noto Sans"; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            }
            onClicked: model.addFiles()
        }
        Button {
            objectName: "linkAddWeb"
            flat: true
            focusPolicy: Qt.NoFocus
            leftPadding: 8
            contentItem: Row {
                spacing: 6
                MaterialIcon { text: "add_link"; size: 18; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
                Text { text: "Link hinzufügen"; font.pixelSize: 14; font.family: "Noto Sans"; color: AppTheme.colors.primary; anchors.verticalCenter: parent.verticalCenter }
            }
            onClicked: list.dialog(webDialog).open()
        }
    }

    // The dialogs are made on their first use and kept, so typed text survives closing by a stray tap.
    property var dialogs: ({})
    function dialog(component) {
        const key = component === webDialog ? "web" : "rename"
        if (!dialogs[key]) dialogs[key] = component.createObject(list)
        return dialogs[key]
    }
    Component {
        id: webDialog
        WebLinkDialog {
            isWebAddress: text => model.isWebAddress(text)
            onSubmitted: (address, title) => model.addWeb(address, title)
        }
    }
    Component {
        id: renameDialog
        Dialog {
            id: rename
            objectName: "renameLinkDialog"
            property string linkId: ""
            property string stored: ""
            function openFor(link) {
                linkId = link.id
                stored = link.title
                renameField.placeholderText = link.label
                open()
            }
            parent: Overlay.overlay
            anchors.centerIn: parent
            modal: true
            title: "Umbenennen"
            width: Math.min(420, parent ? parent.width - 48 : 420)
            closePolicy: renameField.text !== stored ? Popup.CloseOnEscape : Popup.CloseOnEscape | Popup.CloseOnPressOutside
            onOpened: {
                renameField.text = stored
                renameField.forceActiveFocus()
            }
            Column {
                width: parent.width
                spacing: 6
                TextField {
                    id: renameField
                    objectName: "renameField"
                    width: parent.width
                    onAccepted: { model.rename(rename.linkId, text); rename.close() }
                }
                Text {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "Leer lassen für den Dateinamen oder die Seite"
                    font.pixelSize: 12
                    color: AppTheme.colors.onSurfaceVariant
                }
            }
            footer: DialogButtonBox {
                Button { text: "Abbrechen"; flat: true; onClicked: rename.close() }
                FilledButton {
                    text: "Übernehmen"
                    onClicked: { model.rename(rename.linkId, renameField.text); rename.close() }
                }
            }
        }
    }
}
