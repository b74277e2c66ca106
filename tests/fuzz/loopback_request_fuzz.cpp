// The loopback sign-in's request reader, fed in pieces as a browser (or anything else on this machine)
// may send: a head is taken only whole, within 8 KiB, as GET; its address gives a code or AuthFailure.

#include "data/services/auth/google_desktop_sign_in.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 32 * 1024) return 0;
    const QByteArray all(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first byte chooses the piece size, so the same head arrives in many cuts.
    const qsizetype piece = size > 0 ? 1 + data[0] % 64 : 1;
    QByteArray received;
    LoopbackRequest last;
    for (qsizetype at = 0; at < all.size(); at += piece) {
        received += all.mid(at, piece);
        last = readLoopbackRequest(received);
        if (last.state != LoopbackRequest::State::incomplete) break;
    }
    if (last.state == LoopbackRequest::State::complete) {
        fuzz::check(last.target.startsWith('/'), "a target that is no path");
        fuzz::check(last.target.size() < GoogleDesktopSignIn::kMaxRequestHead, "a target over the limit");
        const QUrl address = callbackAddress(last.target, 41234);
        if (address.isValid()) {
            fuzz::check(address.host() == QLatin1String("127.0.0.1"), "a callback for another host:", address.host());
            try {
                const QString code = codeFromCallback(address, QStringLiteral("zustand"));
                fuzz::check(!code.isEmpty(), "an empty code accepted");
            } catch (const AuthFailure&) {
            }
        }
    }
    return 0;
}
