#pragma once

// The dialog for the name and colour of one special period, opened from the settings page and from the
// subject picker.

#include <QFuture>
#include <QString>
#include <QStringList>

#include <optional>

class QQuickItem;

struct SpecialPeriodChoice {
    std::optional<qint64> color;  // none only for an edited period that had none and got none
    QString title;                // trimmed, never empty
    bool operator==(const SpecialPeriodChoice&) const = default;
};

// The suggested names, in their order, that equal none of the titles in use (compared case-insensitively).
QStringList specialPeriodSuggestions(const QStringList& titlesInUse);

// Without `title` the dialog asks for a new period and offers the unused suggestions; with it, it edits one.
// None when it was dismissed or could not be shown.
QFuture<std::optional<SpecialPeriodChoice>> showSpecialPeriodDialog(QQuickItem* context, std::optional<qint64> color,
                                                                    const QStringList& titlesInUse,
                                                                    std::optional<QString> title = std::nullopt);
