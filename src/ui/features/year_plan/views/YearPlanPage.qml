pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Mirvo

// The route "/jahresplan": the year plan of one class over one school year. The app bar chooses the
// class and the school year and opens the subject choice; the body shows the grid, or what is missing
// with the step that fills the gap.
Item {
    id: root
    objectName: "yearPlanPage"

    readonly property YearPlanPageModel model: pageModel
    readonly property YearPlanGrid gridView: gridView
    // Filled by the print button and the exchange menu: see the two places in the app bar.
    readonly property Row printPlace: printPlace
    readonly property Row exchangePlace: exchangePlace

    YearPlanPageModel {
        id: pageModel
        narrow: (root.Window.window ? root.Window.window.width : root.width) < 600
    }

    // No background of its own: the window is cleared to the same surface colour, and a page-sized fill
    // would be drawn again in every frame under the grid.

    ToolBar {
        id: appBar
        objectName: "yearPlanAppBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 64
        Material.background: AppTheme.colors.surface
        Material.elevation: 0

        Label {
            objectName: "yearPlanTitle"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.right: actions.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: "Jahresplan"
            elide: Text.ElideRight
            font.pixelSize: 22
            color: AppTheme.colors.onSurface
        }
        Row {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 0

            ComboBox {
                id: classBox
                objectName: "yearPlanClassBox"
                visible: pageModel.hasClass
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                model: pageModel.classItems
                textRole: "title"
                valueRole: "id"
                currentIndex: pageModel.chosenIndex
                font.pixelSize: 14
                implicitContentWidthPolicy: ComboBox.WidestText
                // A long class title is cut: the bar keeps its other controls in a narrow window.
                width: Math.min(implicitWidth, Math.max(120, root.width / 3))
                onActivated: (index) => pageModel.showClass(pageModel.classItems[index].id)
                delegate: DropDownItem {
                    required property var modelData
                    dropDown: classBox
                    text: modelData.title
                }
                popup.background: Rectangle {
                    radius: 12
                    color: AppTheme.colors.surfaceContainer
                }
                AppToolTip {
                    visible: classBox.hovered && !classBox.popup.visible
                    text: "Klasse"
                    delay: 500
                }
            }
            ToolButton {
                id: subjectsButton
                objectName: "yearPlanSubjectsButton"
                visible: pageModel.subjectsButtonShown
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 44
                implicitHeight: 44
                contentItem: Item {
                    MaterialIcon {
                        anchors.centerIn: parent
                        text: "\ue8ec"
                        size: 22
                        color: AppTheme.colors.onSurfaceVariant
                    }
                    Rectangle {
                        objectName: "yearPlanHiddenBadge"
                        visible: pageModel.hiddenCount > 0
                        x: parent.width / 2 + 4
                        y: parent.height / 2 - 14
                        width: Math.max(16, badgeText.implicitWidth + 8)
                        height: 16
                        radius: 8
                        color: AppTheme.colors.error
                        Text {
                            id: badgeText
                            anchors.centerIn: parent
                            text: pageModel.hiddenCount
                            textFormat: Text.PlainText
                            font.pixelSize: 11
                            font.weight: Font.Medium
                            color: AppTheme.colors.onError
                        }
                    }
                }
                Accessible.name: "Fächer im Jahresplan"
                onClicked: pageModel.openSubjectChoice(root)
                AppToolTip {
                    visible: subjectsButton.hovered
                    text: "Fächer im Jahresplan"
                }
            }
            Item { width: 8; height: 1 }
            SchoolYearPicker {
                anchors.verticalCenter: parent.verticalCenter
                selected: pageModel.schoolYear
                allowAll: false
                onChanged: (year) => pageModel.showYear(year)
            }
            // The print button's place: with a class, and not in a narrow window.
            Row {
                id: printPlace
                objectName: "yearPlanPrintPlace"
                visible: pageModel.hasClass && !pageModel.narrow
                anchors.verticalCenter: parent.verticalCenter
                YearPlanPrintButton { page: pageModel }
            }
            // The exchange menu's place: with a class (it is told `pageModel.narrow`).
            Row {
                id: exchangePlace
                objectName: "yearPlanExchangePlace"
                visible: pageModel.hasClass
                anchors.verticalCenter: parent.verticalCenter
                YearPlanExchangeMenu {
                    page: pageModel
                    narrow: pageModel.narrow
                }
            }
            Item { width: 8; height: 1 }
        }
    }

    Item {
        id: body
        objectName: "yearPlanPageBody"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: appBar.bottom
        anchors.bottom: parent.bottom

        Text {
            objectName: "yearPlanMessage"
            visible: pageModel.body === YearPlanPageModel.Error || pageModel.body === YearPlanPageModel.NoYear
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 560)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: pageModel.message
            textFormat: Text.PlainText
            font.pixelSize: 15
            color: AppTheme.colors.onSurface
        }
        BusyIndicator {
            objectName: "yearPlanLoading"
            visible: pageModel.body === YearPlanPageModel.Loading
            running: visible
            anchors.centerIn: parent
        }
        YearPlanEmptyState {
            objectName: "yearPlanNoClasses"
            visible: pageModel.body === YearPlanPageModel.NoClasses
            anchors.centerIn: parent
            text: "Für dieses Schuljahr ist noch keine Klasse angelegt."
            buttonText: "Klasse anlegen"
            icon: "\ue7f0"
            onActivated: TimetableDialogs.showClassesDialog(root, pageModel.schoolYear)
        }
        YearPlanEmptyState {
            objectName: "yearPlanAllHidden"
            visible: pageModel.body === YearPlanPageModel.AllHidden
            anchors.centerIn: parent
            text: "Alle Fächer dieser Klasse sind im Jahresplan ausgeblendet."
            buttonText: "Fächer im Jahresplan"
            icon: "\ue8ec"
            onActivated: pageModel.openSubjectChoice(root)
        }
        YearPlanEmptyState {
            objectName: "yearPlanNoSubjects"
            visible: pageModel.body === YearPlanPageModel.NoSubjects
            anchors.centerIn: parent
            text: "Für die Klassenstufe dieser Klasse gibt es noch keine Fächer. Fächer legst du unter „Unterricht“ an."
            buttonText: "Zum Unterricht"
            icon: "\ue865"
            filled: false
            onActivated: pageModel.toLibrary()
        }
        YearPlanGrid {
            id: gridView
            anchors.fill: parent
            visible: pageModel.body === YearPlanPageModel.Grid
            grid: pageModel.grid
        }
    }
}
