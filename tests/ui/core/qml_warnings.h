#pragma once

// A QML warning fails the test that is running when it is logged, with the warning in the failure: an error
// in a binding or a handler (ReferenceError, TypeError, "Cannot read property …"), a binding loop, an item
// made where it is never drawn. Qt only logs these and goes on, so a control whose handler throws looks the
// same as one that works. Installed for the whole UI test program; the messages still go to the log.

#include <QString>
#include <QtGlobal>

namespace qmlWarnings {

// Whether a message of this type, category and text is a warning of the QML engine or of QML code.
bool isQmlWarning(QtMsgType type, const char* category, const QString& message);

// Tells the checks that warnings whose text contains `part` are expected while it lives (a test of what Qt
// says about a file it cannot load, for one). Each one seen is counted.
class Expected {
public:
    explicit Expected(QString part);
    ~Expected();
    Expected(const Expected&) = delete;
    Expected& operator=(const Expected&) = delete;
    int seen() const;

private:
    QString part_;
};

}  // namespace qmlWarnings
