import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// "Wochenplan": periods per day, the breaks, Saturday, holidays and the state. Each control writes
// its one column at once.
Column {
    id: controls
    required property SettingsPageModel model
    // The card's colour, behind the fields' floating labels.
    property color cardColor: AppTheme.colors.surfaceContainerLow
    spacing: 4

    RowLayout {
        width: parent.width
        Label {
            Layout.fillWidth: true
            text: "Stunden pro Tag"
            font.pixelSize: 16
            color: AppTheme.colors.onSurface
            wrapMode: Text.Wrap
        }
        ToolButton {
            objectName: "hoursMinus"
            enabled: controls.model.canDecrease
            contentItem: MaterialIcon {
                text: "\ue15b"
                color: parent.enabled ? AppTheme.colors.onSurface : AppTheme.colors.outline
            }
            onClicked: controls.model.stepHours(-1)
            AppToolTip { visible: parent.hovered; text: "Eine Stunde weniger" }
        }
        Label {
            objectName: "hoursValue"
            Layout.preferredWidth: 28
            horizontalAlignment: Text.AlignHCenter
            text: controls.model.hoursPerDay
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.Medium
            color: AppTheme.colors.onSurface
        }
        ToolButton {
            objectName: "hoursPlus"
            enabled: controls.model.canIncrease
            contentItem: MaterialIcon {
                text: "\ue145"
                color: parent.enabled ? AppTheme.colors.onSurface : AppTheme.colors.outline
            }
            onClicked: controls.model.stepHours(1)
            AppToolTip { visible: parent.hovered; text: "Eine Stunde mehr" }
        }
    }

    // The breaks: saved on Enter and whenever the field loses the focus (Tab, a tap outside, the page
    // hidden); text still typed when the page goes is saved by the model.
    OutlinedTextField {
        id: breaks
        objectName: "breaksField"
        width: parent.width
        label: "Pause nach Stunde"
        supportingText: "Stundennummern mit Komma trennen, z. B. 2,4"
        backgroundColor: controls.cardColor
        readonly property string stored: controls.model.breaks
        Component.onCompleted: breaks.text = stored
        // A new stored value (another device, a restore) replaces the text unless the teacher has changed
        // it; only what the teacher typed is saved, never the text the field was filled with.
        onStoredChanged: if (!controls.model.breaksEdited && breaks.text !== stored) breaks.text = stored
        onTextEdited: controls.model.editBreaks(breaks.text)
        onAccepted: {
            controls.model.saveBreaks()
            breaks.field.focus = false
            controls.forceActiveFocus()
        }
        Connections {
            target: breaks.field
            function onActiveFocusChanged() {
                if (!breaks.field.activeFocus) controls.model.saveBreaks()
            }
        }
    }

    SwitchRow {
        objectName: "showSaturday"
        width: parent.width
        text: "Samstag anzeigen"
        stored: controls.model.showSaturday
        onToggledTo: on => controls.model.setShowSaturday(on)
    }
    SwitchRow {
        objectName: "showHolidays"
        width: parent.width
        text: "Feiertage und Ferien anzeigen"
        stored: controls.model.showHolidays
        onToggledTo: on => controls.model.setShowHolidays(on)
    }

    Item { width: 1; height: 4 }
    OutlinedDropDown {
        objectName: "stateDropDown"
        width: parent.width
        label: "Bundesland"
        backgroundColor: controls.cardColor
        model: controls.model.stateLabels
        currentIndex: controls.model.stateIndex
        onActivated: index => {
            controls.model.chooseState(index)
            currentIndex = Qt.binding(() => controls.model.stateIndex)
        }
    }
    Item { width: 1; height: 8 }
}
