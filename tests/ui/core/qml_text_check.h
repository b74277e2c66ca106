#pragma once

// Reads the program's QML sources and finds every place where a text that can come from data reaches an
// element that would read it as markup: a Text or Label without `textFormat: Text.PlainText`, a control
// whose default content item (Qt's IconLabel) draws a data text, a ComboBox with Qt's default delegate, a
// tooltip, dialog or menu title drawn by Qt's own label. A text counts as data unless it is written in the
// file (a string literal, or a choice between literals).
//
// Not a full QML parser: it knows object declarations, bindings, property declarations, inline components
// and functions, and skips JavaScript by its brackets. That is all the check needs, and it keeps the check
// free of Qt's private QML headers.

#include <QMap>
#include <QString>
#include <QStringList>

struct QmlTextProblem {
    QString file;  // the QML file's name
    int line = 0;
    QString what;
};

// `sources`: file name ("YearPlanPage.qml") → its text. `allowedMarkup`: the elements that deliberately show
// markup the program built (with the data in it escaped), as "File.qml: <objectName or id>" → why.
QList<QmlTextProblem> checkQmlTexts(const QMap<QString, QString>& sources, const QMap<QString, QString>& allowedMarkup);
