/*
 * Decides what a lesson card shows and how tall its week-plan row is. The switches come from the
 * settings row or are changed on a copy, and the row height then grows only for a shown field that
 * some entry fills.
 */
#include "domain/week_card_fields.h"

#include <algorithm>

namespace {

constexpr double kBaseHeight = 94;
constexpr double kTextLine = 34;
constexpr double kMaterialLine = 18;

}  // namespace

WeekCardFields WeekCardFields::copyWith(const Changes& changes) const {
    WeekCardFields copy = *this;
    changes.content.applyTo(copy.content);
    changes.homework.applyTo(copy.homework);
    changes.material.applyTo(copy.material);
    changes.differentiation.applyTo(copy.differentiation);
    changes.observation.applyTo(copy.observation);
    return copy;
}

WeekCardFields WeekCardFields::of(const EinstellungenRow& settings) {
    // Filled by position, so the order must follow the member declarations; since all five members
    // are bool, a swap would still compile.
    return {settings.wocheZeigeInhalt, settings.wocheZeigeHausaufgabe, settings.wocheZeigeMaterial,
            settings.wocheZeigeDifferenzierung, settings.wocheZeigeSchuelerbeobachtung};
}

double WeekCardFields::periodHeightFor(const QList<WeekEntry>& entries) const {
    const auto any = [&](auto filled) { return std::any_of(entries.begin(), entries.end(), filled); };
    // Homework and material, both shown and filled, give 94 + 34 + 18 = 146.
    double height = kBaseHeight;
    if (homework && any([](const WeekEntry& e) { return !e.homework().isEmpty(); })) height += kTextLine;
    if (material && any([](const WeekEntry& e) { return !e.material.isEmpty(); })) height += kMaterialLine;
    if (differentiation && any([](const WeekEntry& e) { return !e.differentiation().isEmpty(); })) height += kTextLine;
    if (observation && any([](const WeekEntry& e) { return !e.observation().isEmpty(); })) height += kTextLine;
    return height;
}
