/*
 * Maps each kind to its stored key and back. The reverse lookup compares with key() itself, so
 * both directions use one spelling.
 */
#include "domain/material_art.h"

QString MaterialArt::key() const {
    switch (value_) {
    case erstellen: return QStringLiteral("erstellen");
    case kopieren: return QStringLiteral("kopieren");
    case besorgen: return QStringLiteral("besorgen");
    }
    return {};
}

const QList<MaterialArt>& MaterialArt::values() {
    static const QList<MaterialArt> all{erstellen, kopieren, besorgen};
    return all;
}

std::optional<MaterialArt> MaterialArt::byKey(const QString& key) {
    for (MaterialArt art : values()) {
        if (art.key() == key) return art;
    }
    // Matching is case-sensitive; an unknown key gives none.
    return std::nullopt;
}
