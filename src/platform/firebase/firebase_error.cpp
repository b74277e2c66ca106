/*
 * Turns a refused HTTP answer into a text code and a message. The body is tried first: its status
 * name gives the code and its text the message, each independently of the other. An empty code is
 * then filled from the HTTP status, so even a body that cannot be parsed yields an error with a
 * code.
 */
#include "platform/firebase/firebase_error.h"

#include "platform/json/json.h"

namespace {

constexpr qsizetype kMaxMessage = 500;

// Accepts 1 to 40 ASCII capitals and underscores. The bound of 128 is needed because isUpper()
// also accepts capitals such as "Ä".
bool isStatusName(QStringView s) {
    if (s.isEmpty() || s.size() > 40) return false;
    for (QChar c : s)
        if (!(c.isUpper() && c.unicode() < 128) && c != QLatin1Char('_')) return false;
    return true;
}

}  // namespace

// what_ is built by toString(), which reads code_ and message_, so it must stay declared after
// both.
FirebaseError::FirebaseError(QString code, QString message)
    : code_(std::move(code)), message_(std::move(message)), what_(toString().toUtf8()) {}

QString FirebaseError::toString() const { return message_.isEmpty() ? code_ : code_ + QLatin1Char(' ') + message_; }

QString canonicalErrorCode(QStringView status) {
    if (!isStatusName(status)) return {};
    return status.toString().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString errorCodeOfHttpStatus(int httpStatus) {
    switch (httpStatus) {
    case 400: return QStringLiteral("invalid-argument");
    case 401: return QStringLiteral("unauthenticated");
    case 403: return QStringLiteral("permission-denied");
    case 404: return QStringLiteral("not-found");
    case 409: return QStringLiteral("aborted");
    case 412: return QStringLiteral("failed-precondition");
    case 429: return QStringLiteral("resource-exhausted");
    case 499: return QStringLiteral("cancelled");
    case 501: return QStringLiteral("unimplemented");
    case 503: return QStringLiteral("unavailable");
    case 504: return QStringLiteral("deadline-exceeded");
    // For example, 502 gives "internal" and 418 gives "unknown".
    default: return httpStatus >= 500 ? QStringLiteral("internal") : QStringLiteral("unknown");
    }
}

FirebaseError FirebaseError::fromResponse(int httpStatus, const QByteArray& body) {
    QString code;
    QString message;
    try {
        // A body over 1 MiB, nested too deeply or not JSON ends in the ParseError below, which
        // leaves both texts empty.
        Json root = json::parseLimited(body.toStdString(), {.maxBytes = 1024 * 1024, .maxDepth = 16});
        // The store answers a single object; runQuery and batchGet may wrap it in an array.
        if (root.is_array() && !root.empty()) root = root.front();
        if (root.is_object()) {
            const auto error = root.find("error");
            if (error != root.end() && error->is_object()) {
                const auto status = error->find("status");
                if (status != error->end() && status->is_string()) code = canonicalErrorCode(json::qstr(*status));
                const auto text = error->find("message");
                if (text != error->end() && text->is_string()) message = json::qstr(*text).trimmed();
            }
        }
    } catch (const json::ParseError&) {
    }
    if (code.isEmpty()) code = errorCodeOfHttpStatus(httpStatus);
    // The mark comes on top of the limit: 600 characters become 500 plus " …".
    if (message.size() > kMaxMessage) message = message.left(kMaxMessage) + QStringLiteral(" …");
    return FirebaseError(code, message);
}
