#pragma once

#include "platform/time/clock.h"

#include <QHash>
#include <QString>

#include <map>
#include <optional>
#include <vector>

namespace sql {
class Session;
}

// Where a subject came from when subjects still belonged to one class: the lowest grade level named in
// that class's title (none when it names none) and the class's school year ("2024/2025", or empty).
struct FachOrigin {
    std::optional<qint64> klassenstufe;
    QString schuljahr;
};

// What one merge soft-deleted, per table.
struct LibraryMergeReport {
    std::map<QString, int> retiredCounts;
};

// Turns the library of class-owned subjects into one keyed by grade level: every subject takes the grade
// level of its former class, subjects of one level and title fold into the newest one, and then, level by
// level down the tree, children of one title fold under their parent. Whatever pointed at a folded
// element follows it to the survivor; folded elements are soft-deleted.
//
// It opens no transaction: every statement runs on the session as it comes, inside the caller's
// transaction when there is one. Call run() and then retireOldClasses() on the same object, so that all
// their writes carry one time stamp (UTC, taken at the first write).
class LibraryMerge {
public:
    explicit LibraryMerge(sql::Session& session, Clock clock = {});

    // `origins`: subject id -> where it came from.
    LibraryMergeReport run(const std::map<QString, FachOrigin>& origins);
    // Soft-deletes the live classes of school years before the latest one.
    void retireOldClasses();

private:
    struct Level {
        QString table;
        QString parentColumn;
    };
    struct Node {
        QString id;
        QString title;
        QString updatedAt;  // the stored text, compared as text
        QString scope;
        QString year;
    };

    static std::vector<Level> levelsBelow(const Level& level);
    QString now();
    void readYears(const std::map<QString, FachOrigin>& origins);
    std::vector<Node> readNodes(const QString& sql, const std::vector<QString>& args = {});
    std::vector<std::vector<Node>> groups(const std::vector<Node>& nodes) const;
    void moveChildren(const Level& level, const QString& from, const QString& to);
    void mergeBelow(const Level& level, const QString& parentId);
    void dropLesson(const QString& from, const QString& to);
    void retire(const QString& table, const QString& id);

    sql::Session& s_;
    Clock clock_;
    std::optional<QString> now_;
    std::map<QString, int> retiredCounts_;
    QHash<QString, QString> yearById_;
};
