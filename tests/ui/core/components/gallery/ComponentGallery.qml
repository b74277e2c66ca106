import QtQuick
import QtQuick.Controls.Material
import QtQuick.Layouts
import Mirvo

// The shared components on one test-only page, one section at a time, for the screenshots.
Window {
    id: gallery
    width: 1280
    height: 800
    visible: true
    color: AppTheme.data.background

    property bool dark: false
    property string section: "cards"
    property SnackBarController messenger: null
    readonly property var plannerKeys: ["classic", "classic-dark", "klar", "herbst", "halloween"]
    readonly property var subjects: [
        { title: "Deutsch", color: "#FF4F7FD4", seed: "e-1" },
        { title: "Mathematik", color: "#FFE0533D", seed: "e-2" },
        { title: "Sachunterricht", color: "#FF3FA66B", seed: "e-3" },
        { title: "Kunst", color: "#FFF2B134", seed: "e-4" }
    ]

    AppTheme.data: dark ? AppTheme.dark() : AppTheme.light()
    Material.theme: dark ? Material.Dark : Material.Light
    Material.primary: AppTheme.colors.primary
    Material.accent: AppTheme.colors.primary
    Material.foreground: AppTheme.colors.onSurface
    Material.background: AppTheme.data.background

    component Caption: Label {
        font.pixelSize: 12
        font.weight: Font.Medium
        color: AppTheme.colors.onSurfaceVariant
    }

    // 1. Labels, pickers, dragging and subject cards.
    Flickable {
        anchors.fill: parent
        visible: gallery.section === "cards"
        contentHeight: cards.implicitHeight + 32
        ColumnLayout {
            id: cards
            x: 24
            y: 16
            width: gallery.width - 48
            spacing: 10

            Caption { text: "Platzierung" }
            Row {
                spacing: 24
                Repeater {
                    model: ["KW 12 · Mo, 1. Stunde", "KW 12 · Fr, 6.–7. Stunde", "KW 3 · Mi, 3.–4. Stunde"]
                    Label {
                        required property string modelData
                        objectName: "placementLabel"
                        text: modelData
                        color: AppTheme.colors.onSurfaceVariant
                    }
                }
            }
            Caption { text: "Schuljahr (mit „Alle“ · ohne „Alle“ · unbekanntes Jahr)" }
            Row {
                spacing: 24
                SchoolYearPicker { objectName: "yearsWithAll"; allowAll: true; selected: "" }
                SchoolYearPicker { objectName: "yearsWithoutAll"; allowAll: false; selected: "2024/2025" }
                SchoolYearPicker { objectName: "yearsUnknown"; allowAll: false; selected: "2019/2020" }
            }
            Caption { text: "Karte zum Ziehen (in Ruhe · gezogen) und Menüzeilen" }
            Row {
                spacing: 24
                Repeater {
                    model: 2
                    PointerAwareDraggable {
                        required property int index
                        objectName: "galleryDraggable" + index
                        width: 200
                        height: 64
                        dragData: "e-" + index
                        keys: ["entry"]
                        SubjectCard {
                            width: 200
                            color: gallery.subjects[index].color
                            seed: gallery.subjects[index].seed
                            title: [
                                Label {
                                    text: gallery.subjects[index].title
                                    font: SubjectCards.subjectStyle(AppTheme.data)
                                    color: AppTheme.planner.ink
                                }
                            ]
                        }
                    }
                }
                Rectangle {
                    width: 260
                    height: 160
                    color: AppTheme.colors.surfaceContainer
                    radius: 4
                    Column {
                        width: parent.width
                        y: 4
                        MenuRow { width: parent.width; text: "Kopieren"; iconGlyph: "\ue8ad"; checkedMark: true }
                        MenuRow { width: parent.width; text: "Nachrücken"; iconGlyph: "\ue5c5" }
                        MenuRow {
                            width: parent.width
                            text: "Einfügen"
                            iconGlyph: "\ue145"
                            enabled: false
                            secondLine: "Nichts kopiert"
                        }
                    }
                }
            }
            Caption { text: "Fachkarten je Planer-Thema (mit Inhalt · ohne Inhalt)" }
            Repeater {
                model: gallery.plannerKeys
                Rectangle {
                    id: themeRow
                    required property string modelData
                    Layout.fillWidth: true
                    implicitHeight: 104
                    AppTheme.data: AppTheme.forPlanner(modelData)
                    color: AppTheme.planner.page
                    radius: 6
                    Label {
                        x: 8
                        y: 6
                        text: themeRow.modelData
                        font.pixelSize: 11
                        color: AppTheme.planner.mutedInk
                    }
                    Row {
                        x: 110
                        y: 8
                        spacing: 12
                        Repeater {
                            model: gallery.subjects
                            SubjectCard {
                                required property var modelData
                                required property int index
                                width: 200
                                height: index % 2 === 0 ? 88 : implicitHeight
                                color: modelData.color
                                seed: modelData.seed
                                title: [
                                    Label {
                                        width: 150
                                        text: modelData.title
                                        elide: Text.ElideRight
                                        horizontalAlignment: Text.AlignHCenter
                                        font: SubjectCards.subjectStyle(AppTheme.data)
                                        color: AppTheme.planner.markInkOf(Number("0x" + modelData.color.substring(1))) || AppTheme.planner.ink
                                    }
                                ]
                                body: index % 2 === 0 ? cardBody : null
                            }
                        }
                    }
                }
            }
        }
    }
    Component {
        id: cardBody
        Column {
            padding: 8
            topPadding: 4
            Label {
                text: "Bruchrechnung: Kürzen"
                font.pixelSize: 12
                color: AppTheme.planner.ink
            }
            Label {
                text: "Arbeitsblatt S. 14"
                font.pixelSize: 11
                color: AppTheme.planner.mutedInk
            }
        }
    }

    // 2. The notebook look.
    Item {
        anchors.fill: parent
        visible: gallery.section === "notebook"
        AppTheme.data: AppTheme.notebookTheme(gallery.dark)
        Rectangle {
            anchors.fill: parent
            color: AppTheme.planner.page
        }
        NotebookSheet {
            objectName: "gallerySheet"
            x: 24
            y: 40
            width: Math.min(760, gallery.width * 0.6)
            height: 500
            margin: 72
            holes: 3
            lineSpacing: 56
            lineOffset: 84
            leftPadding: 96
            topPadding: 60
            title: "Inhalt · Klasse 4b"
            side: Component {
                Column {
                    spacing: 8
                    Label { text: "Material"; font.weight: Font.Bold; color: AppTheme.planner.ink }
                    Label { text: "Arbeitsblatt"; color: AppTheme.planner.mutedInk }
                    Label { text: "Zirkel"; color: AppTheme.planner.mutedInk }
                }
            }
            sideWidth: 180
            sidePadding: 16
            Column {
                spacing: 24
                Label {
                    text: "Brüche kürzen und erweitern"
                    font: AppTheme.planner.accent(Qt.font({ pixelSize: 22, weight: Font.Bold }))
                    color: AppTheme.planner.ink
                }
                HandUnderline { width: 260; color: AppTheme.notebook.marginInk }
                Row {
                    spacing: 6
                    width: 360
                    Label { id: leaderTitle; text: "1. Einstieg"; color: AppTheme.planner.ink }
                    DottedLeader {
                        width: 360 - leaderTitle.width - leaderEnd.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        color: AppTheme.planner.outline
                    }
                    Label { id: leaderEnd; text: "S. 3"; color: AppTheme.planner.mutedInk }
                }
            }
        }
        Column {
            objectName: "galleryNotebookSide"
            x: Math.min(760, gallery.width * 0.6) + 64
            y: 40
            width: gallery.width - x - 24
            spacing: 26
            StickyNote {
                width: parent.width
                tilt: 1.6
                Label { text: "Noch offen"; font.weight: Font.Bold; color: "#3a3320" }
                Label { text: "Elternbrief kopieren"; color: "#3a3320" }
            }
            Row {
                spacing: 16
                DashedOutline {
                    radius: 12; strokeWidth: 1.5
                    width: 150; height: 40
                    Label { anchors.centerIn: parent; text: "Klasse hinzufügen"; color: AppTheme.planner.mutedInk }
                }
                DashedOutline {
                    radius: 7; strokeWidth: 2
                    width: 90; height: 60
                    Label { anchors.centerIn: parent; text: "+"; font.pixelSize: 22; color: AppTheme.planner.mutedInk }
                }
                DashedOutline {
                    radius: 3; strokeWidth: 1.5
                    width: 130; height: 28
                    Label { anchors.centerIn: parent; text: "Begriff hinzufügen"; font.pixelSize: 12; color: AppTheme.planner.mutedInk }
                }
            }
            Row {
                spacing: 24
                SketchedFrame {
                    width: 120
                    height: 56
                    seed: 752001
                    color: AppTheme.planner.ink
                    Label { anchors.centerIn: parent; text: "Montag"; color: AppTheme.planner.ink }
                }
                PenRing {
                    text: "17"
                    seed: 752001
                    font.pixelSize: 20
                    color: AppTheme.notebook.marginInk
                    textColor: AppTheme.planner.ink
                }
                WashiTape { width: 92; height: 22; angle: -4; color: AppTheme.notebook.tape }
            }
            Rectangle {
                width: parent.width
                height: 120
                color: AppTheme.planner.card
                border.color: AppTheme.planner.outline
                RuledLinesPainter {
                    anchors.fill: parent
                    spacing: 24
                    offset: 0
                    color: AppTheme.notebook.ruledLine
                }
                Label { x: 8; y: 6; text: "Linien hinter einem Textfeld"; color: AppTheme.planner.ink }
            }
        }
    }

    // 3. Break bars: a row per break style (band, rule, glow), plain, duty with place, duty without place, compact.
    Flickable {
        anchors.fill: parent
        visible: gallery.section === "breaks"
        contentHeight: breaks.implicitHeight + 32
        Column {
            id: breaks
            x: 24
            y: 16
            width: gallery.width - 48
            spacing: 12
            Repeater {
                model: [["classic", "Band"], ["klar", "Linie"], ["halloween", "Leuchten"], ["classic-dark", "Band (dunkel)"]]
                Rectangle {
                    id: breakRow
                    required property var modelData
                    objectName: "galleryBreakRow:" + modelData[0]
                    width: breaks.width
                    height: 150
                    radius: 6
                    AppTheme.data: AppTheme.forPlanner(modelData[0])
                    color: AppTheme.planner.page
                    Label {
                        x: 10; y: 8
                        text: breakRow.modelData[1]
                        font.pixelSize: 12
                        color: AppTheme.planner.mutedInk
                    }
                    Row {
                        x: 10
                        y: 34
                        spacing: 16
                        Repeater {
                            model: [null, "Pausenhof", ""]
                            BreakBar {
                                required property var modelData
                                objectName: "galleryBreakBar"
                                width: (breaks.width - 20 - 3 * 16) / 4
                                place: modelData
                                editable: true
                            }
                        }
                        // A double lesson with the compact marker over it.
                        Item {
                            width: (breaks.width - 20 - 3 * 16) / 4
                            height: 104
                            SubjectCard {
                                id: doubleCard
                                anchors.fill: parent
                                color: "#FF4F7FD4"
                                seed: "double"
                                title: [ Label { text: "Deutsch"; font: SubjectCards.subjectStyle(AppTheme.data); color: AppTheme.planner.ink } ]
                                body: cardBody
                            }
                            BreakBar {
                                y: 50
                                width: parent.width
                                compact: true
                                place: "Hof"
                                editable: true
                                backdrop: doubleCard
                            }
                            BreakBar {
                                y: 76
                                width: parent.width
                                compact: true
                                backdrop: doubleCard
                            }
                        }
                    }
                }
            }
        }
    }

    // 4. A stage for overlays: an empty slot, an entry card and a material line.
    Item {
        id: stage
        objectName: "stage"
        anchors.fill: parent
        visible: gallery.section === "overlays"
        AppTheme.data: AppTheme.forPlanner(gallery.dark ? "classic-dark" : "classic")
        Rectangle {
            anchors.fill: parent
            color: AppTheme.planner.page
        }
        Rectangle {
            objectName: "gallerySlot"
            x: 60; y: 520; width: 190; height: 64
            radius: 14
            color: "transparent"
            border.color: Qt.rgba(AppTheme.colors.outlineVariant.r, AppTheme.colors.outlineVariant.g, AppTheme.colors.outlineVariant.b, 0.3)
        }
        SubjectCard {
            objectName: "galleryEntryCard"
            x: 300; y: 520; width: 190
            color: "#FFE0533D"
            seed: "entry-7"
            title: [ Label { text: "Mathematik"; font: SubjectCards.subjectStyle(AppTheme.data); color: AppTheme.planner.ink } ]
        }
        Row {
            x: 560; y: 520
            spacing: 8
            MaterialArtButton { objectName: "artErstellen"; itemId: "m1"; art: "erstellen" }
            MaterialArtButton { objectName: "artKopieren"; itemId: "m2"; art: "kopieren" }
            MaterialArtButton { objectName: "artBesorgen"; itemId: "m3"; art: "besorgen" }
            MaterialArtButton { objectName: "artEinpacken"; itemId: "m4"; color: "#FF3FA66B" }
            Label { text: "Arbeitsblatt Brüche"; anchors.verticalCenter: parent.verticalCenter; color: AppTheme.planner.ink }
        }
        Flow {
            x: 60; y: 620
            width: 500
            spacing: 8
            Label { text: "Farbraster 32 · 40:"; color: AppTheme.planner.mutedInk }
            SubjectColorGrid { width: 420; swatchSize: 32; selected: 0xFF123456 }
        }
    }
    Component {
        id: pickerContent
        Item {
            objectName: "galleryPicker"
            property var host
            implicitHeight: 360
            Column {
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 8
                Label { text: "Fach eintragen · Stunde jetzt oder später"; font.pixelSize: 20; color: AppTheme.colors.onSurface }
                Repeater {
                    model: gallery.subjects
                    Rectangle {
                        required property var modelData
                        width: parent.width
                        height: 48
                        radius: 12
                        color: AppTheme.colors.surfaceContainerHigh
                        Rectangle { x: 12; anchors.verticalCenter: parent.verticalCenter; width: 14; height: 14; radius: 7; color: modelData.color }
                        Label { x: 36; anchors.verticalCenter: parent.verticalCenter; text: modelData.title; color: AppTheme.colors.onSurface }
                    }
                }
            }
        }
    }
    property Component pickerComponent: pickerContent

    Loader {
        active: gallery.messenger !== null
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: SnackBarHost { controller: gallery.messenger }
    }
}
