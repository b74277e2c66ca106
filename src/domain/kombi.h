#pragma once

#include <QList>

#include <algorithm>
#include <functional>
#include <optional>

// Combined classes: several grade levels taught together. A slot holds one entry for the whole class
// (part nullopt) or, once split by grade level, parallel entries for single levels.

// The part an entry for `stufe` stands for: the level itself when the class has several and this is one
// of them; otherwise the whole class.
std::optional<int> partFor(const QList<int>& stufen, std::optional<int> stufe);

// Whether a new entry for `stufe` (nullopt: whole class) fits beside entries with the parts `taken`.
bool isFree(std::optional<int> stufe, const QList<std::optional<int>>& taken);

template <typename T>
struct KombiLane {
    std::optional<T> item;
    std::optional<int> stufe;
};

// Whole-class items first, each in its own lane; then, when any item has a level, one lane per item of
// every level (the class's and the items'), ascending, with an empty lane for a level without items.
template <typename T>
QList<KombiLane<T>> lanesOf(const QList<T>& items, const QList<int>& stufen,
                            const std::function<std::optional<int>(const T&)>& stufeOf) {
    QList<KombiLane<T>> lanes;
    QList<int> levels = stufen;
    bool anyLevel = false;
    for (const T& item : items) {
        const std::optional<int> s = stufeOf(item);
        if (s) {
            anyLevel = true;
            levels.append(*s);
        } else {
            lanes.append({item, std::nullopt});
        }
    }
    if (!anyLevel) return lanes;
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    for (int level : levels) {
        bool found = false;
        for (const T& item : items) {
            if (stufeOf(item) == level) {
                lanes.append({item, level});
                found = true;
            }
        }
        if (!found) lanes.append({std::nullopt, level});
    }
    return lanes;
}
