/*
 * Declares small value types for the sticker catalogue: a category, a file format and the sticker
 * itself, each wrapping one enum value. They are cheap to copy and compare, and carry methods that
 * a bare enum can't have. A sticker stores no data beyond its value; its properties are looked up
 * from that value, which makes the enumerator order significant.
 */
#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <optional>

class StickerCategory {
public:
    enum Value { lettering, school, subjects, celebrations, halloween, decoration };

    // Left implicit so that a bare enumerator can stand where a category is expected, as in the
    // catalogue rows and the lists of values.
    constexpr StickerCategory(Value value) : value_(value) {}

    Value value() const { return value_; }
    QString label() const;  // German heading of the picker section

    static const QList<StickerCategory>& values();

    friend bool operator==(StickerCategory a, StickerCategory b) { return a.value_ == b.value_; }

private:
    Value value_;
};

class StickerFormat {
public:
    enum Value { svg, png };

    constexpr StickerFormat(Value value) : value_(value) {}

    Value value() const { return value_; }
    QString extension() const;
    bool isVector() const { return value_ == svg; }

    friend bool operator==(StickerFormat a, StickerFormat b) { return a.value_ == b.value_; }

private:
    Value value_;
};

// The 43 built-in stickers; the key is stored in a week's sticker rows and names the asset file.
class AppSticker {
public:
    // Each enumerator is the index of its catalogue row, so insert, move or remove both together.
    enum Value {
        party, cake, art, music, sports, reading, writing, experiment, nature, weather, excursion,
        meeting, reminder, important, done, heart, star, coffee,
        pumpkin, ghost, bat, spider, candy, witch,
        ferien, heute, konferenz, yay, frei, wichtig, todo, great,
        exam, letter, calculator, books, laptop,
        tapeDots, tapeGingham, tapeChevron, tapeTriangles, lichterkette, wimpelkette,
    };
    // Relies on wimpelkette being the last enumerator and on numbering from 0 without gaps; a
    // sticker appended after it must take its place here.
    static constexpr int kCount = wimpelkette + 1;

    constexpr AppSticker(Value value) : value_(value) {}

    Value value() const { return value_; }
    QString key() const;
    QString label() const;  // German, also the picture's accessible name
    StickerCategory category() const;
    double aspect() const;  // width / height
    StickerFormat format() const;
    // "assets/stickers/" + key + "." + extension
    QString asset() const;

    // All stickers in picker order.
    static const QList<AppSticker>& values();
    static std::optional<AppSticker> byKey(const QString& key);

    friend bool operator==(AppSticker a, AppSticker b) { return a.value_ == b.value_; }
    // Hashes the same number that operator== compares, as QHash requires of its keys.
    friend size_t qHash(AppSticker s, size_t seed = 0) { return ::qHash(int(s.value_), seed); }

private:
    Value value_;
};
