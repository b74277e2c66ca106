#pragma once

// The eleven colours of the paper-notebook look, with the light and the dark set.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class NotebookColors {
    Q_GADGET
    QML_VALUE_TYPE(notebookColors)
    Q_PROPERTY(QColor ruledLine MEMBER ruledLine CONSTANT)
    Q_PROPERTY(QColor marginLine MEMBER marginLine CONSTANT)
    Q_PROPERTY(QColor marginInk MEMBER marginInk CONSTANT)
    Q_PROPERTY(QColor stickyPaper MEMBER stickyPaper CONSTANT)
    Q_PROPERTY(QColor stickyShadow MEMBER stickyShadow CONSTANT)
    Q_PROPERTY(QColor tape MEMBER tape CONSTANT)
    Q_PROPERTY(QColor privatePaper MEMBER privatePaper CONSTANT)
    Q_PROPERTY(QColor privateBorder MEMBER privateBorder CONSTANT)
    Q_PROPERTY(QColor privateInk MEMBER privateInk CONSTANT)
    Q_PROPERTY(QColor sheetShadow MEMBER sheetShadow CONSTANT)
    Q_PROPERTY(QColor faintShade MEMBER faintShade CONSTANT)

public:
    static NotebookColors light();
    static NotebookColors dark();

    QColor ruledLine;      // ruled lines of the paper
    QColor marginLine;     // the red margin line
    QColor marginInk;      // red notes in the margin
    QColor stickyPaper;    // sticky-note paper
    QColor stickyShadow;   // sticky-note shadow
    QColor tape;           // default tape colour
    QColor privatePaper;   // background of the device-only observation field
    QColor privateBorder;  // its border
    QColor privateInk;     // its heading, lock icon and text
    QColor sheetShadow;
    QColor faintShade;

    bool operator==(const NotebookColors&) const = default;
};
