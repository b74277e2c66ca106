#pragma once

#include <QList>
#include <QString>

#include <optional>

// What still has to be done about a teaching material; an item without a kind only has to be packed.
class MaterialArt {
public:
    enum Value { erstellen, kopieren, besorgen };

    constexpr MaterialArt(Value value) : value_(value) {}

    Value value() const { return value_; }
    // The stored key, equal to the name.
    QString key() const;

    static const QList<MaterialArt>& values();
    static std::optional<MaterialArt> byKey(const QString& key);

    friend bool operator==(MaterialArt a, MaterialArt b) { return a.value_ == b.value_; }

private:
    Value value_;
};
