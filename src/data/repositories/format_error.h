#pragma once

#include <QString>

#include <stdexcept>

namespace repo {

// Input a repository cannot store, refused before anything is written: a German message and the
// rejected input, e.g. "Keine Webadresse: ftp://x".
class FormatError : public std::runtime_error {
public:
    FormatError(const QString& message, const QString& input)
        : std::runtime_error((message + QStringLiteral(": ") + input).toStdString()), message_(message), input_(input) {}

    const QString& message() const { return message_; }
    const QString& input() const { return input_; }

private:
    QString message_;
    QString input_;
};

}  // namespace repo
