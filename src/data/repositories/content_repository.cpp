/*
 * Reads and edits a tree of teaching content that is stored in six tables, one per level. The
 * methods taking a Session hold the logic and call each other within one job; the overloads
 * without one queue such a call on the database and return a future. Removing a node sets
 * deleted_at, so reads filter on it and walk down from live parents. Klasse and Fach are joined
 * through grade levels, not through a parent column, and a Stunde hangs under an Einheit or
 * directly under a Sequenz, which many queries treat separately. The providers at the end hand out
 * the repository, a debounced change count and the live list of school years.
 */
#include "data/repositories/content_repository.h"
#include "data/repositories/content_changes.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/placement_reader.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"
#include "domain/klassenstufe.h"
#include "domain/school_year.h"
#include "domain/subject_palette.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <tuple>
#include <type_traits>

using namespace Qt::StringLiterals;
using sql::Session;

// ---- Levels and values

namespace {

// Per level, top down: its name, its table and the column naming its parent.
struct LevelNames {
    // An empty parentColumn means that the rows of that level carry no parent id.
    QStringView name, table, parentColumn;
};
// Indexed by the numeric value of ContentLevel, so the entries must stay in the order of the enum.
// The Stunde entry names only einheit_id; the second possible parent, sequenz_id, is handled
// wherever lessons are read or written.
constexpr LevelNames kLevels[] = {
    {u"klasse", u"klassen", u""},
    {u"fach", u"faecher", u""},
    {u"lernbereich", u"lernbereiche", u"fach_id"},
    {u"sequenz", u"sequenzen", u"lernbereich_id"},
    {u"einheit", u"einheiten", u"sequenz_id"},
    {u"stunde", u"stunden", u"einheit_id"},
};

// There is no range check: the level has to be one of the six values.
const LevelNames& namesOf(ContentLevel level) { return kLevels[int(level)]; }

}  // namespace

QString contentLevelName(ContentLevel level) { return namesOf(level).name.toString(); }

QString toString(ContentLevel level) { return u"ContentLevel."_s + contentLevelName(level); }

QString contentTable(ContentLevel level) { return namesOf(level).table.toString(); }

// Empty for Klasse and Fach, so a condition must not be built from it there. For Stunde it finds
// only the lessons of an Einheit, not those directly under a Sequenz.
QString contentParentColumn(ContentLevel level) { return namesOf(level).parentColumn.toString(); }

bool LessonStatus::taughtBy(const DateTime& date) const {
    // Days are compared, not times: a lesson placed today at 8:00 is not yet taught when asked for
    // today at 18:00, but is when asked for tomorrow at 0:00. Without a placement the answer is
    // false.
    return placement && localDayOf(placement->date) < localDayOf(date);
}

namespace {

// A node row with what the reads above it need: its parent, and for a Stunde whether it hangs directly
// under a Sequenz.
struct NodeRow {
    ContentNode node;
    // Empty where the select list gives NULL, as it does for Klasse and Fach.
    QString parentId;
    bool inSequenz = false;
    // Filled for lessons only, in the order content, homework, differentiation, terms. The first
    // is the same text as node.detail.
    QStringList searchTexts{};  // a lesson's further texts, when asked for
    qint64 rowNo = 0;           // the rowid: the order of rows with equal sort index
};

// The parent id of a node row: its parent column; a Stunde's unit, else its Sequenz.
QString parentExpression(ContentLevel level) {
    switch (level) {
    // A literal NULL keeps the parent_id column in the select list, so that the positions after it
    // are the same on each level.
    case ContentLevel::klasse:
    case ContentLevel::fach: return u"NULL"_s;
    // Adding, copying and moving a lesson fill one of the two columns and leave the other null, so
    // ifnull finds the one parent there is.
    case ContentLevel::stunde: return u"ifnull(einheit_id, sequenz_id)"_s;
    case ContentLevel::lernbereich:
    case ContentLevel::sequenz:
    case ContentLevel::einheit: break;
    }
    return contentParentColumn(level);
}

// The select list of a node: what its detail and grade levels are made of, per level. Rich-text deltas stay
// in the database: the tree never needs them.
QString nodeSelect(ContentLevel level, bool withSearchTexts = false) {
    // The defaults stand in on levels that lack the value. They keep the number and order of the
    // columns fixed, which nodeRows needs because it reads by position.
    QString detail = u"''"_s, stufen = u"''"_s, inSequenz = u"0"_s, more;
    switch (level) {
    case ContentLevel::klasse:
        detail = u"ifnull(schuljahr, '')"_s;
        stufen = u"stufen"_s;
        break;
    case ContentLevel::fach: stufen = u"ifnull(CAST(klassenstufe AS TEXT), '')"_s; break;
    case ContentLevel::lernbereich:
    case ContentLevel::sequenz: break;
    case ContentLevel::einheit: detail = u"inhalt"_s; break;
    case ContentLevel::stunde:
        detail = u"inhalt_text"_s;
        inSequenz = u"einheit_id IS NULL"_s;
        // These columns go to the end of the list, so the positions before them do not shift. The
        // text brings its own leading comma because the format string has none before it.
        if (withSearchTexts) more = u", hausaufgabe_text, differenzierung_text, fachbegriffe"_s;
        break;
    }
    // All parts are passed in a single arg call, so a percent sign inside an inserted part is not
    // taken for another placeholder. The text ends in a blank so that a WHERE can be appended
    // directly.
    return u"SELECT id, title, sort_index, color, %1 AS detail, %2 AS stufen, %3 AS parent_id, %4 AS in_sequenz, rowid AS row_no%5"
           u" FROM %6 "_s.arg(detail, stufen, parentExpression(level), inSequenz, more, contentTable(level));
}

// Nodes of the level; `tail` is the WHERE and ORDER BY part. Columns are read by their place in the select
// list above: a library of thousands of lessons is read in one go.
std::vector<NodeRow> nodeRows(Session& s, ContentLevel level, const QString& tail, const sql::Args& args = {},
                              bool withSearchTexts = false) {
    // The order must match the select list of nodeSelect and the names below. The last three
    // positions exist only when lessons are read with search texts; reading them in another case
    // would go past the end of the row.
    enum Column { id, title, sortIndex, color, detail, stufen, parentId, inSequenz, rowNo, homework, differentiation, terms };
    static constexpr QStringView names[] = {u"id", u"title", u"sort_index", u"color", u"detail", u"stufen", u"parent_id",
                                            u"in_sequenz", u"row_no", u"hausaufgabe_text", u"differenzierung_text", u"fachbegriffe"};
    return s.select(nodeSelect(level, withSearchTexts) + tail, args, [&](const sql::ResultRow& r) {
        const auto text = [&](int column) { return sql::convert::toText(r.at(column), {}, names[column]); };
        const auto integer = [&](int column) { return sql::convert::toInteger(r.at(column), {}, names[column]); };
        // A null colour stays apart from a stored number: the node then has no colour at all
        // instead of the value 0.
        const sql::SqlValue colour = r.at(color);
        const sql::SqlValue parent = r.at(parentId);
        NodeRow row{.node = {.id = text(id),
                             .title = text(title),
                             .sortIndex = integer(sortIndex),
                             .detail = text(detail),
                             .color = colour.isNull() ? std::nullopt : std::optional(colour.integer()),
                             // Below the subject there are no grade levels to read.
                             .stufen = level <= ContentLevel::fach ? readStufen(text(stufen)) : QList<int>()},
                    .parentId = parent.isNull() ? QString() : parent.text(),
                    .inSequenz = integer(inSequenz) != 0,
                    .rowNo = integer(rowNo)};
        // Both conditions are needed: on the other levels the three extra columns are not selected
        // even when search texts are asked for.
        if (withSearchTexts && level == ContentLevel::stunde)
            row.searchTexts = {row.node.detail, text(homework), text(differentiation), text(terms)};
        return row;
    });
}

// Keeps the order of the rows, but drops the parent, the search texts and the row number.
QList<ContentNode> nodesOf(const std::vector<NodeRow>& rows) {
    QList<ContentNode> out;
    out.reserve(qsizetype(rows.size()));
    for (const auto& row : rows) out.append(row.node);
    return out;
}

// The rowid settles equal sort indexes, so repeated reads give the same order. libraryItems sorts
// by the same pair in memory; a change here has to be made there too. The leading blank separates
// it from the condition before it.
const QString kLiveBySortIndex = u" ORDER BY sort_index, rowid"_s;

// The condition of a read below many parents: live rows whose parent is among the ids; for stunde the
// parents are Einheiten, and `sequenzen` names the Sequenzen whose direct lessons count too.
QString liveUnder(ContentLevel level) {
    // The parentheses matter: AND binds tighter than OR, so without them removed lessons would
    // come in through the Sequenz half. The unary plus keeps SQLite from using an index on these
    // two columns for the term. The condition has two placeholders, which underArgs fills.
    if (level == ContentLevel::stunde)
        return u"WHERE deleted_at IS NULL AND ("_s + repo::inList(u"+einheit_id") + u" OR "_s + repo::inList(u"+sequenz_id") + u')';
    return u"WHERE deleted_at IS NULL AND "_s + repo::inList(contentParentColumn(level));
}

// The arguments follow the placeholders of liveUnder: Einheiten first, then Sequenzen. On the
// other levels `sequenzen` is ignored, as their condition has a single placeholder.
sql::Args underArgs(ContentLevel level, const QStringList& parents, const QStringList& sequenzen) {
    if (level == ContentLevel::stunde) return {repo::listArg(parents), repo::listArg(sequenzen)};
    return {repo::listArg(parents)};
}

// The live nodes below the parents, in no particular order.
std::vector<NodeRow> liveNodesUnder(Session& s, ContentLevel level, const QStringList& parents,
                                    const QStringList& sequenzen = {}, bool withSearchTexts = false) {
    return nodeRows(s, level, liveUnder(level), underArgs(level, parents, sequenzen), withSearchTexts);
}

// Where a node hangs, without its content: what the counts need.
struct Link {
    QString id;
    QString parentId;
    bool inSequenz = false;
};

// Uses the same condition and arguments as liveNodesUnder, so both find the same nodes; only the
// columns differ. The three are read by position. It suits the levels from Lernbereich down, as
// Klasse and Fach have no parent column to test.
std::vector<Link> liveLinksUnder(Session& s, ContentLevel level, const QStringList& parents, const QStringList& sequenzen = {}) {
    return s.select(u"SELECT id, %1 AS parent_id, %2 AS in_sequenz FROM %3 "_s.arg(
                        parentExpression(level), level == ContentLevel::stunde ? u"einheit_id IS NULL"_s : u"0"_s,
                        contentTable(level)) +
                        liveUnder(level),
                    underArgs(level, parents, sequenzen), [](const sql::ResultRow& r) {
                        return Link{r.at(0).takeText(), r.at(1).takeText(), r.at(2).integer() != 0};
                    });
}

// Takes rows of either kind: a Link has the id itself, a NodeRow has it in its node. The choice is
// made at compile time, because the other branch would not compile for the type at hand.
template <class Rows>
QStringList idsOf(const Rows& rows) {
    QStringList ids;
    ids.reserve(qsizetype(rows.size()));
    for (const auto& row : rows) {
        if constexpr (std::is_same_v<std::decay_t<decltype(row)>, Link>)
            ids << row.id;
        else
            ids << row.node.id;
    }
    return ids;
}

// A grade-level list as one bound JSON array of numbers.
QString intListArg(const QList<int>& values) {
    // Grades 5 and 6 become [5,6]. An empty list becomes [], for which json_each yields no rows,
    // so an IN over it matches nothing.
    QStringList parts;
    for (int v : values) parts << QString::number(v);
    return u'[' + parts.join(u',') + u']';
}

// Grade levels as stored and as asked; none equals none.
bool sameGrade(const std::optional<qint64>& stored, std::optional<int> asked) {
    // Behaves like IS in SQL: none and none are equal, 5 and none are not, 5 and 5 are.
    if (!stored || !asked) return !stored && !asked;
    return *stored == *asked;
}

repo::ArgumentError missingParent(ContentLevel level) {
    return {u"parentId"_s, u"Ohne übergeordneten Knoten gibt es auf dieser Ebene nichts zu lesen oder anzulegen"_s,
            toString(level)};
}

// Where a node may be put: Lernbereich under Fach, Sequenz under Lernbereich, Einheit under Sequenz,
// Stunde under Einheit or Sequenz.
bool canHold(ContentLevel parent, ContentLevel child) {
    // Klasse and Fach fit under nothing, so neither can be pasted anywhere. Each allowed parent
    // lies above its child, which also rules out putting a node into its own subtree.
    switch (child) {
    case ContentLevel::lernbereich: return parent == ContentLevel::fach;
    case ContentLevel::sequenz: return parent == ContentLevel::lernbereich;
    case ContentLevel::einheit: return parent == ContentLevel::sequenz;
    case ContentLevel::stunde: return parent == ContentLevel::einheit || parent == ContentLevel::sequenz;
    case ContentLevel::klasse:
    case ContentLevel::fach: return false;
    }
    return false;
}

// Called before the transaction opens, so a wrong target is refused without a read or a write.
void checkPlace(ContentLevel level, ContentLevel targetLevel) {
    if (!canHold(targetLevel, level))
        throw ContentEditError(ContentEditError::Kind::wrongPlace, u"Hier kann das nicht eingefügt werden."_s);
}

// Runs f with the table object of the level (all six share the content element columns).
template <class F>
decltype(auto) withTable(const AppDatabase& db, ContentLevel level, F&& f) {
    // Each table object has its own type, so f has to be generic and must return the same type for
    // all six. Stunde is served after the switch, which gives the function a return on each path.
    switch (level) {
    case ContentLevel::klasse: return f(db.klassen());
    case ContentLevel::fach: return f(db.faecher());
    case ContentLevel::lernbereich: return f(db.lernbereiche());
    case ContentLevel::sequenz: return f(db.sequenzen());
    case ContentLevel::einheit: return f(db.einheiten());
    case ContentLevel::stunde: break;
    }
    return f(db.stunden());
}

// Turns a Write into the companion type of one table. Only the fields the Write carries are
// assigned, while updatedAt is set in each case, so even an empty Write renews the stamp.
template <class Companion>
Companion writeOf(const ContentRepository::Write& w, const DateTime& now) {
    Companion c;
    c.updatedAt = now;
    // The flag only sets the mark. When it is false, deletedAt is left alone and not cleared, so a
    // Write cannot bring a removed node back.
    if (w.deleted) c.deletedAt = std::optional(now);
    if (w.title) c.title = *w.title;
    if (w.sortIndex) c.sortIndex = *w.sortIndex;
    // Asks for present() and not for a value, because none is a meaningful colour here: it clears
    // the stored one, whereas an absent field leaves it as it is.
    if (w.color.present()) c.color = w.color.value();
    return c;
}

// The one row with that id, removed or not; fails when there is none.
template <class Table>
typename Table::RowType sourceRow(Session& s, const Table& table, const QString& id) {
    return repo::single(s.selectRows(table, u"WHERE id = ?"_s, {id}));
}

}  // namespace

// The database is held by plain pointer and not owned. It has to outlive the repository and also
// the copies of it that the queued jobs carry.
ContentRepository::ContentRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

// ---- Reading the tree

QList<KlasseRow> ContentRepository::klassen(Session& s, const QString& schuljahr) const {
    // Only exact matches count: a year without classes gives an empty list, unlike children(),
    // which then falls back to all classes.
    return repo::toList(s.selectRows(db_->klassen(), u"WHERE deleted_at IS NULL AND schuljahr = ?"_s + kLiveBySortIndex, {schuljahr}));
}

QList<ContentNode> ContentRepository::children(Session& s, ContentLevel level, const Under& under) const {
    // For Fach the parentId is the id of a Klasse, though no Fach row stores it: it serves to look
    // up the grade levels of the class.
    if (level != ContentLevel::klasse && !under.parentId) throw missingParent(level);
    switch (level) {
    case ContentLevel::klasse: {
        const QList<ContentNode> all = nodesOf(nodeRows(s, level, u"WHERE deleted_at IS NULL"_s + kLiveBySortIndex));
        if (!under.schuljahr) return all;
        // A node of level Klasse has its school year in detail. If no class belongs to the year
        // asked for, all classes are returned: with classes of year A only, asking for year B
        // gives those of A. An empty list therefore means that there is no live class at all.
        QList<ContentNode> ofYear;
        for (const auto& node : all)
            if (node.detail == *under.schuljahr) ofYear << node;
        return ofYear.isEmpty() ? all : ofYear;
    }
    case ContentLevel::fach: {
        // The class whatever its deleted_at; a missing one counts as a class without grade levels.
        const auto klasse = s.selectFirst(u"SELECT stufen FROM klassen WHERE id = ?"_s, {*under.parentId});
        QList<int> grades = klasse ? readStufen(klasse->text(u"stufen")) : QList<int>();
        // Sorted first, since unique only drops neighbours. With 6, 5, 5 stored, the list becomes
        // 5, 6 and its size is the number of different grades, on which the test for several
        // grades below relies.
        std::sort(grades.begin(), grades.end());
        grades.erase(std::unique(grades.begin(), grades.end()), grades.end());
        // A subject without a grade shows in each class, one with a grade only where the class has
        // it. If the class has no grades, only subjects without one remain. SQLite sorts NULL
        // first, so those lead the list.
        QList<ContentNode> subjects = nodesOf(nodeRows(
            s, level,
            u"WHERE deleted_at IS NULL AND (klassenstufe IS NULL OR klassenstufe IN (SELECT value FROM json_each(?)))"
            u" ORDER BY klassenstufe, sort_index, rowid"_s,
            {intListArg(grades)}));
        // The grade is worth showing only where the class spans several.
        if (grades.size() >= 2)
            for (auto& subject : subjects)
                if (!subject.stufen.isEmpty()) subject.detail = QString::number(subject.stufen.front());
        return subjects;
    }
    // Finds the lessons of an Einheit only. Given the id of a Sequenz it returns nothing; the
    // lessons directly below one are read by sequenzContents.
    case ContentLevel::stunde:
        return nodesOf(nodeRows(s, level, u"WHERE deleted_at IS NULL AND einheit_id = ?"_s + kLiveBySortIndex, {*under.parentId}));
    case ContentLevel::lernbereich:
    case ContentLevel::sequenz:
    case ContentLevel::einheit: break;
    }
    return nodesOf(nodeRows(s, level, u"WHERE deleted_at IS NULL AND "_s + contentParentColumn(level) + u" = ?"_s + kLiveBySortIndex,
                            {*under.parentId}));
}

// Einheiten and direct lessons share one range of sort indexes within a Sequenz, so they are
// merged by it: Einheiten at 0 and 2 with a lesson at 1 give Einheit, lesson, Einheit. Both lists
// arrive ordered by index and rowid, and the stable sort keeps that order among equals.
QList<ContentEntry> ContentRepository::sequenzContents(Session& s, const QString& sequenzId) const {
    QList<ContentEntry> out;
    for (const auto& node : children(s, ContentLevel::einheit, {.parentId = sequenzId}))
        out.append({ContentLevel::einheit, node});
    for (const auto& row : nodeRows(s, ContentLevel::stunde, u"WHERE deleted_at IS NULL AND sequenz_id = ?"_s + kLiveBySortIndex,
                                    {sequenzId}))
        out.append({ContentLevel::stunde, row.node});
    // Stable: on an equal index the Einheit (listed first) stays first.
    std::stable_sort(out.begin(), out.end(),
                     [](const ContentEntry& a, const ContentEntry& b) { return a.node.sortIndex < b.node.sortIndex; });
    return out;
}

// IS instead of = lets an empty grade find the subjects that have none; with = a null would match
// no row.
QList<ContentNode> ContentRepository::subjectsOf(Session& s, std::optional<int> klassenstufe) const {
    QList<ContentNode> subjects = nodesOf(nodeRows(
        s, ContentLevel::fach, u"WHERE deleted_at IS NULL AND klassenstufe IS ?"_s + kLiveBySortIndex, {klassenstufe}));
    // The callers get no grade levels here: each subject has the very grade that was asked for.
    for (auto& subject : subjects) subject.stufen.clear();
    return subjects;
}

QHash<QString, SubjectSummary> ContentRepository::subjectSummaries(Session& s, std::optional<int> klassenstufe) const {
    QHash<QString, SubjectSummary> out;
    QStringList subjects;
    for (const auto& r : s.select(u"SELECT id FROM faecher WHERE deleted_at IS NULL AND klassenstufe IS ?"_s,
                                  {klassenstufe}))
        subjects << r.text(u"id");
    if (subjects.isEmpty()) return out;
    // Each live subject gets an entry, so one without any content is reported with its zero counts
    // and not left out.
    for (const QString& id : subjects) out.insert(id, {});

    // Each level's ids feed the next; a removed node's subtree never enters.
    QHash<QString, QString> subjectOf;  // node id -> subject id
    const auto areas = liveLinksUnder(s, ContentLevel::lernbereich, subjects);
    for (const auto& row : areas) {
        // The areas hang directly on the subjects. The levels below look up the subject of their
        // parent in this map, so it has to be filled from the top down.
        subjectOf.insert(row.id, row.parentId);
        ++out[row.parentId].lernbereiche;
    }
    const auto sequences = liveLinksUnder(s, ContentLevel::sequenz, idsOf(areas));
    for (const auto& row : sequences) subjectOf.insert(row.id, subjectOf.value(row.parentId));
    const auto units = liveLinksUnder(s, ContentLevel::einheit, idsOf(sequences));
    // Sequenzen and Einheiten both have to be in the map, because a lesson may hang on either. If
    // a Sequenz has 2 direct lessons and its Einheit has 3, the query below returns two rows, 2
    // and 3, and both add to the same subject: 5 lessons.
    for (const auto& row : units) subjectOf.insert(row.id, subjectOf.value(row.parentId));
    // Lessons are counted per parent by the database: only the counts travel.
    for (const auto& r : s.select(u"SELECT ifnull(einheit_id, sequenz_id) AS parent_id, count(*) AS n FROM stunden "_s +
                                      liveUnder(ContentLevel::stunde) + u" GROUP BY parent_id"_s,
                                  underArgs(ContentLevel::stunde, idsOf(units), idsOf(sequences))))
        out[subjectOf.value(r.text(u"parent_id"))].lessons += int(r.integer(u"n"));
    return out;
}

QList<int> ContentRepository::stufen(Session& s) const {
    // Grades come from two places, the subjects and the classes, and the set merges them: subjects
    // of 5 and 7 and a class with 5 and 6 give 5, 6, 7.
    QSet<int> found;
    for (const auto& r : s.select(u"SELECT DISTINCT klassenstufe FROM faecher WHERE deleted_at IS NULL AND klassenstufe IS NOT NULL"_s))
        found.insert(int(r.integer(u"klassenstufe")));
    for (const auto& r : s.select(u"SELECT DISTINCT stufen FROM klassen WHERE deleted_at IS NULL"_s))
        for (int grade : readStufen(r.text(u"stufen"))) found.insert(grade);
    QList<int> out(found.begin(), found.end());
    std::sort(out.begin(), out.end());
    return out;
}

// `level` is the level of the given ids, not that of the children. An id without live children is
// missing from the result instead of being there with 0.
QHash<QString, int> ContentRepository::childCounts(Session& s, const QStringList& ids, ContentLevel level) const {
    QHash<QString, int> out;
    if (ids.isEmpty()) return out;
    // Adds to the entry and does not replace it, as a Sequenz is counted in two passes: 2
    // Einheiten and 3 direct lessons make 5. The column serves as parent id, as filter and as
    // group.
    const auto count = [&](ContentLevel childLevel, const QString& column) {
        const QString sql = u"SELECT %1 AS parent_id, count(*) AS n FROM %2 WHERE deleted_at IS NULL AND %3 GROUP BY %1"_s.arg(
            column, contentTable(childLevel), repo::inList(column));
        for (const auto& r : s.select(sql, {repo::listArg(ids)})) out[r.text(u"parent_id")] += int(r.integer(u"n"));
    };
    switch (level) {
    case ContentLevel::fach: count(ContentLevel::lernbereich, u"fach_id"_s); break;
    case ContentLevel::lernbereich: count(ContentLevel::sequenz, u"lernbereich_id"_s); break;
    case ContentLevel::sequenz:
        count(ContentLevel::einheit, u"sequenz_id"_s);
        count(ContentLevel::stunde, u"sequenz_id"_s);
        break;
    case ContentLevel::einheit: count(ContentLevel::stunde, u"einheit_id"_s); break;
    // Klasse has no child column to count by and Stunde has no nodes below it, so both give an
    // empty result.
    case ContentLevel::klasse:
    case ContentLevel::stunde: break;
    }
    return out;
}

// Climbs one level per round and puts each node in front, so the path runs from the Lernbereich
// down to the node itself. An Einheit gives Lernbereich, Sequenz, Einheit. The Fach is neither
// read nor included, and for level Fach the path is empty, which is not the same as no path.
std::optional<QList<ContentEntry>> ContentRepository::pathTo(Session& s, const QString& id, ContentLevel level) const {
    QList<ContentEntry> path;
    QString current = id;
    while (level != ContentLevel::fach) {
        // A Stunde cannot start here, because its parent may lie one or two levels up while the
        // loop goes up by exactly one. From Klasse the loop would never come to Fach.
        if (level == ContentLevel::klasse || level == ContentLevel::stunde) return std::nullopt;
        const auto rows = nodeRows(s, level, u"WHERE id = ? AND deleted_at IS NULL"_s, {current});
        // One removed or missing node on the way up voids the whole path, even when the node asked
        // for is live.
        if (rows.empty()) return std::nullopt;
        path.prepend({level, rows.front().node});
        current = rows.front().parentId;
        // Relies on the order of the enum, where the parent level comes directly before its child
        // level.
        level = ContentLevel(int(level) - 1);
    }
    return path;
}

// ---- School years, subject names, path heads

QStringList ContentRepository::schuljahre(Session& s, const QString& current) const {
    QStringList years;
    for (const auto& r : s.select(u"SELECT DISTINCT schuljahr FROM klassen WHERE deleted_at IS NULL AND schuljahr IS NOT NULL"
                                  u" AND schuljahr <> ''"_s))
        repo::addOnce(years, r.text(u"schuljahr"));
    // The current year is in the list even while no class belongs to it.
    repo::addOnce(years, current);
    // Compares as text, descending. The latest year therefore comes first as long as the years are
    // all written the same way.
    std::sort(years.begin(), years.end(), std::greater<>());
    return years;
}

// Splits the live subjects in two: `here` has the titles of the asked grade as stored, repeats
// included, and `elsewhere` has the trimmed, distinct titles of the other grades, the most
// frequent first. The same title can be in both.
SubjectNames ContentRepository::subjectNames(Session& s, std::optional<int> klassenstufe) const {
    SubjectNames out;
    QStringList order;
    QHash<QString, int> counts;
    for (const auto& r : s.select(u"SELECT title, klassenstufe FROM faecher WHERE deleted_at IS NULL ORDER BY rowid"_s)) {
        const QString title = r.text(u"title");
        if (sameGrade(r.optionalInteger(u"klassenstufe"), klassenstufe)) {
            out.here << title;
            continue;
        }
        const QString trimmed = title.trimmed();
        if (trimmed.isEmpty()) continue;
        // Has to come before the count, since the increment creates the entry. `order` thus gets
        // each title once, in the order of first appearance.
        if (!counts.contains(trimmed)) order << trimmed;
        ++counts[trimmed];
    }
    // With "Chemie", "Kunst" and "Kunst " in other grades, Kunst counts 2 and moves ahead of
    // Chemie with 1. Being stable, the sort leaves titles of equal count in rowid order.
    std::stable_sort(order.begin(), order.end(), [&](const QString& a, const QString& b) { return counts[a] > counts[b]; });
    out.elsewhere = order;
    return out;
}

// Both nodes must be live, otherwise there is no head. They are looked up independently, so a
// result does not say that the grade of the subject is one of the class.
std::optional<PathHead> ContentRepository::pathToFach(Session& s, const QString& fachId, const QString& klasseId) const {
    const QString live = u"WHERE id = ? AND deleted_at IS NULL"_s;
    const auto fach = nodeRows(s, ContentLevel::fach, live, {fachId});
    if (fach.empty()) return std::nullopt;
    const auto klasse = nodeRows(s, ContentLevel::klasse, live, {klasseId});
    if (klasse.empty()) return std::nullopt;
    return PathHead{.fach = fach.front().node, .klasse = klasse.front().node};
}

// ---- Progress and search items

QHash<QString, LessonStatus> ContentRepository::lessonStatus(Session& s, const QStringList& lessonIds,
                                                            const DateTime& date) const {
    QHash<QString, LessonStatus> out;
    if (lessonIds.isEmpty()) return out;
    const auto placements = PlacementReader(*db_).forLessons(s, lessonIds);
    // Each id asked for gets an entry first, whether or not the lesson is placed. The material
    // counts are then added to these entries.
    for (const QString& id : lessonIds) out.insert(id, {.placement = LessonPlacement::mostRelevant(placements.value(id), date)});
    // The comparison gives 0 or 1, so its sum counts the finished items: of 3 items with 2 done,
    // total is 3 and done is 2. A lesson without live material yields no row and keeps the counts
    // of a fresh status.
    for (const auto& r : s.select(u"SELECT stunde_id, count(*) AS total, sum(erledigt <> 0) AS done FROM material_items"
                                  u" WHERE deleted_at IS NULL AND "_s + repo::inList(u"stunde_id") + u" GROUP BY stunde_id"_s,
                                  {repo::listArg(lessonIds)})) {
        LessonStatus& status = out[r.text(u"stunde_id")];
        status.total = int(r.integer(u"total"));
        status.done = int(r.integer(u"done"));
    }
    return out;
}

PlanningProgress ContentRepository::planningProgress(Session& s, const std::optional<QString>& forEntryId,
                                                     const QString& fachId, const QString& klasseId,
                                                     const QString& schuljahr) const {
    // Collects the lessons of the subject level by level through live nodes, so lessons below a
    // removed node do not count.
    const auto areas = liveLinksUnder(s, ContentLevel::lernbereich, {fachId});
    const auto sequences = liveLinksUnder(s, ContentLevel::sequenz, idsOf(areas));
    const auto units = liveLinksUnder(s, ContentLevel::einheit, idsOf(sequences));
    const auto lessons = liveLinksUnder(s, ContentLevel::stunde, idsOf(units), idsOf(sequences));
    if (lessons.empty()) return {};

    // Areas are left out as keys on purpose of the climb below: looking one up gives an empty
    // string, and that ends it.
    QHash<QString, QString> parentOf;  // unit -> sequence, sequence -> area
    for (const auto& row : sequences) parentOf.insert(row.id, row.parentId);
    for (const auto& row : units) parentOf.insert(row.id, row.parentId);

    PlanningProgress progress;
    const PlacementReader reader(*db_);
    // IS NOT also works when no entry is given: each id is distinct from null, so nothing is left
    // out. With <> the comparison would be null and drop all entries. If an entry is given, its
    // own placement does not count.
    const auto placed = reader.entries(
        s, {u"i.klasse_id = ? AND i.id IS NOT ? AND "_s + repo::inList(u"i.stunde_id"),
            {klasseId, forEntryId, repo::listArg(idsOf(lessons))}});
    // Only placements in the asked school year are kept; a lesson placed solely in another year
    // counts as not planned. The lesson id can be dereferenced because the condition above matched
    // it against a list, which a null never does.
    for (const PlacedEntry& p : placed)
        if (schoolYearOf(p.placement.date) == schuljahr) progress.placements[*p.entry.stundeId].append(p.placement);

    // Read once, so all lessons are judged against the same moment.
    const DateTime now = clock_();
    for (const auto& lesson : lessons) {
        // constFind does not insert. The [] operator would add an empty list for an unplaced
        // lesson and so change the placements that are returned.
        const auto it = progress.placements.constFind(lesson.id);
        const bool isPlaced = it != progress.placements.constEnd();
        const bool taught = isPlaced && PlanningProgress::isTaught(*it, now);
        // Unit, sequence, area; or sequence, area for a lesson directly under a sequence.
        for (QString node = lesson.parentId; !node.isEmpty(); node = parentOf.value(node)) {
            // Each lesson adds to all nodes above it. An Einheit with one taught lesson, one
            // planned for later and one unplaced gets total 3, planned 2, taught 1, and the same
            // numbers are added to its Sequenz and Lernbereich. So taught never exceeds planned,
            // nor planned total.
            NodeProgress& counts = progress.nodes[node];
            ++counts.total;
            if (isPlaced) ++counts.planned;
            if (taught) ++counts.taught;
        }
    }
    return progress;
}

// Reads each level with one query and joins the levels in memory, so the number of queries does
// not grow with the library. The items come depth first: a node, then all that is below it, then
// its next sibling. The subjects themselves are not items.
QList<LibraryItem> ContentRepository::libraryItems(Session& s, const QList<ContentNode>& subjects) const {
    QList<LibraryItem> out;
    if (subjects.isEmpty()) return out;
    QStringList subjectIds;
    for (const auto& subject : subjects) subjectIds << subject.id;
    const auto areas = liveNodesUnder(s, ContentLevel::lernbereich, subjectIds);
    const auto sequences = liveNodesUnder(s, ContentLevel::sequenz, idsOf(areas));
    const auto units = liveNodesUnder(s, ContentLevel::einheit, idsOf(sequences));
    const auto lessons = liveNodesUnder(s, ContentLevel::stunde, idsOf(units), idsOf(sequences), true);

    // Parent id -> positions of its children in the list, by sort index (sorted here, as positions: the
    // database would sort whole rows).
    const auto under = [](const std::vector<NodeRow>& rows, auto accept) {
        // Holds positions and not rows, which is valid because the row vectors are not changed
        // after they are read. `accept` picks the rows that take part.
        QHash<QString, QList<int>> map;
        map.reserve(qsizetype(rows.size()));
        for (int i = 0; i < int(rows.size()); ++i)
            if (accept(rows[size_t(i)])) map[rows[size_t(i)].parentId].append(i);
        for (auto& children : map)
            std::sort(children.begin(), children.end(), [&](int a, int b) {
                // The same order as kLiveBySortIndex, which the rows lack because they were read
                // without an ORDER BY.
                const NodeRow &x = rows[size_t(a)], &y = rows[size_t(b)];
                return std::tie(x.node.sortIndex, x.rowNo) < std::tie(y.node.sortIndex, y.rowNo);
            });
        return map;
    };
    const auto all = [](const NodeRow&) { return true; };
    const auto areasOf = under(areas, all);
    const auto sequencesOf = under(sequences, all);
    const auto unitsOf = under(units, all);
    // The parent id of a lesson may be that of an Einheit or of a Sequenz. Two maps keep the two
    // kinds apart, since they are placed at different points of the walk.
    const auto lessonsOfUnit = under(lessons, [](const NodeRow& r) { return !r.inSequenz; });
    const auto lessonsOfSequence = under(lessons, [](const NodeRow& r) { return r.inSequenz; });
    out.reserve(qsizetype(areas.size() + sequences.size() + units.size() + lessons.size()));

    for (const auto& subject : subjects) {
        // The path has the ancestors from the Lernbereich down to the direct parent. It leaves out
        // the node itself and the subject, which has a field of its own.
        const auto add = [&](ContentLevel level, const NodeRow& row, const QList<ContentEntry>& path, QStringList texts) {
            out.append({.item = {level, row.node}, .subject = subject, .path = path, .searchTexts = std::move(texts)});
        };
        for (int a : areasOf.value(subject.id)) {
            const NodeRow& area = areas[size_t(a)];
            add(ContentLevel::lernbereich, area, {}, {});
            const QList<ContentEntry> toArea{{ContentLevel::lernbereich, area.node}};
            for (int q : sequencesOf.value(area.node.id)) {
                const NodeRow& sequence = sequences[size_t(q)];
                add(ContentLevel::sequenz, sequence, toArea, {});
                const QList<ContentEntry> toSequence = toArea + QList<ContentEntry>{{ContentLevel::sequenz, sequence.node}};
                // Units and direct lessons in one order; on an equal index the unit first.
                std::vector<std::pair<ContentLevel, const NodeRow*>> mixed;
                // The pointers refer to elements of `units` and `lessons`; both vectors must stay
                // unchanged while the list is in use.
                for (int u : unitsOf.value(sequence.node.id)) mixed.emplace_back(ContentLevel::einheit, &units[size_t(u)]);
                for (int l : lessonsOfSequence.value(sequence.node.id)) mixed.emplace_back(ContentLevel::stunde, &lessons[size_t(l)]);
                std::stable_sort(mixed.begin(), mixed.end(), [](const auto& x, const auto& y) {
                    return x.second->node.sortIndex < y.second->node.sortIndex;
                });
                // An Einheit at index 0 and a direct lesson at index 1 come out as the Einheit,
                // then the lessons of that Einheit, then the direct lesson.
                for (const auto& [level, row] : mixed) {
                    if (level == ContentLevel::stunde) {
                        add(ContentLevel::stunde, *row, toSequence, row->searchTexts);
                        continue;
                    }
                    // The only search text of an Einheit is its content, which nodeSelect puts
                    // into detail.
                    add(ContentLevel::einheit, *row, toSequence, {row->node.detail});
                    const QList<ContentEntry> toUnit = toSequence + QList<ContentEntry>{{ContentLevel::einheit, row->node}};
                    for (int l : lessonsOfUnit.value(row->node.id))
                        add(ContentLevel::stunde, lessons[size_t(l)], toUnit, lessons[size_t(l)].searchTexts);
                }
            }
        }
    }
    return out;
}

// ---- Editing

qint64 ContentRepository::_nextSortIndex(Session& s, ContentLevel level, const QString& parentId, bool inSequenz) const {
    // Gives the index that puts a new node behind its live siblings. Gaps are not filled: siblings
    // at 0 and 4 give 5.
    QString sql;
    sql::Args args;
    // In a Sequenz the Einheiten and the direct lessons are ordered together, so the largest index
    // of both counts: 3 among the Einheiten and 5 among the lessons give 6. Looking at one table
    // only could place the new node in the middle.
    if (inSequenz || level == ContentLevel::einheit) {
        sql = u"SELECT max(m) AS m FROM (SELECT max(sort_index) AS m FROM einheiten WHERE deleted_at IS NULL AND sequenz_id = ?"
              u" UNION ALL SELECT max(sort_index) FROM stunden WHERE deleted_at IS NULL AND sequenz_id = ?)"_s;
        args = {parentId, parentId};
    } else if (level == ContentLevel::klasse) {
        sql = u"SELECT max(sort_index) AS m FROM klassen WHERE deleted_at IS NULL"_s;
    } else {
        // Serves Lernbereich, Sequenz and the lessons of an Einheit. Fach must not come here, as
        // it has no parent column; _nextSubjectIndex is for that.
        sql = u"SELECT max(sort_index) AS m FROM %1 WHERE deleted_at IS NULL AND %2 = ?"_s.arg(contentTable(level),
                                                                                          contentParentColumn(level));
        args = {parentId};
    }
    // max without GROUP BY returns one row even when nothing matches, so the row can be
    // dereferenced. Its value is then null, and the first child gets 0.
    const auto largest = s.selectFirst(sql, args)->optionalInteger(u"m");
    return largest ? *largest + 1 : 0;
}

// Subjects are numbered per grade; those without a grade form a group of their own, which IS finds
// with a null argument.
qint64 ContentRepository::_nextSubjectIndex(Session& s, std::optional<int> klassenstufe) const {
    const auto largest = s.selectFirst(u"SELECT max(sort_index) AS m FROM faecher WHERE deleted_at IS NULL AND klassenstufe IS ?"_s,
                                       {klassenstufe})
                             ->optionalInteger(u"m");
    return largest ? *largest + 1 : 0;
}

// Looks at removed rows too, because copyNode may ask about a source that has been removed
// meanwhile. None can mean a level without parent, a missing row or a row whose parent is null.
std::optional<QString> ContentRepository::_parentOf(Session& s, ContentLevel level, const QString& id) const {
    if (level == ContentLevel::klasse || level == ContentLevel::fach) return std::nullopt;
    const QString column = level == ContentLevel::stunde ? u"ifnull(einheit_id, sequenz_id)"_s : contentParentColumn(level);
    const auto row = s.selectFirst(u"SELECT %1 AS parent_id FROM %2 WHERE id = ?"_s.arg(column, contentTable(level)), {id});
    if (!row) return std::nullopt;
    return row->optionalText(u"parent_id");
}

QString ContentRepository::add(Session& s, ContentLevel level, const QString& title, const NewNode& n) const {
    const bool needsParent = level != ContentLevel::klasse && level != ContentLevel::fach;
    if (needsParent && !n.parentId) throw missingParent(level);
    const QString id = repo::newId();
    const DateTime now = clock_();
    // parentLevel matters for lessons only; on the other levels the level itself settles where the
    // node hangs.
    const bool inSequenz = level == ContentLevel::stunde && n.parentLevel == ContentLevel::sequenz;
    // Empty for Klasse and Fach, whose rows do not store it.
    const QString parent = n.parentId.value_or(QString());
    // Siblings read and the row inserted in the same job: no other write comes in between.
    const qint64 sortIndex =
        level == ContentLevel::fach ? _nextSubjectIndex(s, n.stufe) : _nextSortIndex(s, level, parent, inSequenz);
    switch (level) {
    case ContentLevel::klasse:
        s.insert(KlassenCompanion::insert(id, now, {.title = title, .sortIndex = sortIndex, .schuljahr = n.schuljahr,
                                                    .stufen = writeStufen(n.stufen)}));
        break;
    case ContentLevel::fach: {
        // A colour passed in wins. Only without one is it derived from the subjects that already
        // exist.
        const qint64 color = n.color ? *n.color : colourForNewSubject(s, title, n.stufe);
        s.insert(FaecherCompanion::insert(
            id, now, {.title = title, .color = std::optional(color), .sortIndex = sortIndex,
                      .klassenstufe = n.stufe ? std::optional<qint64>(*n.stufe) : std::nullopt}));
        break;
    }
    case ContentLevel::lernbereich:
        s.insert(LernbereicheCompanion::insert(id, now, parent, {.title = title, .sortIndex = sortIndex}));
        break;
    case ContentLevel::sequenz:
        s.insert(SequenzenCompanion::insert(id, now, parent, {.title = title, .sortIndex = sortIndex}));
        break;
    case ContentLevel::einheit:
        s.insert(EinheitenCompanion::insert(id, now, parent, {.title = title, .sortIndex = sortIndex}));
        break;
    case ContentLevel::stunde:
        // Exactly one of the two parent columns is filled. Reads depend on it: an empty einheit_id
        // marks a lesson directly under a Sequenz.
        s.insert(StundenCompanion::insert(
            id, now, {.title = title, .sortIndex = sortIndex,
                      .einheitId = inSequenz ? std::nullopt : std::optional(parent),
                      .sequenzId = inSequenz ? std::optional(parent) : std::nullopt}));
        break;
    }
    return id;
}

// A subject of the same title in any grade passes on its colour. Otherwise the first palette
// colour not yet used in this grade is taken.
qint64 ContentRepository::colourForNewSubject(Session& s, const QString& title, std::optional<int> klassenstufe) const {
    // Surrounding blanks and case do not count: " Kunst" and "kunst" are the same title here.
    const QString key = title.trimmed().toLower();
    QList<qint64> used;  // distinct colours of the grade, in reading order
    // A fixed order, so that of several same-titled subjects with different colours always the same one answers.
    for (const auto& r : s.select(u"SELECT title, color, klassenstufe FROM faecher WHERE deleted_at IS NULL"
                                  u" ORDER BY updated_at, id"_s)) {
        const std::optional<qint64> color = r.optionalInteger(u"color");
        if (!color) continue;
        // Returns at the first match, so `used` is complete only when no title matched, which is
        // the only case that needs it.
        if (r.text(u"title").trimmed().toLower() == key) return *color;
        if (sameGrade(r.optionalInteger(u"klassenstufe"), klassenstufe) && !used.contains(*color)) used << *color;
    }
    const auto& palette = SubjectColor::values();
    for (const SubjectColor& c : palette)
        if (!used.contains(qint64(c.argb()))) return qint64(c.argb());
    // Reached when the grade uses up the whole palette; the choice then starts over. With a
    // palette of 8 and 10 colours in use, index 2 is taken. More colours than the palette has are
    // possible, as a subject can have one from outside it.
    return qint64(palette[used.size() % palette.size()].argb());
}

QString ContentRepository::copyNode(Session& s, const QString& id, ContentLevel level, const QString& targetId,
                                    ContentLevel targetLevel) const {
    if (level == ContentLevel::klasse || level == ContentLevel::fach)
        throw repo::ArgumentError(u"level"_s, u"is not copied this way"_s, toString(level));
    checkPlace(level, targetLevel);
    // The copy of the whole subtree is one transaction, so a failure halfway does not leave a part
    // of it behind.
    return s.transaction([&] {
        const DateTime stamp = clock_();
        const bool inSequenz = level == ContentLevel::stunde && targetLevel == ContentLevel::sequenz;
        // Index and suffix are both settled before the first row is inserted, so the copy does not
        // count as its own sibling.
        const qint64 sortIndex = _nextSortIndex(s, level, targetId, inSequenz);
        // The title gets the suffix only when the copy lands beside its source. Under another
        // parent it keeps the title unchanged.
        const QString suffix = _parentOf(s, level, id) == targetId ? u" (Kopie)"_s : QString();
        return _copy(s, id, level, stamp, targetId, {.inSequenz = inSequenz, .sortIndex = sortIndex, .titleSuffix = suffix});
    });
}

// Every copied row is live: the top node too, even when its source was removed after it went to the
// clipboard (a copy nobody can see would be a paste reported as done that did nothing).
QString ContentRepository::_copy(Session& s, const QString& id, ContentLevel level, const DateTime& stamp,
                                 const QString& newParentId, const CopyPlace& place) const {
    if (level == ContentLevel::klasse || level == ContentLevel::fach)
        throw repo::ArgumentError(u"level"_s, u"is not copied this way"_s, toString(level));
    const QString newId = repo::newId();
    // The source row, removed or not (it must exist), under the new parent with the new id and stamp.
    const auto copyRow = [&](const auto& table, auto hangUnder) {
        // Starts from the full source row and overwrites some fields, so whatever is not named
        // here, such as the colour, goes into the copy unchanged.
        auto row = sourceRow(s, table, id);
        row.id = newId;
        row.updatedAt = stamp;
        row.deletedAt = std::nullopt;
        row.title += place.titleSuffix;
        // Only the top node is given an index. The nodes below it keep theirs, which preserves
        // their order under the new parent.
        if (place.sortIndex) row.sortIndex = *place.sortIndex;
        hangUnder(row);
        s.insert(row);
    };
    switch (level) {
    case ContentLevel::lernbereich: copyRow(db_->lernbereiche(), [&](auto& row) { row.fachId = newParentId; }); break;
    case ContentLevel::sequenz: copyRow(db_->sequenzen(), [&](auto& row) { row.lernbereichId = newParentId; }); break;
    case ContentLevel::einheit: copyRow(db_->einheiten(), [&](auto& row) { row.sequenzId = newParentId; }); break;
    case ContentLevel::stunde: {
        copyRow(db_->stunden(), [&](StundeRow& row) {
            // Both parent columns are set, as the source may have hung under the other kind of
            // parent. The two flags are reset: the copy has been neither planned nor held.
            row.einheitId = place.inSequenz ? std::nullopt : std::optional(newParentId);
            row.sequenzId = place.inSequenz ? std::optional(newParentId) : std::nullopt;
            row.geplant = false;
            row.durchgefuehrt = false;
        });
        // Removed items stay behind. The copied ones point to the new lesson and start as not
        // done, so the progress of the source does not carry over.
        for (auto item : s.selectRows(db_->materialItems(), u"WHERE stunde_id = ? AND deleted_at IS NULL"_s, {id})) {
            item.id = repo::newId();
            item.stundeId = newId;
            item.erledigt = false;
            item.updatedAt = stamp;
            s.insert(item);
        }
        for (auto link : s.selectRows(db_->stundenLinks(), u"WHERE stunde_id = ? AND deleted_at IS NULL"_s, {id})) {
            link.id = repo::newId();
            link.stundeId = newId;
            link.updatedAt = stamp;
            s.insert(link);
        }
        break;
    }
    case ContentLevel::klasse:
    case ContentLevel::fach: break;
    }
    // These entries refer to a node of any level through element_id, so they are copied outside
    // the switch. They must follow the right copy: newId is that of the node just inserted.
    for (auto entry : s.selectRows(db_->hefteintraege(), u"WHERE element_id = ? AND deleted_at IS NULL"_s, {id})) {
        entry.id = repo::newId();
        entry.elementId = newId;
        entry.updatedAt = stamp;
        s.insert(entry);
    }
    // The children keep their titles and indexes, each copied with its whole subtree before the next.
    switch (level) {
    // Children are read live only, so a removed descendant is not copied, unlike a removed top
    // node. Each call goes down at least one level and Stunde has no children, so the recursion
    // ends.
    case ContentLevel::lernbereich:
        for (const auto& child : children(s, ContentLevel::sequenz, {.parentId = id}))
            _copy(s, child.id, ContentLevel::sequenz, stamp, newId, {});
        break;
    case ContentLevel::sequenz:
        // Covers Einheiten and direct lessons together. A lesson has to be told that its new
        // parent is a Sequenz, otherwise the id would go into einheit_id.
        for (const auto& child : sequenzContents(s, id))
            _copy(s, child.node.id, child.level, stamp, newId, {.inSequenz = child.level == ContentLevel::stunde});
        break;
    case ContentLevel::einheit:
        for (const auto& child : children(s, ContentLevel::stunde, {.parentId = id}))
            _copy(s, child.id, ContentLevel::stunde, stamp, newId, {});
        break;
    case ContentLevel::klasse:
    case ContentLevel::fach:
    case ContentLevel::stunde: break;
    }
    return newId;
}

// Changes only the row of the node itself. Its subtree comes along because the children refer to
// its id, which stays the same.
void ContentRepository::moveNode(Session& s, const QString& id, ContentLevel level, const QString& targetId,
                                 ContentLevel targetLevel) const {
    if (level == ContentLevel::klasse || level == ContentLevel::fach)
        throw repo::ArgumentError(u"level"_s, u"is not moved this way"_s, toString(level));
    checkPlace(level, targetLevel);
    s.transaction([&] {
        const auto node = s.selectFirst(u"SELECT title, deleted_at IS NOT NULL AS removed FROM %1 WHERE id = ?"_s.arg(contentTable(level)),
                                        {id});
        if (!node) return;  // no such row: nothing to move
        // Moving a removed node would put it out of sight: a paste reported as done that did nothing.
        if (node->boolean(u"removed"))
            throw ContentEditError(ContentEditError::Kind::removed,
                                   u"„%1“ wurde inzwischen gelöscht und kann nicht eingefügt werden."_s.arg(node->text(u"title")));
        // Already in place: neither position nor stamp changes. This is checked after the removed
        // state, so pasting a removed node to its old place still reports the error.
        if (_parentOf(s, level, id) == targetId) return;
        const bool inSequenz = level == ContentLevel::stunde && targetLevel == ContentLevel::sequenz;
        // The node goes to the end of its new parent; its former index has no meaning there.
        const qint64 sortIndex = _nextSortIndex(s, level, targetId, inSequenz);
        const DateTime now = clock_();
        const QString where = u"id = ?"_s;
        switch (level) {
        case ContentLevel::lernbereich:
            s.update(LernbereicheCompanion{.updatedAt = now, .sortIndex = sortIndex, .fachId = targetId}, where, {id});
            break;
        case ContentLevel::sequenz:
            s.update(SequenzenCompanion{.updatedAt = now, .sortIndex = sortIndex, .lernbereichId = targetId}, where, {id});
            break;
        case ContentLevel::einheit:
            s.update(EinheitenCompanion{.updatedAt = now, .sortIndex = sortIndex, .sequenzId = targetId}, where, {id});
            break;
        case ContentLevel::stunde:
            // Both parent columns are given, one of them as null. If an old einheit_id remained
            // after a move to a Sequenz, reads would go on finding the lesson under its former
            // Einheit.
            s.update(StundenCompanion{.updatedAt = now,
                                      .sortIndex = sortIndex,
                                      .einheitId = inSequenz ? std::nullopt : std::optional(targetId),
                                      .sequenzId = inSequenz ? std::optional(targetId) : std::nullopt},
                     where, {id});
            break;
        case ContentLevel::klasse:
        case ContentLevel::fach: break;
        }
    });
}

// The position in the list becomes the sort index, from 0 up. The list may mix Einheiten and
// lessons, each written to the table of its level. Siblings that are not in the list keep their
// index and may then collide with a new one, so pass all of them.
void ContentRepository::reorderEntries(Session& s, const QList<ContentEntry>& entries) const {
    s.transaction([&] {
        for (qsizetype i = 0; i < entries.size(); ++i) _write(s, entries[i].node.id, entries[i].level, {.sortIndex = qint64(i)});
    });
}

void ContentRepository::_write(Session& s, const QString& id, ContentLevel level, const Write& write) const {
    const DateTime now = clock_();
    // The table object serves only to choose the matching companion type. The update goes by id
    // alone: it also reaches removed rows, and an unknown id changes nothing.
    withTable(*db_, level, [&](const auto& table) {
        using Companion = typename std::decay_t<decltype(table)>::CompanionType;
        return s.update(writeOf<Companion>(write, now), u"id = ?"_s, {id});
    });
}

// No Fach row is touched. Which subjects show under the class follows from the stored grades the
// next time children() reads them.
void ContentRepository::setStufen(Session& s, const QString& klasseId, const QList<int>& stufen) const {
    s.update(KlassenCompanion{.updatedAt = clock_(), .stufen = writeStufen(stufen)}, u"id = ?"_s, {klasseId});
}

// ---- Jobs

QFuture<QList<KlasseRow>> ContentRepository::klassen(const QString& schuljahr) const {
    // The job captures a copy of the repository and its arguments by value, so it does not depend
    // on the caller's object still being there when it runs. The jobs below do the same.
    return db_->run([self = *this, schuljahr](Session& s) { return self.klassen(s, schuljahr); });
}

QFuture<QList<ContentNode>> ContentRepository::children(ContentLevel level, Under under) const {
    return db_->run([self = *this, level, under = std::move(under)](Session& s) { return self.children(s, level, under); });
}

QFuture<QList<ContentEntry>> ContentRepository::sequenzContents(const QString& sequenzId) const {
    return db_->run([self = *this, sequenzId](Session& s) { return self.sequenzContents(s, sequenzId); });
}

QFuture<QList<ContentNode>> ContentRepository::subjectsOf(std::optional<int> klassenstufe) const {
    return db_->run([self = *this, klassenstufe](Session& s) { return self.subjectsOf(s, klassenstufe); });
}

QFuture<QHash<QString, SubjectSummary>> ContentRepository::subjectSummaries(std::optional<int> klassenstufe) const {
    return db_->run([self = *this, klassenstufe](Session& s) { return self.subjectSummaries(s, klassenstufe); });
}

QFuture<QList<int>> ContentRepository::stufen() const {
    return db_->run([self = *this](Session& s) { return self.stufen(s); });
}

QFuture<QHash<QString, int>> ContentRepository::childCounts(const QStringList& ids, ContentLevel level) const {
    // Without ids the answer is known, so no job is queued and the future is already finished.
    if (ids.isEmpty()) return QtFuture::makeReadyFuture(QHash<QString, int>{});
    return db_->run([self = *this, ids, level](Session& s) { return self.childCounts(s, ids, level); });
}

QFuture<std::optional<QList<ContentEntry>>> ContentRepository::pathTo(const QString& id, ContentLevel level) const {
    return db_->run([self = *this, id, level](Session& s) { return self.pathTo(s, id, level); });
}

QFuture<QStringList> ContentRepository::schuljahre(const QString& current) const {
    return db_->run([self = *this, current](Session& s) { return self.schuljahre(s, current); });
}

// Names klassen as the only table because schuljahre reads no other. If that query is extended,
// its tables have to be added here. The caller owns the returned query.
std::unique_ptr<sql::LiveQuery<QStringList>> ContentRepository::watchSchuljahre(
    const QString& current, std::function<void(const QStringList&)> onData,
    std::function<void(std::exception_ptr)> onError) const {
    return std::make_unique<sql::LiveQuery<QStringList>>(
        *db_, QStringList{u"klassen"_s}, [self = *this, current](Session& s) { return self.schuljahre(s, current); },
        std::move(onData), std::move(onError));
}

QFuture<SubjectNames> ContentRepository::subjectNames(std::optional<int> klassenstufe) const {
    return db_->run([self = *this, klassenstufe](Session& s) { return self.subjectNames(s, klassenstufe); });
}

QFuture<std::optional<PathHead>> ContentRepository::pathToFach(const QString& fachId, const QString& klasseId) const {
    return db_->run([self = *this, fachId, klasseId](Session& s) { return self.pathToFach(s, fachId, klasseId); });
}

QFuture<QHash<QString, LessonStatus>> ContentRepository::lessonStatus(const QStringList& lessonIds, const DateTime& date) const {
    if (lessonIds.isEmpty()) return QtFuture::makeReadyFuture(QHash<QString, LessonStatus>{});
    return db_->run([self = *this, lessonIds, date](Session& s) { return self.lessonStatus(s, lessonIds, date); });
}

QFuture<PlanningProgress> ContentRepository::planningProgress(const std::optional<QString>& forEntryId, const QString& fachId,
                                                              const QString& klasseId, const QString& schuljahr) const {
    return db_->run([self = *this, forEntryId, fachId, klasseId, schuljahr](Session& s) {
        return self.planningProgress(s, forEntryId, fachId, klasseId, schuljahr);
    });
}

QFuture<QList<LibraryItem>> ContentRepository::libraryItems(const QList<ContentNode>& subjects) const {
    if (subjects.isEmpty()) return QtFuture::makeReadyFuture(QList<LibraryItem>{});
    return db_->run([self = *this, subjects](Session& s) { return self.libraryItems(s, subjects); });
}

QFuture<QString> ContentRepository::add(ContentLevel level, const QString& title, NewNode node) const {
    return db_->run([self = *this, level, title, node = std::move(node)](Session& s) { return self.add(s, level, title, node); });
}

QFuture<qint64> ContentRepository::colourForNewSubject(const QString& title, std::optional<int> klassenstufe) const {
    return db_->run([self = *this, title, klassenstufe](Session& s) { return self.colourForNewSubject(s, title, klassenstufe); });
}

QFuture<QString> ContentRepository::copyNode(const QString& id, ContentLevel level, const QString& targetId,
                                             ContentLevel targetLevel) const {
    return db_->run([self = *this, id, level, targetId, targetLevel](Session& s) {
        return self.copyNode(s, id, level, targetId, targetLevel);
    });
}

QFuture<void> ContentRepository::moveNode(const QString& id, ContentLevel level, const QString& targetId,
                                          ContentLevel targetLevel) const {
    return db_->run([self = *this, id, level, targetId, targetLevel](Session& s) {
        self.moveNode(s, id, level, targetId, targetLevel);
    });
}

QFuture<void> ContentRepository::reorderEntries(QList<ContentEntry> entries) const {
    return db_->run([self = *this, entries = std::move(entries)](Session& s) { self.reorderEntries(s, entries); });
}

// Rename, remove and setColor all end here, each with a Write that has only its own field set.
QFuture<void> ContentRepository::_write(const QString& id, ContentLevel level, Write write) const {
    return db_->run([self = *this, id, level, write = std::move(write)](Session& s) { self._write(s, id, level, write); });
}

QFuture<void> ContentRepository::rename(const QString& id, ContentLevel level, const QString& title) const {
    return _write(id, level, {.title = title});
}

QFuture<void> ContentRepository::setStufen(const QString& klasseId, const QList<int>& stufen) const {
    return db_->run([self = *this, klasseId, stufen](Session& s) { self.setStufen(s, klasseId, stufen); });
}

// Marks only this one row. The nodes below keep an empty deleted_at and drop out of view because
// reads go down from live parents.
QFuture<void> ContentRepository::remove(const QString& id, ContentLevel level) const {
    return _write(id, level, {.deleted = true});
}

// None is passed on as a value, so it clears the colour instead of leaving it unchanged.
QFuture<void> ContentRepository::setColor(std::optional<qint64> color, const QString& id, ContentLevel level) const {
    return _write(id, level, {.color = color});
}

// ---- Providers

const state::Provider<std::shared_ptr<ContentRepository>> contentRepositoryProvider{
    u"contentRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<ContentRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

// Hands out a factory, so each counter gets a timer of its own. With 300 ms, writes at 0, 100 and
// 200 ms restart the wait twice and lead to a single tick at about 500 ms.
const state::Provider<DebounceTimerFactory> contentChangesTimerProvider{
    u"contentChangesTimerProvider"_s, [](state::Ref&) -> DebounceTimerFactory {
        return [] { return makeQtDebounceTimer(std::chrono::milliseconds(300)); };
    }};

// Placing a lesson changes how the library shows it.
const QSet<QString>& contentChangeTables() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid. Material, links and notebook entries have tables that are not in the set: writing
    // only to those does not tick.
    static const QSet<QString> tables{u"klassen"_s,   u"faecher"_s,      u"lernbereiche"_s,
                                      u"sequenzen"_s, u"einheiten"_s,    u"stunden"_s,
                                      u"wochenplaene"_s, u"wochenplan_tage"_s, u"wochenplan_items"_s};
    return tables;
}

const state::Provider<AsyncValue<int>> contentChangesProvider{
    u"contentChangesProvider"_s, [](state::Ref& ref) {
        const QSet<QString>& tables = contentChangeTables();
        const auto db = ref.watch(databaseProvider);
        const DebounceTimerFactory makeTimer = ref.watch(contentChangesTimerProvider);
        // The callback holds a bare pointer to the ref, which may be gone by the time the timer
        // fires. It therefore carries the alive flag as well.
        state::Ref* self = &ref;
        auto counter = std::make_shared<TableChangeCounter>(
            *db, tables, makeTimer(), [self, alive = ref.aliveFlag()](int count) {
                // The flag must be tested before `self` is touched, since the pointer says nothing
                // about whether the ref still exists.
                if (*alive) self->setSelf(AsyncValue<int>::data(count));
            });
        // Once this function returns, the dispose callback holds the counter; resetting it there
        // ends timer and listening along with the provider. The lambda is mutable because reset
        // changes its captured pointer.
        ref.onDispose([counter]() mutable { counter.reset(); });
        // Stays in this state until the first burst of writes has settled; the first number
        // delivered is 1, not 0.
        return AsyncValue<int>::loading();
    }};

const state::Provider<AsyncValue<QStringList>> schoolYearsProvider{
    u"schoolYearsProvider"_s, [](state::Ref& ref) {
        // The stream's callback captures this shared pointer, so the repository stays alive as
        // long as the callback does.
        const auto repository = ref.watch(contentRepositoryProvider);
        // Fixed when first read: a run past the 1st of August keeps the year it started in.
        const QString current = schoolYearOf(ref.read(clockProvider)());
        return repo::liveStream<QStringList>(
            ref,
            [repository, current](auto onData, auto onError) {
                return repository->watchSchuljahre(current, std::move(onData), std::move(onError));
            },
            repo::StreamErrors::endStream);
    }};
