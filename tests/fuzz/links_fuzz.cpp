// Link targets as stored: they come back through sync, backup and import, so any text can arrive. The
// checks must never crash, an accepted web address must be accepted again as it is, and what the opener
// hands to the system is only ever an http(s) or a local file address.

#include "data/repositories/link_repository.h"
#include "data/services/links/file_links.h"
#include "fuzz_support.h"
#include "platform/desktop/system_launcher.h"

#include <QUrl>

namespace {

struct CheckingLauncher : SystemLauncher {
    bool openUrl(const QUrl& url) override {
        fuzz::check(isWebAddress(url) || url.isLocalFile(), "opened something that is neither web nor file", url.toString());
        return true;
    }
    bool startDetached(const QString& program, const QStringList&) override { fuzz::fail("started a program", program); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const QString text = fuzz::text(data, size);

    if (const std::optional<QString> address = webAddressOf(text)) {
        fuzz::check(webAddressOf(*address) == address, "a web address is not accepted again as it is", *address);
        fuzz::check(isWebAddress(QUrl(*address, QUrl::StrictMode)), "an accepted address is no web address", *address);
    }
    const LocalPathParts parts = splitLocalPath(text);
    fuzz::check(parts.name.size() <= text.size() && parts.folder.size() <= qMax<qsizetype>(text.size(), 1),
                "a path part is longer than the path", text);

    CheckingLauncher launcher;
    for (const char* art : {"web", "datei"}) {
        const StundenLinkRow row{.art = QString::fromLatin1(art), .ziel = text};
        (void)StundenLinkRowView(row).label();
        (void)openLink(launcher, row);
    }
    return 0;
}
