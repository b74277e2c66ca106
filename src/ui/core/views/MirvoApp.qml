import QtQuick
import QtQuick.Controls.Material
import Mirvo

// The root view: the themed window with the navigation shell, the snack-bar messenger and the
// splash that covers everything for its first 1400 ms.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1200
    height: 800
    minimumWidth: 360
    minimumHeight: 400
    title: app.title
    // Shown once it fits the screen's available area, its title bar included.
    Component.onCompleted: {
        app.fitToScreen(window)
        window.visible = true
    }
    // Unsaved edits are asked about before the window goes.
    onClosing: close => { if (!app.mayClose(window)) close.accepted = false }

    MirvoAppModel {
        id: app
    }

    // Qt 6.4's Material style writes button texts in capitals; every control of the window (and its
    // dialogs, menus and popups, which take the window's font) keeps the case of its text.
    font.capitalization: Font.MixedCase

    AppTheme.data: app.theme
    Material.theme: app.dark ? Material.Dark : Material.Light
    Material.primary: app.theme.colors.primary
    Material.accent: app.theme.colors.primary
    Material.background: app.theme.background
    Material.foreground: app.theme.colors.onSurface

    // The model moves every colour of the theme during a theme change (200 ms, linear). The window is
    // cleared to it: a background item would be drawn under every page in every frame.
    color: app.theme.background

    // The shell, or in its place the error page when the database cannot be opened.
    Loader {
        id: shell
        anchors.fill: parent
        active: !app.databaseFailed
        sourceComponent: MouseHistoryButtons {
            readonly property real bottomInset: navigation.bottomInset

            AdaptiveNavigationShell {
                id: navigation
                anchors.fill: parent
            }
        }
    }
    Loader {
        objectName: "databaseErrorLoader"
        anchors.fill: parent
        active: app.databaseFailed
        focus: active
        sourceComponent: DatabaseErrorPage {
            model: app
        }
    }

    SnackBarHost {
        controller: app.messenger
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: shell.item ? shell.item.bottomInset : 0
    }

    Loader {
        id: splash
        objectName: "splashLoader"
        anchors.fill: parent
        z: 1000
        sourceComponent: KastrinoSplash {
            reducedMotion: app.reducedMotion
            onFinished: splash.active = false
        }
    }
}
