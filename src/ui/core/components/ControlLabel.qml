import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// The text of a button, menu entry or list entry drawn as plain text, in the control's font and in
// Material's colour for it. Qt's own content item (IconLabel) reads a text that looks like markup as rich
// text, loads what an <img> in it names and can crash on it; a control whose text can come from data
// draws it through this one:  contentItem: ControlLabel { control: button; button: true }
Label {
    required property T.AbstractButton control
    // A highlighted button is drawn in the accent when flat, on the accent when raised; a menu or list
    // entry's highlight is the hover, which keeps the text colour.
    property bool button: false
    // Room for a check box beside the text (a checkable menu entry has it before, a check delegate after).
    readonly property real indicatorRoom: control.indicator && control.indicator.visible ? control.indicator.width + control.spacing : 0
    readonly property bool indicatorBefore: control.indicator !== null && control.indicator.x < control.width / 2

    text: control.text
    textFormat: Text.PlainText
    font: control.font
    elide: Text.ElideRight
    leftPadding: indicatorBefore ? indicatorRoom : 0
    rightPadding: indicatorBefore ? 0 : indicatorRoom
    horizontalAlignment: button ? Text.AlignHCenter : Text.AlignLeft
    verticalAlignment: Text.AlignVCenter
    color: !control.enabled ? control.Material.hintTextColor
         : button && control.highlighted ? (control.flat ? control.Material.accentColor : control.Material.primaryHighlightedTextColor)
         : control.Material.foreground
}
