/*
 * Keeps the fixed colour table and answers lookups from it. The enum value is the row index, so
 * name, label and ARGB are direct reads, while the way back from an ARGB value is a search through
 * all colours.
 */
#include "domain/subject_palette.h"

namespace {

struct Entry {
    const char* name;
    const char16_t* label;
    quint32 argb;
};

// Rows must stand in the order of SubjectColor::Value. Changing an ARGB value also means byArgb no
// longer finds the colour for subjects stored with the old one.
constexpr Entry kEntries[] = {
    {"blau", u"Blau", 0xFF4F7FD4},         {"himmelblau", u"Himmelblau", 0xFF3FA7C4},
    {"tuerkis", u"Türkis", 0xFF2FA394},    {"gruen", u"Grün", 0xFF5A9E52},
    {"olive", u"Olive", 0xFF8A9A3D},       {"gelb", u"Gelb", 0xFFCCA02E},
    {"orange", u"Orange", 0xFFD9822B},     {"rostrot", u"Rostrot", 0xFFC96342},
    {"rot", u"Rot", 0xFFCB4F4F},           {"himbeer", u"Himbeer", 0xFFC2497A},
    {"violett", u"Violett", 0xFF9A5BC0},   {"lavendel", u"Lavendel", 0xFF7A70CC},
    {"braun", u"Braun", 0xFF8D6A4F},       {"sand", u"Sand", 0xFFB39366},
    {"grau", u"Grau", 0xFF77808A},         {"anthrazit", u"Anthrazit", 0xFF4D5560},
};

// Catches a missing or surplus row, but not two rows that changed places.
static_assert(std::size(kEntries) == SubjectColor::anthrazit + 1);

}  // namespace

QString SubjectColor::name() const { return QString::fromLatin1(kEntries[value_].name); }

QString SubjectColor::label() const { return QString::fromUtf16(kEntries[value_].label); }

quint32 SubjectColor::argb() const { return kEntries[value_].argb; }

const QList<SubjectColor>& SubjectColor::values() {
    static const QList<SubjectColor> all = [] {
        QList<SubjectColor> list;
        // Relies on the values running from 0 without gaps and on anthrazit being the last.
        for (int i = 0; i <= anthrazit; ++i) list.append(SubjectColor(Value(i)));
        return list;
    }();
    return all;
}

std::optional<SubjectColor> SubjectColor::byArgb(quint32 argb) {
    for (SubjectColor c : values()) {
        if (c.argb() == argb) return c;
    }
    return std::nullopt;
}
