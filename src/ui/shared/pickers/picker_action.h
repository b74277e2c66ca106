#pragma once

// An offer of a lesson picker's caller: a suggestion, a chip of the slot bar, an entry of its menu
// "Weitere Aktionen", or (with onTitle) the title field. The picker closes with it and then runs it.

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

enum class PickerPlace { suggestion, slot, slotMore };

struct PickerAction {
    QString icon;   // a glyph of the Material icon font
    QString label;  // for the title action the field's hint; for a toggle chip the key of its local state
    std::function<QFuture<void>()> onSelected;
    PickerPlace place = PickerPlace::suggestion;
    std::optional<QString> detail{};
    std::optional<bool> selected{};
    std::optional<QString> disabledReason{};
    std::function<QFuture<void>(const QString&)> onTitle{};  // set: the title action
    std::function<void(bool)> onToggle{};                     // a chip with a selected state, run while open
    bool isTest = false;
};

// The caller's actions as the picker shows them, each in the given order: the title action is the first
// with onTitle (every further one is shown nowhere); the rest by place.
struct SortedPickerActions {
    std::optional<PickerAction> title;
    QList<PickerAction> suggestions;
    QList<PickerAction> slot;  // slot and slotMore
};
SortedPickerActions sortPickerActions(const QList<PickerAction>& actions);
