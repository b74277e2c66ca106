#pragma once

#include <QList>
#include <QString>

// The rules a new account password must meet.
class PasswordRule {
public:
    enum Value { minLength, letter, digit };

    constexpr PasswordRule(Value value) : value_(value) {}

    Value value() const { return value_; }
    bool isMetBy(const QString& password) const;
    // The sign-in dialog's German label.
    QString label() const;

    static const QList<PasswordRule>& values();
    // Unmet rules in declaration order; a new password is acceptable when this is empty.
    static QList<PasswordRule> unmetBy(const QString& password);

    friend bool operator==(PasswordRule a, PasswordRule b) { return a.value_ == b.value_; }

private:
    Value value_;
};
