pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Wo geht es weiter?": the later entries of the class and subject (the nearest first and marked), a
// note where the class stopped, and the mark button. Closes with {moveOn, note, targetId} (targetId
// empty: only mark) or null. An occupied target asks a second question first; when that one is
// cancelled this dialog stays open with the note.
AppDialog {
    id: dialog
    objectName: "continueDialog"
    title: "Wo geht es weiter?"
    required property var targets        // [{entryId, label, name}]
    required property bool nichtFertig
    required property ContinuationAsker asker
    keepOnOutsideTap: note.text.length > 0
    width: Math.min((overlayParent ? overlayParent.width : 468) - 48, 420 + 48)

    function choose(target) {
        if (target.name.length === 0) {
            dialog.finish({moveOn: false, note: note.text, targetId: target.entryId})
            return
        }
        dialog.asker.askReplace(body, target.entryId, target.name, function(moveOn) {
            if (moveOn === null || moveOn === undefined) return
            dialog.finish({moveOn: moveOn, note: note.text, targetId: target.entryId})
        })
    }

    ColumnLayout {
        id: body
        width: parent.width
        spacing: 0
        Label {
            objectName: "continueNoTargets"
            visible: dialog.targets.length === 0
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            text: "In den angelegten Wochen kommt keine weitere Stunde dieser Klasse in diesem Fach. Markiere die Stunde als nicht abgeschlossen: Sobald die nächste Woche angelegt ist, bietet die nächste Stunde an, sie fortzusetzen."
            color: dialog.callerTheme.colors.onSurfaceVariant
        }
        Label {
            visible: dialog.targets.length > 0
            text: "Wo habt ihr aufgehört?"
            font.pixelSize: 12
            color: dialog.callerTheme.colors.primary
        }
        TextField {
            id: note
            objectName: "continueNote"
            visible: dialog.targets.length > 0
            Layout.fillWidth: true
            placeholderText: "z. B. bis Aufgabe 3"
            focus: visible
        }
        Item { visible: dialog.targets.length > 0; Layout.preferredHeight: 12 }
        Repeater {
            model: dialog.targets
            delegate: ItemDelegate {
                id: row
                required property var modelData
                required property int index
                objectName: "continueTarget" + index
                Layout.fillWidth: true
                leftPadding: 4
                rightPadding: 4
                onClicked: dialog.choose(row.modelData)
                contentItem: RowLayout {
                    spacing: 16
                    MaterialIcon {
                        text: row.modelData.name.length > 0 ? "\ue8d4" : "\ue5c8"
                        size: 22
                        color: row.index === 0 ? dialog.callerTheme.colors.primary : dialog.callerTheme.colors.onSurfaceVariant
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.label
                            textFormat: Text.PlainText
                            font.weight: row.index === 0 ? Font.DemiBold : Font.Normal
                            elide: Text.ElideRight
                            color: dialog.callerTheme.colors.onSurface
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.modelData.name.length > 0 ? row.modelData.name : "noch frei"
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font.pixelSize: 13
                            color: dialog.callerTheme.colors.onSurfaceVariant
                        }
                    }
                }
            }
        }
    }

    footer: DialogButtonRow {
        theme: dialog.callerTheme
        Button {
            objectName: "continueMark"
            text: dialog.nichtFertig ? "Doch fertig" : "Als nicht abgeschlossen markieren"
            flat: true
            onClicked: dialog.finish({moveOn: false, note: "", targetId: ""})
        }
        Button {
            objectName: "continueCancel"
            text: "Abbrechen"
            flat: true
            onClicked: dialog.finish(null)
        }
    }
}
