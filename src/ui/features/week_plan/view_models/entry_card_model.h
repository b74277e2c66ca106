#pragma once

// What an entry card derives from its entry, and the items of its context menu.

#include "domain/models/lesson_continuation.h"
#include "domain/models/week_plan.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QList>
#include <QString>

#include <optional>

// The card's commands, in menu order.
enum class EntryAction { writeOwn, assign, toggleDouble, together, split, swapWeek, finished, continueLater, copy, paste, clear, remove };
QString entryActionKey(EntryAction action);

QString doubleBlockText(DoubleBlock reason);

struct EntryCardFacts {
    bool hasContent = false;
    bool special = false;
    bool canSplit = false;
    bool canTeachTogether = false;
    bool canToggleDouble = false;
    QString holds;                 // what the slot holds, for the paste question
    std::optional<QString> badge;  // the class badge
    quint32 colour = 0;            // 0: the theme's colour for an unnamed subject
};
EntryCardFacts entryCardFacts(const WeekEntry& entry, const std::optional<DoubleBlock>& doubleBlock);

struct EntryMenuItem {
    std::optional<EntryAction> action{};  // none: the divider
    QString label{};
    QString icon{};
    bool enabled = true;
    bool checkable = false;
    bool checked = false;
    QString reason{};  // the line under the label of a blocked double period
    friend bool operator==(const EntryMenuItem&, const EntryMenuItem&) = default;
};

// The context menu of a card; `swapLabel` is the label of the other week type's swap when one was found.
QList<EntryMenuItem> entryMenu(const WeekEntry& entry, const std::optional<DoubleBlock>& doubleBlock,
                               const std::optional<WeekClip>& clip, const std::optional<QString>& swapLabel);
