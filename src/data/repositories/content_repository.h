#pragma once

#include "data/repositories/change_counter.h"
#include "data/repositories/query_support.h"
#include "data/services/database/app_database.h"
#include "domain/models/lesson_placement.h"
#include "domain/models/planning_progress.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// ---- The content tree as the screens see it

// The levels of the library tree, top down. A Stunde hangs under an Einheit or directly under a Sequenz.
enum class ContentLevel { klasse, fach, lernbereich, sequenz, einheit, stunde };

// "sequenz"; its text form "ContentLevel.sequenz".
QString contentLevelName(ContentLevel level);
QString toString(ContentLevel level);
// The level's table ("sequenzen").
QString contentTable(ContentLevel level);
// The column naming the parent: fach_id, lernbereich_id, sequenz_id; a Stunde's einheit_id (sequenz_id when
// it hangs directly under a Sequenz); empty for klasse and fach, which hang under nothing by a column.
QString contentParentColumn(ContentLevel level);

// One node as the screens show it.
struct ContentNode {
    QString id{};
    QString title{};
    qint64 sortIndex = 0;
    // A class's school year, a subject's grade where a class of several grades lists it, a unit's content,
    // a lesson's plain content; otherwise empty.
    QString detail{};
    std::optional<qint64> color{};
    // A class's grade levels; a subject's grade level (none without one); empty below.
    QList<int> stufen{};

    friend bool operator==(const ContentNode&, const ContentNode&) = default;
};

// A node with its level: the entries of a Sequenz, of a path and of a reorder.
struct ContentEntry {
    ContentLevel level = ContentLevel::klasse;
    ContentNode node{};

    friend bool operator==(const ContentEntry&, const ContentEntry&) = default;
};

// The counts of a subject card: live Lernbereiche, and live lessons anywhere below the subject.
struct SubjectSummary {
    int lernbereiche = 0;
    int lessons = 0;

    friend bool operator==(const SubjectSummary&, const SubjectSummary&) = default;
};

// A library lesson's most relevant placement for a date and its material items (removed ones left out).
struct LessonStatus {
    std::optional<LessonPlacement> placement{};
    int done = 0;
    int total = 0;

    // Placed on a calendar day before the date's: a lesson placed today is not taught yet.
    bool taughtBy(const DateTime& date) const;

    friend bool operator==(const LessonStatus&, const LessonStatus&) = default;
};

// One learning area, sequence, unit or lesson for the library search.
struct LibraryItem {
    ContentEntry item{};
    ContentNode subject{};
    QList<ContentEntry> path{};  // from the Lernbereich down to the item's parent; empty for a Lernbereich
    QStringList searchTexts{};   // searched besides the title

    friend bool operator==(const LibraryItem&, const LibraryItem&) = default;
};

// Name suggestions for a new subject of a grade level: trimmed titles of the other grades, most used first,
// and the titles of the grade itself as stored.
struct SubjectNames {
    QStringList elsewhere{};
    QStringList here{};

    friend bool operator==(const SubjectNames&, const SubjectNames&) = default;
};

// The class and subject nodes at the head of a lesson picker's path.
struct PathHead {
    ContentNode fach{};
    ContentNode klasse{};

    friend bool operator==(const PathHead&, const PathHead&) = default;
};

// A paste the library refuses before writing anything; the message is German and meant for the teacher.
class ContentEditError : public repo::UserError {
public:
    enum class Kind { removed, wrongPlace };
    ContentEditError(Kind kind, const QString& message) : repo::UserError(message), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

// ---- The repository

// The one way the screens read and edit the content library: Klasse > Fach > Lernbereich > Sequenz >
// Einheit > Stunde. Stateless: every operation is one job on the database worker; a copy of the repository
// (the database and the clock) goes into the job. The Session& forms run inside a caller's job, so other
// repositories read the tree within their own job and transaction.
//
// Units and the lessons directly under a Sequenz share one sequence of sort indexes everywhere: in add,
// copy, move, reorder, the child counts and the library items. Removal is soft: the reads keep live rows
// only, and a removed node hides its subtree from the reads that walk down from a parent.
class ContentRepository {
public:
    ContentRepository(AppDatabase& db, Clock clock);

    // ---- Reading the tree

    // The live classes of that school year by sort index; no fallback.
    QFuture<QList<KlasseRow>> klassen(const QString& schuljahr) const;

    struct Under {
        std::optional<QString> parentId{};   // required below klasse
        std::optional<QString> schuljahr{};  // only for klasse: that year's classes, or all when none has it
    };
    // The live nodes of the level under the parent. fach: the subjects of the class's grade levels and those
    // without grade level (these first), by grade and sort index; stunde: the lessons of an Einheit only.
    // Fails before any statement when a level below klasse has no parent.
    QFuture<QList<ContentNode>> children(ContentLevel level, Under under) const;
    QFuture<QList<ContentNode>> children(ContentLevel level) const { return children(level, Under()); }
    // The Einheiten and direct Stunden of a Sequenz in their common order; on equal index the Einheit first.
    QFuture<QList<ContentEntry>> sequenzContents(const QString& sequenzId) const;
    // The live subjects of that grade level (without grade level for none), by sort index.
    QFuture<QList<ContentNode>> subjectsOf(std::optional<int> klassenstufe) const;
    // One summary per live subject of that grade level; five statements whatever the library's size.
    QFuture<QHash<QString, SubjectSummary>> subjectSummaries(std::optional<int> klassenstufe) const;
    // Every grade level of live subjects and live classes, ascending, once each.
    QFuture<QList<int>> stufen() const;
    // Node id -> number of its live direct children (nodes without children absent); one statement per
    // level, two for Sequenzen, none for an empty list.
    QFuture<QHash<QString, int>> childCounts(const QStringList& ids, ContentLevel level) const;
    // From the Lernbereich down to the node itself (empty for fach); none for klasse and stunde, or when a
    // row on the way is missing or removed.
    QFuture<std::optional<QList<ContentEntry>>> pathTo(const QString& id, ContentLevel level) const;

    // ---- School years, subject names, path heads

    // The school years of the live classes and the current one, newest first.
    QFuture<QStringList> schuljahre(const QString& current) const;
    // schuljahre now and after every write to klassen, one read at a time.
    std::unique_ptr<sql::LiveQuery<QStringList>> watchSchuljahre(const QString& current,
                                                                 std::function<void(const QStringList&)> onData,
                                                                 std::function<void(std::exception_ptr)> onError) const;
    QFuture<SubjectNames> subjectNames(std::optional<int> klassenstufe) const;
    // None when the subject or the class is missing or removed.
    QFuture<std::optional<PathHead>> pathToFach(const QString& fachId, const QString& klasseId) const;

    // ---- Progress and search items

    // One status per id asked; no statement for an empty list.
    QFuture<QHash<QString, LessonStatus>> lessonStatus(const QStringList& lessonIds, const DateTime& date) const;
    // The subject's lessons placed for that class in that school year (the entry being planned left out),
    // and the counts of every Lernbereich, Sequenz and Einheit that has lessons. Five statements (four for a
    // subject without lessons), whatever the subject's size.
    QFuture<PlanningProgress> planningProgress(const std::optional<QString>& forEntryId, const QString& fachId,
                                               const QString& klasseId, const QString& schuljahr) const;
    // Every Lernbereich, Sequenz, Einheit and Stunde below the subjects, depth first, each before its children;
    // four statements whatever the subjects' size.
    QFuture<QList<LibraryItem>> libraryItems(const QList<ContentNode>& subjects) const;

    // ---- Editing

    struct NewNode {
        std::optional<qint64> color{};               // subjects only; else colourForNewSubject
        std::optional<QString> parentId{};           // required below fach
        std::optional<ContentLevel> parentLevel{};   // a Stunde goes directly into a Sequenz when sequenz
        std::optional<QString> schuljahr{};          // classes only
        std::optional<int> stufe{};                  // subjects only
        QList<int> stufen{};                         // classes only
    };
    // Adds a node after its live siblings; returns its id. Fails before any statement when a level below fach
    // has no parent.
    QFuture<QString> add(ContentLevel level, const QString& title, NewNode node) const;
    // The colour of a same-titled subject of any grade (the first in the order of updated_at, then id), else
    // the first subject colour the grade does not use yet.
    QFuture<qint64> colourForNewSubject(const QString& title, std::optional<int> klassenstufe) const;
    // Copies the node with its live subtree, materials (unticked), links and notebook entries under the target
    // in one transaction with one stamp; the copy is live even when its source was removed meanwhile. Returns
    // the copy's id. Fails with ContentEditError when the target level cannot hold the node.
    QFuture<QString> copyNode(const QString& id, ContentLevel level, const QString& targetId,
                              ContentLevel targetLevel) const;
    // Puts the node under the target after its siblings (nothing happens under its own parent). Fails with
    // ContentEditError when the node was removed meanwhile or the target level cannot hold it.
    QFuture<void> moveNode(const QString& id, ContentLevel level, const QString& targetId,
                           ContentLevel targetLevel) const;
    // The complete new order of one parent's children: sort indexes 0, 1, 2, ... in one transaction.
    QFuture<void> reorderEntries(QList<ContentEntry> entries) const;

    struct Write {
        sql::Value<std::optional<qint64>> color{};  // absent: unchanged; present null: cleared
        bool deleted = false;
        std::optional<qint64> sortIndex{};
        std::optional<QString> title{};
    };
    // One update of the node's row, removed or not: updated_at always, deleted_at with the same instant.
    QFuture<void> _write(const QString& id, ContentLevel level, Write write) const;
    QFuture<void> rename(const QString& id, ContentLevel level, const QString& title) const;
    QFuture<void> setStufen(const QString& klasseId, const QList<int>& stufen) const;
    // Marks the node's own row removed; its descendants are not touched.
    QFuture<void> remove(const QString& id, ContentLevel level) const;
    QFuture<void> setColor(std::optional<qint64> color, const QString& id, ContentLevel level) const;

    // ---- Inside a job

    QList<KlasseRow> klassen(sql::Session& s, const QString& schuljahr) const;
    QList<ContentNode> children(sql::Session& s, ContentLevel level, const Under& under) const;
    QList<ContentEntry> sequenzContents(sql::Session& s, const QString& sequenzId) const;
    QList<ContentNode> subjectsOf(sql::Session& s, std::optional<int> klassenstufe) const;
    QHash<QString, SubjectSummary> subjectSummaries(sql::Session& s, std::optional<int> klassenstufe) const;
    QList<int> stufen(sql::Session& s) const;
    QHash<QString, int> childCounts(sql::Session& s, const QStringList& ids, ContentLevel level) const;
    std::optional<QList<ContentEntry>> pathTo(sql::Session& s, const QString& id, ContentLevel level) const;
    QStringList schuljahre(sql::Session& s, const QString& current) const;
    SubjectNames subjectNames(sql::Session& s, std::optional<int> klassenstufe) const;
    std::optional<PathHead> pathToFach(sql::Session& s, const QString& fachId, const QString& klasseId) const;
    QHash<QString, LessonStatus> lessonStatus(sql::Session& s, const QStringList& lessonIds, const DateTime& date) const;
    PlanningProgress planningProgress(sql::Session& s, const std::optional<QString>& forEntryId, const QString& fachId,
                                      const QString& klasseId, const QString& schuljahr) const;
    QList<LibraryItem> libraryItems(sql::Session& s, const QList<ContentNode>& subjects) const;
    QString add(sql::Session& s, ContentLevel level, const QString& title, const NewNode& node) const;
    qint64 colourForNewSubject(sql::Session& s, const QString& title, std::optional<int> klassenstufe) const;
    QString copyNode(sql::Session& s, const QString& id, ContentLevel level, const QString& targetId,
                     ContentLevel targetLevel) const;
    void moveNode(sql::Session& s, const QString& id, ContentLevel level, const QString& targetId,
                  ContentLevel targetLevel) const;
    void reorderEntries(sql::Session& s, const QList<ContentEntry>& entries) const;
    void _write(sql::Session& s, const QString& id, ContentLevel level, const Write& write) const;
    void setStufen(sql::Session& s, const QString& klasseId, const QList<int>& stufen) const;

private:
    struct CopyPlace {
        bool inSequenz = false;              // a Stunde goes directly into the Sequenz
        std::optional<qint64> sortIndex{};   // none: the source's
        QString titleSuffix{};
    };

    // The largest sort index among the live siblings plus 1, or 0. The siblings of an Einheit, and of a
    // Stunde directly in a Sequenz, are the Sequenz's Einheiten and direct Stunden together; classes are
    // numbered across all school years.
    qint64 _nextSortIndex(sql::Session& s, ContentLevel level, const QString& parentId, bool inSequenz) const;
    // Subjects are numbered within their grade level (no grade level counting as a level of its own).
    qint64 _nextSubjectIndex(sql::Session& s, std::optional<int> klassenstufe) const;
    // Copies one node and its live subtree under the new parent; every row gets the stamp. Returns the new id.
    QString _copy(sql::Session& s, const QString& id, ContentLevel level, const DateTime& stamp,
                  const QString& newParentId, const CopyPlace& place) const;
    // The node's current parent id, removed or not; none for klasse, fach or a missing row.
    std::optional<QString> _parentOf(sql::Session& s, ContentLevel level, const QString& id) const;

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<ContentRepository>> contentRepositoryProvider;
// A new value 300 ms after the last of a burst of writes to the library and week tables (see
// ContentChanges); the library screens reload when it changes. No value before the first write.
extern const state::Provider<AsyncValue<int>> contentChangesProvider;
// The timers of contentChangesProvider: 300 ms Qt timers; tests put a timer they drive in its place.
extern const state::Provider<DebounceTimerFactory> contentChangesTimerProvider;
// The known school years, newest first, for the whole run; the current school year is the one of the day
// the provider is first read, so it is listed even before any class exists.
extern const state::Provider<AsyncValue<QStringList>> schoolYearsProvider;
