#include "domain/bundesland.h"

namespace {

struct StateNames {
    const char* name;
    const char* label;
};

constexpr StateNames kNames[Bundesland::kCount] = {
    {"badenWuerttemberg", "Baden-Württemberg"},
    {"bayern", "Bayern"},
    {"berlin", "Berlin"},
    {"brandenburg", "Brandenburg"},
    {"bremen", "Bremen"},
    {"hamburg", "Hamburg"},
    {"hessen", "Hessen"},
    {"mecklenburgVorpommern", "Mecklenburg-Vorpommern"},
    {"niedersachsen", "Niedersachsen"},
    {"nordrheinWestfalen", "Nordrhein-Westfalen"},
    {"rheinlandPfalz", "Rheinland-Pfalz"},
    {"saarland", "Saarland"},
    {"sachsen", "Sachsen"},
    {"sachsenAnhalt", "Sachsen-Anhalt"},
    {"schleswigHolstein", "Schleswig-Holstein"},
    {"thueringen", "Thüringen"},
};

}  // namespace

QString Bundesland::label() const { return QString::fromUtf8(kNames[value_].label); }

QString Bundesland::name() const { return QString::fromLatin1(kNames[value_].name); }

const std::array<Bundesland, Bundesland::kCount>& Bundesland::values() {
    static const std::array<Bundesland, kCount> all = [] {
        std::array<Bundesland, kCount> a{};
        for (std::size_t i = 0; i < kCount; ++i) a[i] = Bundesland(Value(i));
        return a;
    }();
    return all;
}

Bundesland Bundesland::byName(const QString& label) {
    for (const Bundesland b : values()) {
        if (b.label() == label) return b;
    }
    return bayern;
}
