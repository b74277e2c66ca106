#pragma once

#include <QString>

#include <tuple>

// Whose lesson content a material item or a link belongs to: a library lesson (isLesson; its rows carry the
// id in stunde_id) or a week entry (rows carry it in wochenplan_item_id). The key of the provider families
// of materials and links.
struct ContentOwner {
    QString id;
    bool isLesson = false;

    // The column of the child rows that names this owner.
    QString column() const { return isLesson ? QStringLiteral("stunde_id") : QStringLiteral("wochenplan_item_id"); }

    friend bool operator==(const ContentOwner&, const ContentOwner&) = default;
    friend bool operator<(const ContentOwner& a, const ContentOwner& b) {
        return std::tie(a.isLesson, a.id) < std::tie(b.isLesson, b.id);
    }
};
