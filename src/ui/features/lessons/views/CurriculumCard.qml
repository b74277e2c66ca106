import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// What the state's curriculum asks for the opened subject: its areas with the covered ones ticked, or
// the parts of the one area an opened Lernbereich covers.
Item {
    id: card
    objectName: "curriculumCard"
    property var info: ({})
    property color subjectColor: AppTheme.planner.unnamedSubject
    property var creating: []
    signal openArea(string title)
    signal create(string title)

    implicitHeight: column.implicitHeight + 32

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: AppTheme.planner.card
        border.color: AppTheme.planner.outline
    }
    WashiTape {
        x: 24
        y: -10
        width: 84
        height: 20
        angle: -2
        color: card.subjectColor
    }

    ColumnLayout {
        id: column
        x: 16
        y: 18
        width: parent.width - 32
        spacing: 2
        Text {
            text: "Lehrplan"
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 18, bold: true }))
            color: AppTheme.planner.ink
        }
        Text {
            Layout.fillWidth: true
            text: card.info.stateLine || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.planner.mutedInk
            wrapMode: Text.Wrap
        }
        // The plan's areas
        Text {
            objectName: "curriculumHeading"
            visible: card.info.mode === "areas"
            Layout.topMargin: 10
            Layout.fillWidth: true
            text: card.info.heading || ""
            textFormat: Text.PlainText
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 15 }))
            color: AppTheme.planner.mutedInk
            wrapMode: Text.Wrap
        }
        // By place: the lines stay from plan to plan; those a plan has no use for wait hidden.
        Repeater {
            model: PlacesModel { id: areaPlaces; count: card.info.mode === "areas" ? card.info.areas.length : 0; keep: true }
            delegate: AreaLine {
                required property int index
                readonly property var modelData: areaPlaces.count > index ? card.info.areas[index] : ({ title: "" })
                visible: index < areaPlaces.count
                objectName: visible ? "areaLine" + index : ""
                Layout.fillWidth: true
                title: modelData.title
                covered: modelData.covered ? 1 : 0
                creatable: !!modelData.creatable
                busy: card.creating.indexOf(modelData.title) >= 0
                subjectColor: card.subjectColor
                createTooltip: card.info.createTooltip || ""
                onTapped: card.openArea(modelData.title)
                onCreate: card.create(modelData.title)
            }
        }
        Text {
            visible: card.info.mode === "areas" && card.info.crossCutting.length > 0
            Layout.topMargin: 8
            text: "Übergreifend"
            font.pixelSize: 12
            color: AppTheme.planner.mutedInk
        }
        Repeater {
            model: PlacesModel {
                id: crossPlaces
                count: card.info.mode === "areas" ? card.info.crossCutting.length : 0
                keep: true
            }
            delegate: AreaLine {
                required property int index
                readonly property var modelData: crossPlaces.count > index ? card.info.crossCutting[index] : ({ title: "" })
                visible: index < crossPlaces.count
                Layout.fillWidth: true
                title: modelData.title
                covered: -1
                creatable: false
                subjectColor: card.subjectColor
                onTapped: card.openArea(modelData.title)
            }
        }
        // The parts of one area
        Text {
            visible: card.info.mode === "parts"
            Layout.topMargin: 10
            Layout.fillWidth: true
            text: card.info.areaTitle || ""
            textFormat: Text.PlainText
            font: AppTheme.planner.accent(Qt.font({ pixelSize: 16 }))
            color: AppTheme.planner.ink
            wrapMode: Text.Wrap
        }
        Text {
            visible: card.info.mode === "parts" && (card.info.partLabel || "").length > 0
            text: card.info.partLabel || ""
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.planner.mutedInk
        }
        Repeater {
            model: card.info.mode === "parts" ? card.info.points : []
            delegate: Text {
                required property string modelData
                Layout.fillWidth: true
                text: modelData
                textFormat: Text.PlainText
                color: AppTheme.planner.ink
                font.pixelSize: 14
                wrapMode: Text.Wrap
            }
        }
        // Only the parts of one area have it: made there only.
        Loader {
            visible: active
            active: card.info.mode === "parts"
            sourceComponent: Button {
                objectName: "readCurriculum"
                flat: true
                font.capitalization: Font.MixedCase
                text: "Im Lehrplan lesen"
                onClicked: card.openArea(card.info.areaTitle)
            }
        }
        Text {
            Layout.topMargin: 8
            Layout.fillWidth: true
            text: "Sinngemäß zusammengefasst, nicht der amtliche Wortlaut."
            font.pixelSize: 11
            color: AppTheme.planner.faintInk
            wrapMode: Text.Wrap
        }
    }
}
