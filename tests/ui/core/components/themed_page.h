#pragma once

#include <QByteArray>

// A window of the given size with one page ("page") in the light theme, or the dark one while the
// window's `dark` is set: what a dialog or control under test opens from.
inline QByteArray themedPageQml(int width, int height) {
    return QByteArray(R"(
import QtQuick
import Mirvo

Window {
    width: )") + QByteArray::number(width) + R"(
    height: )" + QByteArray::number(height) + R"(
    visible: true
    property bool dark: false
    Rectangle {
        objectName: "page"
        anchors.fill: parent
        AppTheme.data: dark ? AppTheme.dark() : AppTheme.light()
        color: AppTheme.colors.surface
    }
}
)";
}
