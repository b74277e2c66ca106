/*
 * Tests a password against a fixed list of rules and collects those it fails. A new rule needs a
 * case in both switches and an entry in values(), since unmetBy checks only what is listed there.
 */
#include "domain/password_rules.h"

#include <QStringView>

bool PasswordRule::isMetBy(const QString& password) const {
    switch (value_) {
    case minLength:
        // A character outside the BMP counts as two, so four emoji reach 8.
        return password.size() >= 8;  // UTF-16 code units
    case letter:
        // Code points, so letters outside the BMP count too.
        for (const char32_t cp : QStringView(password).toUcs4()) {
            if (QChar::isLetter(cp)) return true;
        }
        return false;
    case digit:
        // Only ASCII digits count; digits of other scripts do not.
        for (const QChar c : password) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return true;
        }
        return false;
    }
    // Reached only by a value outside the enumerators, which then counts as unmet.
    return false;
}

QString PasswordRule::label() const {
    switch (value_) {
    case minLength: return QStringLiteral("Mindestens 8 Zeichen");
    case letter: return QStringLiteral("Mindestens ein Buchstabe");
    case digit: return QStringLiteral("Mindestens eine Ziffer");
    }
    return {};
}

const QList<PasswordRule>& PasswordRule::values() {
    static const QList<PasswordRule> all{minLength, letter, digit};
    return all;
}

QList<PasswordRule> PasswordRule::unmetBy(const QString& password) {
    QList<PasswordRule> unmet;
    for (PasswordRule rule : values()) {
        if (!rule.isMetBy(password)) unmet.append(rule);
    }
    return unmet;
}
