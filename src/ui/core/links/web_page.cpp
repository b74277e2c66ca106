/*
 * Hands a page to the system launcher and, when that fails, puts a message with the full address
 * on the view's snack bar. The result tells whether the launcher took the page, not whether the
 * message could be shown.
 */
#include "ui/core/links/web_page.h"

#include "data/services/links/file_links.h"
#include "platform/desktop/system_launcher.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QClipboard>
#include <QGuiApplication>

using namespace Qt::StringLiterals;

namespace webPage {

QString notOpenedText(const QUrl& page) {
    return u"Kein Browser hat die Seite geöffnet. Die Adresse: "_s + page.toString(QUrl::FullyEncoded);
}

void sayNotOpened(SnackBarController* messenger, const QUrl& page) {
    if (!messenger) return;
    // Captured by value below, since the action runs after this function has returned.
    const QString address = page.toString(QUrl::FullyEncoded);
    // Kept until used or dismissed: copying an address takes longer than reading a line.
    messenger->replaceCurrent({notOpenedText(page), u"Adresse kopieren"_s,
                               [address] { QGuiApplication::clipboard()->setText(address); }, 10'000, true});
}

bool open(SystemLauncher& launcher, const QUrl& page, const QObject* view) {
    if (openWebAddress(launcher, page)) return true;
    sayNotOpened(SnackBarController::of(view), page);
    return false;
}

}  // namespace webPage
