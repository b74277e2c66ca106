/*
 * Holds the fixed catalogue of stickers as one constant table and answers the sticker accessors
 * from it. A sticker is just an index: its enum value picks the row that supplies key, label,
 * category, aspect and format, and the asset path is assembled from two of these. Lookup by key
 * runs the other way, walking the list of stickers until a key matches. Category headings and file
 * extensions come from the small wrapper types.
 */
#include "domain/models/app_sticker.h"

namespace {

// Plain pointers to literals keep a row usable in a constexpr table; the QStrings are built when
// an accessor is called.
struct Entry {
    const char* key;
    const char16_t* label;
    StickerCategory::Value category;
    double aspect;
    StickerFormat::Value format;
};

using C = StickerCategory;
using F = StickerFormat;
// A tape strip is 50 units wide for 11 high, a ratio of about 4.55.
constexpr double kTape = 50.0 / 11.0;

// Rows must stand in the order of AppSticker::Value, because the accessors index with the enum
// value. Two swapped rows would still compile but give each sticker the other's data. The key may
// differ from the enumerator: tapeDots is "tape_dots" and great is "super".
constexpr Entry kEntries[] = {
    {"party", u"Feier", C::celebrations, 1.0, F::svg},
    {"cake", u"Geburtstag", C::celebrations, 1.0, F::svg},
    {"art", u"Kunst", C::subjects, 1.0, F::svg},
    {"music", u"Musik", C::subjects, 1.0, F::svg},
    {"sports", u"Sport", C::subjects, 1.0, F::svg},
    {"reading", u"Lesen", C::school, 1.0, F::svg},
    {"writing", u"Schreiben", C::school, 1.0, F::svg},
    {"experiment", u"Versuch", C::subjects, 1.0, F::svg},
    {"nature", u"Natur", C::subjects, 1.0, F::svg},
    {"weather", u"Wetter", C::subjects, 1.0, F::svg},
    {"excursion", u"Ausflug", C::subjects, 1.0, F::svg},
    {"meeting", u"Besprechung", C::school, 1.0, F::svg},
    {"reminder", u"Erinnerung", C::school, 1.0, F::svg},
    {"important", u"Wichtig", C::school, 1.0, F::svg},
    {"done", u"Erledigt", C::school, 1.0, F::svg},
    {"heart", u"Herz", C::celebrations, 1.0, F::svg},
    {"star", u"Stern", C::celebrations, 1.0, F::svg},
    {"coffee", u"Pause", C::school, 1.0, F::svg},
    {"pumpkin", u"Kürbis", C::halloween, 1.0, F::svg},
    {"ghost", u"Gespenst", C::halloween, 1.0, F::svg},
    {"bat", u"Fledermaus", C::halloween, 1.0, F::svg},
    {"spider", u"Spinne", C::halloween, 1.0, F::svg},
    {"candy", u"Süßigkeiten", C::halloween, 1.0, F::svg},
    {"witch", u"Hexenhut", C::halloween, 1.0, F::svg},
    {"ferien", u"Ferien", C::lettering, 2.0, F::svg},
    {"heute", u"Heute", C::lettering, 2.0, F::svg},
    {"konferenz", u"Konferenz", C::lettering, 2.75, F::svg},
    {"yay", u"Yay", C::lettering, 1.5, F::svg},
    {"frei", u"Frei", C::lettering, 1.0, F::svg},
    {"wichtig", u"Wichtig", C::lettering, 1.0, F::svg},
    {"todo", u"To-do", C::lettering, 1.75, F::svg},
    {"super", u"Super", C::lettering, 1.375, F::svg},
    {"exam", u"Probe", C::school, 1.0, F::svg},
    {"letter", u"Brief", C::school, 1.0, F::svg},
    {"calculator", u"Rechnen", C::school, 1.0, F::svg},
    {"books", u"Bücher", C::school, 1.0, F::svg},
    {"laptop", u"Laptop", C::school, 1.0, F::svg},
    {"tape_dots", u"Washi-Tape Punkte", C::decoration, kTape, F::svg},
    {"tape_gingham", u"Washi-Tape Karo", C::decoration, kTape, F::svg},
    {"tape_chevron", u"Washi-Tape Zickzack", C::decoration, kTape, F::svg},
    {"tape_triangles", u"Washi-Tape Dreiecke", C::decoration, kTape, F::svg},
    {"lichterkette", u"Lichterkette", C::decoration, 6.57, F::png},
    {"wimpelkette", u"Wimpelkette", C::decoration, 3.56, F::png},
};

// Catches a row or enumerator added on one side only; it can't notice a wrong order.
static_assert(std::size(kEntries) == AppSticker::kCount);

}  // namespace

QString StickerCategory::label() const {
    switch (value_) {
    case lettering: return QStringLiteral("Beschriftung");
    case school: return QStringLiteral("Schulalltag");
    case subjects: return QStringLiteral("Fächer & Draußen");
    case celebrations: return QStringLiteral("Feiern & Gefühle");
    case halloween: return QStringLiteral("Halloween");
    case decoration: return QStringLiteral("Washi & Girlanden");
    }
    // Reached only when the wrapper holds a number outside the enum.
    return {};
}

const QList<StickerCategory>& StickerCategory::values() {
    static const QList<StickerCategory> all{lettering, school, subjects, celebrations, halloween, decoration};
    return all;
}

QString StickerFormat::extension() const {
    return value_ == svg ? QStringLiteral("svg") : QStringLiteral("png");
}

QString AppSticker::key() const { return QString::fromLatin1(kEntries[value_].key); }

// Labels are UTF-16 literals because they contain umlauts, while the keys are plain ASCII and go
// through Latin-1.
QString AppSticker::label() const { return QString::fromUtf16(kEntries[value_].label); }

StickerCategory AppSticker::category() const { return kEntries[value_].category; }

double AppSticker::aspect() const { return kEntries[value_].aspect; }

StickerFormat AppSticker::format() const { return kEntries[value_].format; }

QString AppSticker::asset() const {
    // For lichterkette, a png row, this yields "assets/stickers/lichterkette.png".
    return QStringLiteral("assets/stickers/") + key() + QLatin1Char('.') + format().extension();
}

const QList<AppSticker>& AppSticker::values() {
    // Built once on first use, in enum order, so reordering the enum also reorders this list.
    static const QList<AppSticker> all = [] {
        QList<AppSticker> list;
        for (int i = 0; i < kCount; ++i) list.append(AppSticker(Value(i)));
        return list;
    }();
    return all;
}

std::optional<AppSticker> AppSticker::byKey(const QString& key) {
    for (AppSticker s : values()) {
        // Compares stored keys, not enumerator names: "super" finds great, while "great" finds
        // nothing.
        if (s.key() == key) return s;
    }
    return std::nullopt;
}
