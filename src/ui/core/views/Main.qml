import QtQuick
import QtQuick.Controls.Material

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1200
    height: 800
    visible: true
    title: "Mirvo"

    Material.theme: Material.Light
    Material.accent: "#6699FF"

    Column {
        anchors.centerIn: parent
        spacing: 12

        Label {
            objectName: "greeting"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Mirvo – Unterrichtsplaner"
            font.family: "Noto Sans"
            font.pixelSize: 32
            font.bold: true
        }
        Label {
            objectName: "subtitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Wochenpläne, Jahrespläne und Stundenvorbereitung für Lehrkräfte – Größe, Übersicht, Äpfel"
            font.family: "Noto Sans"
            font.pixelSize: 18
        }
    }
}
