/*
 * Finds rows of the synced tables whose id cannot name a document and replaces the id in place.
 * badIds() narrows the rows in SQL and settles each candidate with isValidDocumentId().
 * giveRowsDocumentIds() walks the tables, gets a new id from documentIdFor(), updates the row and
 * then every column that referencesTo() lists for its table. Hidden subjects sit as a list inside
 * one text column, so renameHiddenSubject() has to rewrite them separately.
 */
#include "data/services/database/document_ids.h"

#include "data/services/database/app_database.h"
#include "data/services/database/table_codecs.h"
#include "domain/models/year_plan.h"
#include "platform/firebase/firestore_client.h"
#include "platform/sql/session.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// A cheap pre-filter over the id index; the exact test follows in C++.
const QString kSuspect =
    u" WHERE id = '' OR id = '.' OR id = '..' OR instr(id, '/') > 0 OR substr(id, 1, 2) = '__' OR length(CAST(id AS BLOB)) > 1500"_s;

// The ids are collected before anything is changed, so the caller can update the table while it
// walks the list. Soft-deleted rows are included, as the query does not filter on deleted_at.
QStringList badIds(sql::Session& s, const QString& table) {
    QStringList out;
    for (const auto& r : s.select(u"SELECT id FROM \""_s + table + u"\""_s + kSuspect)) {
        const QString id = r.text(u"id");
        // The SQL casts a wider net than the rule: "__a" passes its '__' test, although only ids
        // that also end in underscores are ruled out.
        if (!isValidDocumentId(id)) out << id;
    }
    return out;
}

struct Reference {
    QString table;
    QString column;
};

// Columns that hold ids of `table`: its declared references, and the ids the schema keeps without one
// (matched by value; ids are UUIDs, so another table's id never equals a replaced one).
QList<Reference> referencesTo(const QString& table) {
    QList<Reference> out;
    for (const sql::TableInfo* info : AppDatabase::allSchemaEntities())
        for (const sql::ColumnInfo& column : info->columns)
            if (column.references && QLatin1StringView(column.references) == table)
                out.append({info->nameAsQString(), column.sqlName.toString()});
    // A column that stores ids without a declared reference has to be entered here, or it would
    // keep the old id after a rename. The entries are returned for every table asked about; an
    // update simply matches nothing where the id does not occur.
    static const Reference plain[] = {
        {u"hefteintraege"_s, u"element_id"_s},        {u"stundenplan_slots"_s, u"sonderstunde_id"_s},
        {u"wochenplan_items"_s, u"sonderstunde_id"_s}, {u"wochenplan_items"_s, u"fortsetzung_von"_s},
        {u"jahresplan_themen"_s, u"knoten_id"_s},
    };
    for (const Reference& r : plain) out.append(r);
    return out;
}

void renameHiddenSubject(sql::Session& s, const QString& from, const QString& to) {
    const auto classes = s.select(u"SELECT id, jahresplan_ohne_faecher AS hidden FROM klassen WHERE instr(jahresplan_ohne_faecher, ?) > 0"_s,
                                  {from});
    for (const auto& r : classes) {
        QStringList hidden = readHiddenSubjects(r.text(u"hidden"));
        // instr() finds substrings, so a search for "a/b" also brings up a list that holds "a/bc".
        // Only a whole entry counts, and a class without one is not written.
        if (!hidden.contains(from)) continue;
        for (QString& id : hidden)
            if (id == from) id = to;
        s.exec(u"UPDATE klassen SET jahresplan_ohne_faecher = ? WHERE id = ?"_s, {writeHiddenSubjects(hidden), r.text(u"id")});
    }
}

}  // namespace

QString documentIdFor(const QString& table, const QString& id) {
    static const QUuid kNamespace(u"5f0c2a1e-7d3b-4e8a-9c61-0b2d4f6a8e13"_s);
    // The table name is part of the hashed text, so "a/b" in faecher and "a/b" in klassen become
    // two different UUIDs. Changing the namespace or this text format would make devices disagree
    // about the id of the same row.
    return QUuid::createUuidV5(kNamespace, (table + u'/' + id).toUtf8()).toString(QUuid::WithoutBraces);
}

int rowsWithoutDocumentId(sql::Session& s) {
    int count = 0;
    for (const QString& table : syncedTableNames()) count += int(badIds(s, table).size());
    return count;
}

int giveRowsDocumentIds(sql::Session& s) {
    int given = 0;
    for (const QString& table : syncedTableNames()) {
        const QStringList bad = badIds(s, table);
        if (bad.isEmpty()) continue;
        // A parent's id and its children's references change one statement after another.
        if (given == 0) s.exec(u"PRAGMA defer_foreign_keys = ON"_s);
        // Looked up once per table that has something to change, as it scans the columns of the
        // whole schema.
        const QList<Reference> references = referencesTo(table);
        for (const QString& from : bad) {
            QString to = documentIdFor(table, from);
            // If the derived id already belongs to a row of this table, two rows would end up with
            // one id. The random UUID avoids that, at the price that another device does not
            // arrive at the same one.
            if (s.selectFirst(u"SELECT 1 FROM \""_s + table + u"\" WHERE id = ?"_s, {to}))
                to = QUuid::createUuid().toString(QUuid::WithoutBraces);
            s.exec(u"UPDATE \""_s + table + u"\" SET id = ? WHERE id = ?"_s, {to, from});
            for (const Reference& r : references)
                s.exec(u"UPDATE \""_s + r.table + u"\" SET \""_s + r.column + u"\" = ? WHERE \""_s + r.column + u"\" = ?"_s, {to, from});
            if (table == u"faecher") renameHiddenSubject(s, from, to);
            ++given;
        }
    }
    return given;
}
