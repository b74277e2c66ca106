#pragma once

// Opens a web page in the system's browser for a view. Where none opens it (a machine without a browser),
// the snack bar says so, with the address and an action that copies it: a teacher can paste it elsewhere.

#include <QString>
#include <QUrl>

class QObject;
class SnackBarController;
class SystemLauncher;

namespace webPage {

// "Kein Browser hat die Seite geöffnet. Die Adresse: " + the address.
QString notOpenedText(const QUrl& page);
// The snack bar that says so, with "Adresse kopieren", on `messenger`.
void sayNotOpened(SnackBarController* messenger, const QUrl& page);
// Opens the page; true when the system took it. Otherwise the messenger of `view`'s root view says so.
bool open(SystemLauncher& launcher, const QUrl& page, const QObject* view);

}  // namespace webPage
