#pragma once

#include "data/services/database/app_database.h"
#include "domain/models/lesson_placement.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

// A live week entry with where it stands.
struct PlacedEntry {
    WochenplanItemRow entry;
    LessonPlacement placement;
    friend bool operator==(const PlacedEntry&, const PlacedEntry&) = default;
};

// Where week entries stand: the live entries joined with their live day and week, each with its
// LessonPlacement. One joined query answers for any number of entries or lessons. Made where needed over
// the database (no provider); the Session& forms run inside a caller's job.
class PlacementReader {
public:
    // A condition on wochenplan_items, its columns written as "i.<column>".
    struct Condition {
        QString sql{};
        sql::Args args{};
        bool matchesNothing = false;  // an IN over an empty list: answered without a query

        // i.<column> IN (the values).
        static Condition in(QStringView column, const QStringList& values);
    };

    explicit PlacementReader(AppDatabase& db) : db_(&db) {}

    // In the database's order; callers that need an order sort.
    QFuture<QList<PlacedEntry>> entries(Condition condition) const;
    // Lesson id -> its placements in result order; lessons without placement are absent.
    QFuture<QHash<QString, QList<LessonPlacement>>> forLessons(const QStringList& lessonIds) const;
    QFuture<std::optional<LessonPlacement>> forEntry(const QString& entryId) const;

    QList<PlacedEntry> entries(sql::Session& s, const Condition& condition) const;
    QHash<QString, QList<LessonPlacement>> forLessons(sql::Session& s, const QStringList& lessonIds) const;
    std::optional<LessonPlacement> forEntry(sql::Session& s, const QString& entryId) const;

private:
    AppDatabase* db_;
};
