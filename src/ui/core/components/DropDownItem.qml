import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T
import Mirvo

// An item of a drop-down's list with its text drawn as plain text. Qt's own ComboBox delegate reads a
// text that looks like markup as rich text, loads what an <img> in it names and can crash on it; every
// ComboBox takes this one instead, as Qt's would look (the current item in the accent colour):
//     delegate: DropDownItem { required property var modelData; dropDown: classBox; text: modelData.title }
MenuItem {
    id: item
    required property int index
    property T.ComboBox dropDown: null

    width: ListView.view ? ListView.view.width : implicitWidth
    highlighted: dropDown !== null && dropDown.highlightedIndex === index
    hoverEnabled: dropDown === null || dropDown.hoverEnabled
    Material.foreground: dropDown === null ? undefined
                       : dropDown.currentIndex === index ? dropDown.Material.accent : dropDown.Material.foreground

    contentItem: ControlLabel { control: item }
}
