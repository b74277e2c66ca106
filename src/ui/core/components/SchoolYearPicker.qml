import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The school-year drop-down of the app bars: the known school years, with "Alle" first when
// `allowAll`. A stored year that is not in the list shows the hint and no selection; without any
// known year the picker takes no space. `changed` gets the chosen year, or "" for "Alle".
Item {
    id: picker
    objectName: "schoolYearPicker"
    property string selected: ""
    property bool allowAll: false
    signal changed(string schoolYear)

    SchoolYearPickerModel {
        id: years
        selected: picker.selected
        allowAll: picker.allowAll
    }

    visible: years.shown
    implicitWidth: years.shown ? box.width : 0
    implicitHeight: years.shown ? box.implicitHeight : 0

    ComboBox {
        id: box
        objectName: "schoolYearBox"
        visible: years.shown
        flat: true
        model: years.labels
        currentIndex: years.currentIndex
        displayText: years.displayText
        font.pixelSize: 14
        implicitContentWidthPolicy: ComboBox.WidestText
        // A long label is cut in the list: the bar keeps its other controls.
        width: Math.min(implicitWidth, 200)
        onActivated: (index) => picker.changed(years.valueAt(index))
        delegate: DropDownItem {
            required property string modelData
            dropDown: box
            text: modelData
        }
        popup.background: Rectangle {
            radius: 12
            color: AppTheme.colors.surfaceContainer
        }
        AppToolTip {
            visible: box.hovered && !box.popup.visible
            text: "Schuljahr"
            delay: 500
        }
    }
}
