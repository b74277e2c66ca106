/*
 * Decides which part of a slot an entry takes and whether it fits there; a whole-class part
 * clashes with any other.
 */
#include "domain/kombi.h"

std::optional<int> partFor(const QList<int>& stufen, std::optional<int> stufe) {
    if (stufe && stufen.size() > 1 && stufen.contains(*stufe)) return stufe;
    return std::nullopt;
}

bool isFree(std::optional<int> stufe, const QList<std::optional<int>>& taken) {
    for (const std::optional<int>& part : taken) {
        if (!part || !stufe || *part == *stufe) return false;
    }
    return true;
}
