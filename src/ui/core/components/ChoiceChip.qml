import QtQuick
import Mirvo

// A choice chip: one of a set is selected; tapping the selected one changes nothing.
ActionChip {
    id: chip
    filter: true
    Accessible.role: Accessible.RadioButton
    onClicked: {}
    onTapped: {}
}
