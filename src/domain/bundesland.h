#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <functional>

// The 16 German states, in the order the settings screen lists them.
// Converts implicitly to its `Value`, so it switches and compares like a plain enum.
class Bundesland {
public:
    enum Value {
        badenWuerttemberg,
        bayern,
        berlin,
        brandenburg,
        bremen,
        hamburg,
        hessen,
        mecklenburgVorpommern,
        niedersachsen,
        nordrheinWestfalen,
        rheinlandPfalz,
        saarland,
        sachsen,
        sachsenAnhalt,
        schleswigHolstein,
        thueringen,
    };
    static constexpr std::size_t kCount = 16;

    // Bayern, the settings' default state.
    constexpr Bundesland() = default;
    constexpr Bundesland(Value value) : value_(value) {}  // NOLINT(google-explicit-constructor)
    constexpr operator Value() const { return value_; }    // NOLINT(google-explicit-constructor)

    // The German name ("Baden-Württemberg"); the settings row stores it.
    QString label() const;
    // The enumeration name ("badenWuerttemberg"); the curriculum files are named by it.
    QString name() const;

    static const std::array<Bundesland, kCount>& values();
    // The first state whose label equals the text exactly; Bayern for anything else.
    static Bundesland byName(const QString& label);

private:
    Value value_ = bayern;
};

inline size_t qHash(Bundesland b, size_t seed = 0) noexcept { return seed ^ (size_t(b) * 0x9e3779b97f4a7c15ULL); }

template <>
struct std::hash<Bundesland> {
    size_t operator()(Bundesland b) const noexcept { return std::hash<int>{}(int(b)); }
};
