#pragma once

// The one error of the hosted services (account service and document store): a text code and the
// service's message. Codes are the document store's canonical statuses in lower case with hyphens
// ("permission-denied", "unauthenticated", "unavailable", "deadline-exceeded", "failed-precondition",
// "already-exists", "not-found", ...); a connection failure is "unavailable", a time-out
// "deadline-exceeded". Callers match on the code, never on the message (the emulators word theirs
// differently). Neither part ever holds a URL, a header, a token or a key.

#include <QByteArray>
#include <QString>

#include <exception>

class FirebaseError : public std::exception {
public:
    FirebaseError(QString code, QString message);

    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    // The code, a blank and the message: the form of the sync's log line.
    QString toString() const;
    const char* what() const noexcept override { return what_.constData(); }

    // The error of an HTTP answer with a status of 400 or more: the code from the body's
    // "error.status" when it names one, else from the HTTP status; the message from "error.message".
    static FirebaseError fromResponse(int httpStatus, const QByteArray& body);

private:
    QString code_;
    QString message_;
    QByteArray what_;
};

// "PERMISSION_DENIED" -> "permission-denied"; empty for a text that is no status name.
QString canonicalErrorCode(QStringView status);
// The code of an HTTP status without a readable body ("unauthenticated" for 401, ...).
QString errorCodeOfHttpStatus(int httpStatus);
