/*
 * Folds library elements of like title into one, from the subjects down to the lessons. run()
 * writes the grade levels, notes the school years while the old tree still stands, folds the
 * subjects and then descends with mergeBelow(). At each level groups() puts the element to keep
 * first, moveChildren() hangs the live children of a duplicate under it, and retire() soft-deletes
 * the duplicate. The year map, the cached stamp and the counts are shared by all these steps, so
 * their order in run() matters.
 */
#include "data/services/database/library_merge.h"

#include "domain/school_year.h"
#include "platform/sql/id_list.h"
#include "platform/sql/session.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kFaecher = u"faecher"_s;
const QString kStunden = u"stunden"_s;

// A title as it takes part in grouping: trimmed and lower-cased, the same in every locale.
QString foldTitle(const QString& title) { return title.trimmed().toLower(); }

}  // namespace

LibraryMerge::LibraryMerge(sql::Session& session, Clock clock) : s_(session), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return DateTime::now(); };
}

QString LibraryMerge::now() {
    // Later calls return the stored text, so rows written at different steps carry exactly equal
    // stamps.
    if (!now_) now_ = clock_().toUtc().toSqlText();
    return *now_;
}

std::vector<LibraryMerge::Level> LibraryMerge::levelsBelow(const Level& level) {
    // Each entry pairs a child table with the column that names its parent. Lessons can hang under
    // a sequence or a unit, so they are reached from both levels through different columns.
    if (level.table == u"lernbereiche") return {{u"sequenzen"_s, u"lernbereich_id"_s}};
    // Units and the lessons straight under a sequence share the sequence's order.
    if (level.table == u"sequenzen") return {{u"einheiten"_s, u"sequenz_id"_s}, {kStunden, u"sequenz_id"_s}};
    if (level.table == u"einheiten") return {{kStunden, u"einheit_id"_s}};
    // Lessons have nothing below them, which ends the recursion of mergeBelow().
    return {};
}

LibraryMergeReport LibraryMerge::run(const std::map<QString, FachOrigin>& origins) {
    // updated_at is left alone here, because groups() compares it later to find the newest
    // subject. An origin without a grade level writes NULL.
    for (const auto& [id, origin] : origins)
        s_.exec(u"UPDATE faecher SET klassenstufe = ? WHERE id = ?"_s, {origin.klassenstufe, id});
    // Has to run before the first move: afterwards the children of a duplicate would be traced
    // through the keeper and take its school year instead of their own.
    readYears(origins);

    const Level areas{u"lernbereiche"_s, u"fach_id"_s};
    // Read after the update above, since the new grade level is the scope of the comparison.
    // "Mathe" of level 3 and "mathe " of level 3 meet, while one of level 4 stays apart. Subjects
    // without a level share the empty scope and can fold with each other.
    const auto subjects =
        readNodes(u"SELECT id, title, sort_index, updated_at, klassenstufe AS scope FROM faecher WHERE deleted_at IS NULL"_s);
    for (const auto& group : groups(subjects)) {
        const Node& keeper = group.front();
        for (std::size_t i = 1; i < group.size(); ++i) {
            const Node& duplicate = group[i];
            // Live learning areas go to the keeper before the duplicate is retired; soft-deleted
            // ones stay with the duplicate.
            moveChildren(areas, duplicate.id, keeper.id);
            // Every row of the duplicate, soft-deleted ones too; these keep their stamps.
            for (const QString& table : {u"aufwaerm_uebungen"_s, u"lehrmittel"_s, u"stundenplan_slots"_s, u"wochenplan_items"_s})
                s_.exec(u"UPDATE "_s + table + u" SET fach_id = ? WHERE fach_id = ?"_s, {keeper.id, duplicate.id});
            retire(kFaecher, duplicate.id);
        }
    }

    // Read again because the first list still holds the subjects just retired. Only the ids are
    // used from here on, so the scope is NULL.
    const auto survivors =
        readNodes(u"SELECT id, title, sort_index, updated_at, NULL AS scope FROM faecher WHERE deleted_at IS NULL"_s);
    // Learning areas of folded subjects are siblings by now, so like titles among them can be
    // found.
    for (const Node& subject : survivors) mergeBelow(areas, subject.id);
    // Holds what retire() counted. Classes soft-deleted by retireOldClasses() are not in it, and
    // the counts add up over the life of the object.
    return {retiredCounts_};
}

void LibraryMerge::retireOldClasses() {
    // Years compare by their start year, so "2024/25" and "2024/2025" are one year; a label without
    // a readable start year cannot be placed and stays, like a class without a year.
    const auto classes = s_.select(
        u"SELECT id, schuljahr FROM klassen WHERE deleted_at IS NULL AND schuljahr IS NOT NULL AND schuljahr <> ''"_s, {},
        [](const sql::ResultRow& r) { return std::pair{r.text(u"id"), startYearOf(r.text(u"schuljahr"))}; });
    std::optional<int> latest;
    for (const auto& [id, year] : classes)
        if (year && (!latest || *year > *latest)) latest = year;
    if (!latest) return;
    QStringList past;
    // With classes from 2022, 2023 and 2024 the first two are soft-deleted, and every class of
    // 2024 stays.
    for (const auto& [id, year] : classes)
        if (year && *year < *latest) past << id;
    if (past.isEmpty()) return;
    const QString stamp = now();
    s_.exec(u"UPDATE klassen SET deleted_at = ?, updated_at = ? WHERE "_s + sql::inList(u"id"),
            {stamp, stamp, sql::listArg(past)});
}

void LibraryMerge::readYears(const std::map<QString, FachOrigin>& origins) {
    for (const auto& [id, origin] : origins) yearById_.insert(id, origin.schuljahr);
    // Parents come before children, as each pass looks up years that the passes before it stored.
    // Lessons need two passes because a row fills only one of its two parent columns.
    const Level passes[] = {{u"lernbereiche"_s, u"fach_id"_s},
                            {u"sequenzen"_s, u"lernbereich_id"_s},
                            {u"einheiten"_s, u"sequenz_id"_s},
                            {kStunden, u"einheit_id"_s},
                            {kStunden, u"sequenz_id"_s}};
    for (const Level& pass : passes) {
        const auto rows = s_.select(u"SELECT id, "_s + pass.parentColumn + u" AS parent FROM "_s + pass.table);
        for (const auto& r : rows) {
            const auto parent = r.optionalText(u"parent");
            // NULL marks a lesson that hangs under the other kind of parent; the other pass covers
            // it.
            if (!parent) continue;
            const auto found = yearById_.constFind(*parent);
            // An element whose subject is not among the origins gets no entry, and so neither do
            // its children. readNodes() then gives them an empty year.
            if (found == yearById_.cend()) continue;
            // A copy: the insert may move the hash's entries, the one found among them.
            const QString year = *found;
            yearById_.insert(r.text(u"id"), year);
        }
    }
}

std::vector<LibraryMerge::Node> LibraryMerge::readNodes(const QString& sql, const std::vector<QString>& args) {
    sql::Args values(args.begin(), args.end());
    // Every query passed in has to deliver id, title, updated_at and scope under these names,
    // hence the "NULL AS scope" where no scope applies.
    return s_.select(sql, values, [this](const sql::ResultRow& r) {
        const auto scope = r.optionalInteger(u"scope");
        const QString id = r.text(u"id");
        return Node{id, r.text(u"title"), r.text(u"updated_at"), scope ? QString::number(*scope) : QString(),
                    yearById_.value(id)};
    });
}

std::vector<std::vector<LibraryMerge::Node>> LibraryMerge::groups(const std::vector<Node>& nodes) const {
    std::vector<std::vector<Node>> out;
    // Holds positions in `out` rather than pointers, as the vector may move its groups while it
    // grows.
    QHash<QString, std::size_t> indexByKey;
    for (const Node& node : nodes) {
        const QString title = foldTitle(node.title);
        if (title.isEmpty()) continue;  // untitled elements are never alike
        // The NUL keeps the two parts apart. Without it, scope "1" with title "2a" and scope "12"
        // with title "a" would both give "12a" and be folded.
        const QString key = node.scope + QChar(u'\0') + title;
        const auto found = indexByKey.constFind(key);
        if (found == indexByKey.cend()) {
            indexByKey.insert(key, out.size());
            out.push_back({node});
        } else {
            out[*found].push_back(node);
        }
    }
    // A group of one has nothing to fold. Callers can therefore rely on a keeper at the front and
    // at least one duplicate behind it.
    std::erase_if(out, [](const auto& group) { return group.size() < 2; });
    // Newest first: the latest school year, then the latest stamp, wins.
    for (auto& group : out)
        std::stable_sort(group.begin(), group.end(), [](const Node& a, const Node& b) {
            const auto yearA = startYearOf(a.year), yearB = startYearOf(b.year);
            // An empty optional compares as less than any value, so elements without a readable
            // year come last: 2024, 2023, none.
            if (yearA != yearB) return yearA > yearB;
            return a.updatedAt > b.updatedAt;
        });
    return out;
}

void LibraryMerge::moveChildren(const Level& level, const QString& from, const QString& to) {
    // Units and direct lessons of a sequence are numbered in one order, so the highest index is
    // sought over both tables. The parent id is bound once and used in both halves through ?1.
    const QString targetChildren =
        level.parentColumn == u"sequenz_id"
            ? u"SELECT sort_index FROM einheiten WHERE sequenz_id = ?1 AND deleted_at IS NULL UNION ALL "
              "SELECT sort_index FROM stunden WHERE sequenz_id = ?1 AND deleted_at IS NULL"_s
            : u"SELECT sort_index FROM "_s + level.table + u" WHERE "_s + level.parentColumn +
                  u" = ?1 AND deleted_at IS NULL"_s;
    // If the highest live index of the target is 4, the offset is 5 and incoming children 0, 1, 2
    // become 5, 6, 7. With no children, MAX is NULL, the result is -1 + 1 = 0 and the indices stay
    // as they are. An aggregate without GROUP BY yields one row even then, so the result can be
    // dereferenced.
    const qint64 offset =
        s_.selectFirst(u"SELECT COALESCE(MAX(sort_index), -1) + 1 AS next FROM ("_s + targetChildren + u")"_s, {to})
            ->integer(u"next");
    s_.exec(u"UPDATE "_s + level.table + u" SET "_s + level.parentColumn + u" = ?, sort_index = sort_index + ?, "
            "updated_at = ? WHERE "_s + level.parentColumn + u" = ? AND deleted_at IS NULL"_s,
            {to, offset, now(), from});
}

// Folds the children of one parent before going deeper. Only then are the grandchildren of folded
// siblings together under one keeper, where their titles can be compared.
void LibraryMerge::mergeBelow(const Level& level, const QString& parentId) {
    const QString children = u"SELECT id, title, sort_index, updated_at, NULL AS scope FROM "_s + level.table +
                             u" WHERE "_s + level.parentColumn + u" = ? AND deleted_at IS NULL"_s;
    const auto below = levelsBelow(level);
    for (const auto& group : groups(readNodes(children, {parentId}))) {
        const Node& keeper = group.front();
        for (std::size_t i = 1; i < group.size(); ++i) {
            const Node& duplicate = group[i];
            for (const Level& lower : below) moveChildren(lower, duplicate.id, keeper.id);
            // Must name the keeper, so it cannot be part of retire(), which knows only the element
            // that goes.
            if (level.table == kStunden) dropLesson(duplicate.id, keeper.id);
            retire(level.table, duplicate.id);
        }
    }
    // The children are read anew, so the descent skips those just retired and follows only the
    // survivors. For lessons `below` is empty and the recursion stops.
    for (const Level& lower : below)
        for (const Node& child : readNodes(children, {parentId})) mergeBelow(lower, child.id);
}

void LibraryMerge::dropLesson(const QString& from, const QString& to) {
    const QString stamp = now();
    // Week entries follow to the keeper whether they are soft-deleted or not, and all of them are
    // stamped.
    s_.exec(u"UPDATE wochenplan_items SET stunde_id = ?, updated_at = ? WHERE stunde_id = ?"_s, {to, stamp, from});
    // Materials do not move. The keeper has its own list, and adding those of the duplicate would
    // mix the two.
    s_.exec(u"UPDATE material_items SET deleted_at = ?, updated_at = ? WHERE stunde_id = ? AND deleted_at IS NULL"_s,
            {stamp, stamp, from});
}

void LibraryMerge::retire(const QString& table, const QString& id) {
    const QString stamp = now();
    s_.exec(u"UPDATE "_s + table + u" SET deleted_at = ?, updated_at = ? WHERE id = ?"_s, {stamp, stamp, id});
    // Notebook entries name their element in element_id without a declared reference, so they have
    // to be handled here by hand. They go with the duplicate and are not handed to the keeper;
    // entries already soft-deleted keep their older stamps.
    s_.exec(u"UPDATE hefteintraege SET deleted_at = ?, updated_at = ? WHERE element_id = ? AND deleted_at IS NULL"_s,
            {stamp, stamp, id});
    ++retiredCounts_[table];
}
