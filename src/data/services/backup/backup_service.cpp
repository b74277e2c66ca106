/*
 * Writes the synced tables into one JSON backup text and puts such a text back in place of the
 * current data. A restore has two halves: prepare() parses the text, lifts old rows to the current
 * shape and decodes every row without writing anything, then writeRestore() replaces the tables in
 * a single transaction on the database worker. PreparedRestore carries the decoded rows from one
 * half to the other, so a damaged file is refused before the first write. Rows that only the
 * database has come back marked as deleted. inspect() stops after the format checks and the row
 * counts.
 */
#include "data/services/backup/backup_service.h"

#include "data/services/database/database_provider.h"
#include "data/services/database/document_ids.h"
#include "data/services/sync/sync_engine.h"
#include "platform/firebase/firestore_client.h"
#include "domain/klassenstufe.h"
#include "platform/sql/session.h"

#include <QDebug>
#include <QPromise>
#include <QThreadPool>

#include <optional>

using namespace Qt::StringLiterals;
using sql::Session;

namespace {

// exportText() spells this value out again in its opening literal, and _parse() compares against
// it; the two have to stay equal.
const char* const kFormat = "mirvo-backup";

QString formatMessage(BackupFormatException::Reason reason) {
    return reason == BackupFormatException::notABackup ? u"Die Datei ist keine Mirvo-Sicherung."_s
                                                       : u"Die Sicherung stammt aus einer neueren Version von Mirvo."_s;
}

// ---- Row helpers of the upgrade chain: only elements that are objects are rows; others stay untouched.

template <class F>
void forRows(Json& tables, const char* table, F&& f) {
    // An older backup may lack a table altogether, so a missing one, or one that is no list, is
    // passed over silently.
    const auto it = tables.find(table);
    if (it == tables.end() || !it->is_array()) return;
    for (Json& row : *it)
        if (row.is_object()) f(row);
}

// The same walk for steps that only read; std::as_const picks it for tables that could be changed.
template <class F>
void forRows(const Json& tables, const char* table, F&& f) {
    const auto it = tables.find(table);
    if (it == tables.end() || !it->is_array()) return;
    for (const Json& row : *it)
        if (row.is_object()) f(row);
}

// K = D when missing or null.
void defaultWhenMissingOrNull(Json& row, const char* key, const Json& value) {
    const auto it = row.find(key);
    if (it == row.end()) row[key] = value;
    else if (it->is_null()) *it = value;
}

// K added with null; a present value, null included, stays.
void addedWithNull(Json& row, const char* key) {
    if (!row.contains(key)) row[key] = nullptr;
}

// The settings of the file: the first element of "einstellungen", when it is an object.
const Json* settingsOf(const Json& tables) {
    // The pointer leads into `tables` itself and holds only as long as the settings rows stay
    // where they are.
    const auto it = tables.find("einstellungen");
    if (it == tables.end() || !it->is_array() || it->empty() || !it->front().is_object()) return nullptr;
    return &it->front();
}

// Missing, null and other non-text values all give an empty string, so callers can't tell them
// apart.
QString textOr(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? json::qstr(*it) : QString();
}

}  // namespace

// Adds up what the file lists, including tables this app doesn't sync, so it may be more than a
// restore writes.
qint64 BackupSummary::rows() const {
    qint64 sum = 0;
    for (const auto& [name, count] : counts) sum += count;
    return sum;
}

BackupFormatException::BackupFormatException(Reason reason)
    : std::runtime_error(formatMessage(reason).toStdString()), reason_(reason) {}

// `position` counts from 1. The promise that nothing was changed holds because this is thrown
// either before the first write or inside the uncommitted transaction.
BackupRestoreException::BackupRestoreException(const QString& table, qint64 position)
    : std::runtime_error((u"Die Sicherung ist beschädigt: Eintrag "_s + QString::number(position) + u" in „"_s + table +
                          u"“ lässt sich nicht einlesen. Es wurde nichts geändert."_s)
                             .toStdString()),
      table_(table),
      position_(position) {}

// ---- The prepared restore: the rows of every synced table decoded, in codec order.

struct PreparedRestore {
    // The three vectors below run in parallel: index t means the same table in each, and a table
    // the file lacks has empty entries. The ids of a table may outnumber its rows, because an
    // unusable id is listed along with its replacement.
    BackupSummary summary;
    std::optional<std::map<QString, FachOrigin>> origins;  // set for files of version 9 or lower
    std::vector<QString> tables;                           // codec order
    std::vector<std::vector<std::unique_ptr<const TableCodec::Decoded>>> rows;
    std::vector<QStringList> ids;                          // the file's ids of each table
};

BackupService::BackupService(std::shared_ptr<AppDatabase> db, Clock clock) : db_(std::move(db)), clock_(std::move(clock)) {}

std::vector<std::unique_ptr<const TableCodec>> BackupService::_tables() const { return tableCodecs(*db_); }

Json BackupService::_parse(const QByteArray& text) {
    // Checked before the text is copied and parsed, so an oversized file costs nothing more.
    if (text.size() > kMaxBytes) throw BackupFormatException(BackupFormatException::notABackup);
    Json root;
    try {
        // Rows are flat: a backup never nests deeper than a few levels.
        root = json::parseLimited(text.toStdString(), {kMaxBytes, 16});
    } catch (const json::ParseError&) {
        throw BackupFormatException(BackupFormatException::notABackup);
    }
    if (!root.is_object()) throw BackupFormatException(BackupFormatException::notABackup);
    const auto format = root.find("format");
    if (format == root.end() || !format->is_string() || format->get_ref<const std::string&>() != kFormat)
        throw BackupFormatException(BackupFormatException::notABackup);
    const auto version = root.find("version");
    // The JSON library stores non-negative whole numbers as unsigned and counts them as integers
    // too, hence the two separate branches. Comparing unsigned values as such matters:
    // 18446744073709551615 read as a signed number would be -1 and pass for an old version. A
    // missing version, or one that is no whole number, is reported as newer.
    const bool known = version != root.end() &&
                       ((version->is_number_unsigned() && version->get<quint64>() <= quint64(kVersion)) ||
                        (version->is_number_integer() && !version->is_number_unsigned() && version->get<qint64>() <= kVersion));
    if (!known) throw BackupFormatException(BackupFormatException::newerVersion);
    return root;
}

// A file without "tables" is accepted and gives an empty summary.
BackupSummary BackupService::summaryOf(const Json& root) {
    BackupSummary summary;
    const auto tables = root.find("tables");
    if (tables == root.end()) return summary;
    // A present but broken "tables" would otherwise restore as empty tables and wipe the teacher's data.
    if (!tables->is_object()) throw BackupFormatException(BackupFormatException::notABackup);
    const QStringList synced = syncedTableNames();
    for (const auto& [name, value] : tables->items()) {
        const QString table = json::qstr(name);
        // Only a synced table has to be a list. A broken entry under an unknown name does no harm,
        // because no codec will ask for it.
        if (!value.is_array()) {
            if (synced.contains(table)) throw BackupFormatException(BackupFormatException::notABackup);
            continue;
        }
        // Empty tables are left out of the counts.
        if (!value.empty()) summary.counts.emplace_back(table, qint64(value.size()));
    }
    return summary;
}

// Doesn't decode the rows, so a file that passes here can still be refused by restore() because of
// a single entry.
BackupSummary BackupService::inspect(const QByteArray& text) { return summaryOf(_parse(text)); }

QFuture<QByteArray> BackupService::exportText() {
    const DateTime now = clock_().toUtc();
    // The way through milliseconds drops any finer fraction the clock gives.
    const QString createdAt = DateTime::fromMillisecondsSinceEpoch(now.millisecondsSinceEpoch(), true).toIso8601();
    // The codecs move into the job and live as long as it does, and the time stamp is taken before
    // the job is queued.
    return db_->run([codecs = _tables(), createdAt](Session& s) {
        // Written piece by piece, in the bytes a dump of the whole object would give.
        std::string out = R"({"format":"mirvo-backup","version":24,"createdAt":)";
        out += Json(createdAt.toStdString()).dump();
        out += R"(,"tables":{)";
        // One read transaction: a write between two tables cannot leave a child without its parent.
        sql::Transaction tx(s);
        for (size_t i = 0; i < codecs.size(); ++i) {
            const TableCodec& codec = *codecs[i];
            if (i > 0) out += ',';
            out += Json(codec.name().toStdString()).dump();
            out += ":[";
            // Has no condition on deleted_at, so deleted rows are part of the backup as well.
            sql::Statement st(s, u"SELECT * FROM \""_s + codec.name() + u"\""_s);
            bool first = true;
            while (st.step()) {
                if (!first) out += ',';
                first = false;
                // Text that isn't valid UTF-8 gets replacement characters; the library's default
                // would throw and one bad row would end the whole export. One row at a time exists
                // as a JSON object, the rest is already text.
                out += codec.encodeResult(st.cursor()).dump(-1, ' ', false, Json::error_handler_t::replace);
            }
            out += ']';
        }
        tx.commit();
        out += "}}";
        return QByteArray::fromStdString(out);
    });
}

// Uses the database only to build the codecs, which lets restore() run it away from the database
// worker.
std::shared_ptr<PreparedRestore> BackupService::prepare(const AppDatabase& db, const QByteArray& text) {
    Json root = _parse(text);
    auto prepared = std::make_shared<PreparedRestore>();
    prepared->summary = summaryOf(root);
    // _parse() has already limited the number to kVersion, so the conversion can't overflow.
    const qint64 version = root["version"].is_number_unsigned() ? qint64(root["version"].get<quint64>())
                                                                 : root["version"].get<qint64>();
    Json tables = Json::object();
    if (const auto it = root.find("tables"); it != root.end()) tables = std::move(*it);
    root = Json();
    // Taken from the file's rows as they were written, before the upgrade steps change them. Up to
    // version 9 a subject hangs on one class, and the library merge in writeRestore() needs to
    // know which.
    if (version <= 9) prepared->origins = _fachOrigins(tables);
    _bringUpToDate(tables, version);

    // Every row is decoded before the database is touched.
    for (const auto& codec : tableCodecs(db)) {
        const QString name = codec->name();
        prepared->tables.push_back(name);
        auto& rows = prepared->rows.emplace_back();
        auto& ids = prepared->ids.emplace_back();
        const auto it = tables.find(name.toStdString());
        // The empty entries stay in place, which keeps the vectors parallel and makes the restore
        // empty this table too.
        if (it == tables.end()) continue;
        rows.reserve(it->size());
        ids.reserve(qsizetype(it->size()));
        for (size_t i = 0; i < it->size(); ++i) {
            Json& element = (*it)[i];
            try {
                // Thrown into the handler below, so a list element that is no object is reported
                // with its position like an undecodable row.
                if (!element.is_object()) throw std::runtime_error("kein JSON-Objekt");
                // An unusable id is replaced in the database; the replacement is the file's too.
                if (const auto id = element.find("id"); id != element.end() && id->is_string()) {
                    const QString value = json::qstr(*id);
                    ids << value;
                    // Both spellings count as present in the file. Otherwise a database row that
                    // already bears the replacement id would be taken for one the file lacks and
                    // come back as deleted.
                    if (!isValidDocumentId(value)) ids << documentIdFor(name, value);
                }
                rows.push_back(codec->decodeAhead(element));
            } catch (const std::exception& e) {
                // The cause goes to the log only; the exception names the table and the position,
                // so the element at index 2 is entry 3.
                qWarning().noquote() << "Sicherung: Eintrag" << i + 1 << "in" << name << "unlesbar:" << e.what();
                throw BackupRestoreException(name, qint64(i) + 1);
            }
            element = Json();  // frees the text as the rows grow
        }
    }
    return prepared;
}

namespace {

// One row each, read by their repositories whatever its deletedAt: a row the file lacks is removed, and
// the repository makes it anew with the defaults.
bool keepsNoDeletedRows(const QString& table) { return table == u"einstellungen" || table == u"profil"; }

// The CREATE statement in setAsideRowsTheFileLacks() builds this name by hand; the two have to
// agree.
QString keptTable(const QString& table) { return u"temp.\"restore_kept_"_s + table + u"\""_s; }

// The rows of this database that the file lacks, set aside in temporary tables before the restore empties
// the tables: they come back as deleted rows, so that a sync removes them on every device too.
void setAsideRowsTheFileLacks(Session& s, const PreparedRestore& prepared) {
    // A rollback takes the temporary tables with it; these lines only guard against leftovers.
    s.exec(u"DROP TABLE IF EXISTS temp.restore_ids"_s);
    for (const QString& table : prepared.tables) s.exec(u"DROP TABLE IF EXISTS "_s + keptTable(table));
    s.exec(u"CREATE TEMP TABLE restore_ids (tbl TEXT NOT NULL, id TEXT NOT NULL, PRIMARY KEY (tbl, id)) WITHOUT ROWID"_s);
    for (size_t t = 0; t < prepared.tables.size(); ++t) {
        const QString& table = prepared.tables[t];
        if (keepsNoDeletedRows(table)) continue;
        // OR IGNORE because a file may name an id twice, which would break the primary key.
        for (const QString& id : prepared.ids[t]) s.exec(u"INSERT OR IGNORE INTO temp.restore_ids (tbl, id) VALUES (?, ?)"_s, {table, id});
        // SELECT * keeps the column order, which the INSERT in bringBackAsDeleted() relies on. For
        // a table without ids in the file the inner list is empty and every row is set aside. The
        // id column is NOT NULL, so NOT IN can't come out as null.
        s.exec(u"CREATE TEMP TABLE \"restore_kept_"_s + table + u"\" AS SELECT * FROM main.\""_s + table +
                   u"\" WHERE id NOT IN (SELECT id FROM temp.restore_ids WHERE tbl = ?)"_s,
               {table});
    }
    s.exec(u"DROP TABLE temp.restore_ids"_s);
}

// Puts the set-aside rows back as deleted rows (a row deleted before keeps its deletedAt). Their
// references are checked at the commit; one to a row that was missing already before the restore would
// fail it, so such rows (deleted rows, gone from the file) are left out instead.
void bringBackAsDeleted(Session& s, const PreparedRestore& prepared, const QString& now) {
    // Applies to the current transaction only and ends with it. Until the commit a row may refer
    // to one that is inserted later.
    s.exec(u"PRAGMA defer_foreign_keys = ON"_s);
    for (const QString& table : prepared.tables) {
        if (keepsNoDeletedRows(table)) continue;
        s.exec(u"INSERT INTO main.\""_s + table + u"\" SELECT * FROM "_s + keptTable(table));
        // Touches only the rows just put back; rows from the file keep their state, deleted or
        // not.
        s.exec(u"UPDATE main.\""_s + table + u"\" SET deleted_at = ? WHERE deleted_at IS NULL AND id IN (SELECT id FROM "_s +
                   keptTable(table) + u")"_s,
               {now});
    }
    // Leaving out a row can break its own children's references: again until nothing more goes.
    for (bool removed = true; removed;) {
        // A row whose parent is missing goes in the first round, its own child in the second, and
        // the third finds nothing. A further round needs at least one deleted row, so the loop
        // ends.
        removed = false;
        for (const auto& r : s.select(u"PRAGMA main.foreign_key_check"_s)) {
            const QString table = r.text(u"table");
            if (keepsNoDeletedRows(table)) continue;
            // Column 1 of the check is the rowid. The second condition spares the file's own rows:
            // if one of them refers to nothing, it stays and the commit fails. A row reported
            // twice is gone at the second DELETE, which then counts 0.
            if (s.exec(u"DELETE FROM main.\""_s + table + u"\" WHERE rowid = ? AND id IN (SELECT id FROM "_s + keptTable(table) + u")"_s,
                       {r.at(1)}) > 0) {
                qWarning().noquote() << "Sicherung: ein gelöschter Eintrag in" << table << "verweist ins Leere und entfällt";
                removed = true;
            }
        }
    }
    for (const QString& table : prepared.tables)
        if (!keepsNoDeletedRows(table)) s.exec(u"DROP TABLE "_s + keptTable(table));
}

// The order of the steps matters: set rows aside, empty the tables, write the file's rows, merge
// old subjects, bring the set-aside rows back, replace unusable ids, stamp. An exception on the
// way leaves the transaction uncommitted.
BackupSummary writeRestore(Session& s, PreparedRestore& prepared, const Clock& clock) {
    // One stamp for everything the restore writes: the file's rows are the newest version of each row,
    // on every synced device, and so are the rows it removes.
    const QString now = clock().toUtc().toSqlText().value_or(QString());
    sql::Transaction tx(s);
    // Has to come before the DELETE loop, which would take the very rows it copies.
    setAsideRowsTheFileLacks(s, prepared);
    // Children before parents, so the enforced foreign keys never block a delete.
    for (auto it = prepared.tables.rbegin(); it != prepared.tables.rend(); ++it)
        s.exec(u"DELETE FROM \""_s + *it + u"\""_s);
    // Forward in codec order, parents before children, the reverse of the deletes above.
    for (size_t t = 0; t < prepared.tables.size(); ++t) {
        const auto& rows = prepared.rows[t];
        for (size_t i = 0; i < rows.size(); ++i) {
            // Logs the cause and returns the exception for the caller to throw; its text leaves
            // the cause out.
            const auto refuse = [&](const char* cause) {
                qWarning().noquote() << "Sicherung: Eintrag" << i + 1 << "in" << prepared.tables[t]
                                     << "nicht geschrieben:" << cause;
                return BackupRestoreException(prepared.tables[t], qint64(i) + 1);
            };
            try {
                rows[i]->write(s, TableCodec::Write::Insert);
            } catch (const sql::InvalidDataException& e) {
                throw refuse(e.what());
            } catch (const sql::SqlException& e) {
                // Only a broken constraint is the file's fault. Other database errors, such as a
                // full disk, pass through unchanged and are not blamed on an entry.
                if (!e.isConstraintViolation()) throw;
                throw refuse(e.what());
            }
        }
    }
    // Set for files up to version 9 only. The merge runs while the tables hold just the file's
    // rows; the set-aside rows of this database follow afterwards and are not merged.
    if (prepared.origins) {
        LibraryMerge merge(s, clock);
        merge.run(*prepared.origins);
        merge.retireOldClasses();
    }
    bringBackAsDeleted(s, prepared, now);
    // A row whose id no document can have would never reach another device.
    if (const int given = giveRowsDocumentIds(s); given > 0)
        qInfo().noquote() << "Sicherung:" << given << "Einträge mit unbrauchbarer Id haben eine neue bekommen";
    // Comes after all other changes, so that merged rows, returned rows and rows with a new id
    // carry the stamp as well.
    for (const QString& table : prepared.tables) s.exec(u"UPDATE \""_s + table + u"\" SET updated_at = ?"_s, {now});
    // Part of the same transaction, so a restore that fails leaves no request for a full push
    // behind.
    SyncEngine::pushEverythingNextTime(s);
    // The deferred foreign keys are checked here, so this is the last point at which the restore
    // can fail.
    tx.commit();
    prepared.rows.clear();  // freed here on the worker, not on the thread that drops the job
    // The counts are those of the file; merged or returned rows are not included.
    return prepared.summary;
}

}  // namespace

// Parsing and decoding run on the global thread pool and only the writing on the database worker,
// which stays free for other jobs meanwhile. The returned future covers both halves and finishes
// once, with the summary or with the first exception.
QFuture<BackupSummary> BackupService::restore(QByteArray text) {
    auto promise = std::make_shared<QPromise<BackupSummary>>();
    promise->start();
    QFuture<BackupSummary> future = promise->future();
    // The job holds the database and the clock itself, so it doesn't depend on the service staying
    // alive.
    QThreadPool::globalInstance()->start([promise, text = std::move(text), db = db_, clock = clock_]() mutable {
        std::shared_ptr<PreparedRestore> prepared;
        try {
            prepared = prepare(*db, text);
        } catch (...) {
            // Nothing above this frame on the pool thread would take the exception, so it has to
            // travel through the promise.
            promise->setException(std::current_exception());
            promise->finish();
            return;
        }
        // The decoded rows are all that is needed from here on; the text is released before the
        // writing starts.
        text = QByteArray();
        db->run([prepared, clock](Session& s) { return writeRestore(s, *prepared, clock); })
            .then(QtFuture::Launch::Sync, [promise](QFuture<BackupSummary> done) {
                try {
                    // Rethrows what the database job threw, so its failure reaches the handler
                    // below and from there the caller.
                    done.waitForFinished();
                    promise->addResult(done.result());
                } catch (...) {
                    promise->setException(std::current_exception());
                }
                promise->finish();
            });
    });
    return future;
}

// ---- The upgrade chain

Json& BackupService::_bringUpToDate(Json& tables, qint64 version) {
    if (!tables.is_object()) return tables;
    // A step under below(n) gives the rows the shape of version n, so a file of version 17 runs
    // the steps from 18 on and no earlier ones. Not every version has a step. The ascending order
    // is needed, because later steps work on what earlier ones have filled in.
    const auto below = [version](qint64 threshold) { return version < threshold; };
    if (below(2)) forRows(tables, "einstellungen", [](Json& r) { defaultWhenMissingOrNull(r, "themeMode", "system"); });
    if (below(3)) _stickersOntoTheWholeWeek(tables);
    if (below(4)) {
        _nameLessonsWrittenOntoTheSlot(tables);
        _repairLineBreaks(tables);
    }
    if (below(6)) {
        const Json* settings = settingsOf(tables);
        // The fallback for a file whose settings name no theme.
        Json theme = "classic";
        if (settings) {
            const auto it = settings->find("plannerTheme");
            if (it != settings->end() && it->is_string()) theme = *it;
        }
        forRows(tables, "wochenplaene", [&](Json& r) { defaultWhenMissingOrNull(r, "plannerTheme", theme); });
    }
    if (below(8))
        forRows(tables, "wochenplaene", [](Json& r) {
            // Also reaches the value the step for version 6 has just copied: a version 5 file with
            // "halloween" in its settings ends with "herbst" in the plans that had no theme of
            // their own.
            const auto it = r.find("plannerTheme");
            if (it != r.end() && *it == "halloween") *it = "herbst";
        });
    if (below(9)) forRows(tables, "stunden", [](Json& r) { addedWithNull(r, "sequenzId"); });
    if (below(10)) _classesOntoSlotsAndEntries(tables);
    if (below(12))
        forRows(tables, "einstellungen", [](Json& r) {
            defaultWhenMissingOrNull(r, "wocheZeigeInhalt", true);
            defaultWhenMissingOrNull(r, "wocheZeigeHausaufgabe", true);
            defaultWhenMissingOrNull(r, "wocheZeigeMaterial", false);
            defaultWhenMissingOrNull(r, "wocheZeigeDifferenzierung", false);
            defaultWhenMissingOrNull(r, "wocheZeigeSchuelerbeobachtung", false);
        });
    if (below(13))
        forRows(tables, "einstellungen", [](Json& r) {
            for (const char* key : {"dokuZeigeInhalt", "dokuZeigeHausaufgabe", "dokuZeigeMaterial", "dokuZeigeDifferenzierung",
                                    "dokuZeigeFachbegriffe", "dokuZeigeAue", "dokuZeigePsy", "dokuZeigeHefteintrag"})
                defaultWhenMissingOrNull(r, key, true);
            defaultWhenMissingOrNull(r, "dokuZeigeSchuelerbeobachtung", false);
        });
    if (below(14)) forRows(tables, "material_items", [](Json& r) { addedWithNull(r, "art"); });
    if (below(15))
        forRows(tables, "wochenplan_items", [](Json& r) {
            defaultWhenMissingOrNull(r, "eigeneFassung", false);
            defaultWhenMissingOrNull(r, "fachbegriffe", "");
        });
    // Timetable slots and week entries gain the same nullable columns in several versions, so they
    // share this helper.
    const auto slotsAndEntries = [&](const char* key) {
        for (const char* table : {"stundenplan_slots", "wochenplan_items"})
            forRows(tables, table, [key](Json& r) { addedWithNull(r, key); });
    };
    if (below(16)) slotsAndEntries("stufe");
    if (below(18)) forRows(tables, "klassen", [](Json& r) { defaultWhenMissingOrNull(r, "jahresplanOhneFaecher", ""); });
    if (below(19)) slotsAndEntries("sonderstundeId");
    if (below(20)) {
        for (const char* table : {"stundenplan_slots", "wochenplaene", "wochenplan_items"})
            forRows(tables, table, [](Json& r) { addedWithNull(r, "wochentyp"); });
        forRows(tables, "einstellungen", [](Json& r) { addedWithNull(r, "aWocheAb"); });
    }
    if (below(21))
        forRows(tables, "wochenplan_items", [](Json& r) {
            addedWithNull(r, "fortsetzungVon");
            defaultWhenMissingOrNull(r, "fortsetzungNotiz", "");
        });
    if (below(22)) forRows(tables, "wochenplan_items", [](Json& r) { defaultWhenMissingOrNull(r, "nichtFertig", false); });
    if (below(23)) forRows(tables, "einstellungen", [](Json& r) { defaultWhenMissingOrNull(r, "kastrinoAnsicht", true); });
    return tables;
}

// Before version 3 a sticker's x was a fraction of its day column, named by weekday.
void BackupService::_stickersOntoTheWholeWeek(Json& tables) {
    const Json* settings = settingsOf(tables);
    bool saturday = false;
    if (settings) {
        const auto it = settings->find("zeigeSamstag");
        // Only a real true counts as a week with Saturday; null or a number means five columns.
        saturday = it != settings->end() && *it == true;
    }
    const double columns = saturday ? 6 : 5;
    forRows(tables, "sticker", [columns](Json& r) {
        const auto weekday = r.find("weekday");
        const auto x = r.find("x");
        // A sticker without a weekday is left alone. It already lies on the whole week, since the
        // conversion clears the weekday as its last act.
        if (weekday == r.end() || !weekday->is_number_integer() || x == r.end() || !x->is_number()) return;
        // Weekdays count from 1. A sticker in the middle of the third day, weekday 3 and x 0.5,
        // comes to (2 + 0.5) / 5 = 0.5 of a five-day week and to about 0.417 of a six-day one.
        const double day = weekday->is_number_unsigned() ? double(weekday->get<quint64>()) : double(weekday->get<qint64>());
        *x = ((day - 1) + x->get<double>()) / columns;
        *weekday = nullptr;
    });
}

void BackupService::_nameLessonsWrittenOntoTheSlot(Json& tables) {
    forRows(tables, "wochenplan_items", [](Json& r) { defaultWhenMissingOrNull(r, "eigenerStundeTitle", ""); });
}

// Leaves the line feed as the only line break: "a\r\nb\rc" becomes "a\nb\nc". A "\r\r\n" gives two
// line feeds, as the first carriage return stands alone.
void BackupService::_repairLineBreaks(Json& tables) {
    const auto repair = [](Json& r, std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            const auto it = r.find(key);
            if (it == r.end() || !it->is_string()) continue;
            const std::string& in = it->get_ref<const std::string&>();
            std::string out;
            out.reserve(in.size());
            for (size_t i = 0; i < in.size(); ++i) {
                if (in[i] != '\r') out += in[i];
                else if (i + 1 < in.size() && in[i + 1] == '\n') continue;  // the line feed follows
                else out += '\n';
            }
            *it = std::move(out);
        }
    };
    forRows(tables, "stunden", [&](Json& r) {
        repair(r, {"inhaltText", "hausaufgabeText", "schuelerbeobachtungText", "differenzierungText"});
    });
    forRows(tables, "wochenplan_items", [&](Json& r) {
        repair(r, {"eigenerInhaltText", "hausaufgabeText", "schuelerbeobachtungText", "differenzierungText"});
    });
    forRows(tables, "hefteintraege", [&](Json& r) { repair(r, {"plainText"}); });
}

// Before version 10 grade levels were only in a class's title and a subject belonged to one class.
void BackupService::_classesOntoSlotsAndEntries(Json& tables) {
    forRows(tables, "klassen", [](Json& r) {
        const auto it = r.find("stufen");
        // Grade levels that are already given win over those read from the title.
        if (it != r.end() && !it->is_null()) return;
        // Stored as the text writeStufen() makes, not as a JSON list.
        r["stufen"] = writeStufen(stufenOf(textOr(r, "title"))).toStdString();
    });
    // Keyed by the raw JSON value, so ids are compared as they stand in the file and need no check
    // of their type. When two subjects share an id, the later one counts.
    std::map<Json, Json> classOfSubject;
    forRows(std::as_const(tables), "faecher", [&](const Json& r) {
        const auto id = r.find("id");
        const auto klasse = r.find("klasseId");
        classOfSubject[id == r.end() ? Json() : *id] = klasse == r.end() ? Json() : *klasse;
    });
    for (const char* table : {"stundenplan_slots", "wochenplan_items"})
        forRows(tables, table, [&](Json& r) {
            const auto klasse = r.find("klasseId");
            // A class set directly on the slot or entry is kept.
            if (klasse != r.end() && !klasse->is_null()) return;
            const auto fach = r.find("fachId");
            const auto found = fach == r.end() ? classOfSubject.end() : classOfSubject.find(*fach);
            // A slot with the subject "f1" of the class "k1" receives "k1". A missing subject, or
            // one the file doesn't contain, leads to null.
            r["klasseId"] = found == classOfSubject.end() ? Json() : found->second;
        });
}

// Gives each subject the school year and grade level of its class, for the merge of subjects that
// once belonged to single classes.
std::map<QString, FachOrigin> BackupService::_fachOrigins(const Json& tables) {
    struct Klasse {
        QString schuljahr;
        QList<int> stufen;
    };
    std::map<QString, FachOrigin> origins;
    if (!tables.is_object()) return origins;
    std::map<QString, Klasse> classes;
    // Classes are gathered first, because the subjects below look them up by id.
    forRows(tables, "klassen", [&](const Json& r) {
        const auto id = r.find("id");
        if (id == r.end() || !id->is_string()) return;
        classes[json::qstr(*id)] = {textOr(r, "schuljahr"), stufenOf(textOr(r, "title"))};
    });
    forRows(tables, "faecher", [&](const Json& r) {
        const auto id = r.find("id");
        const auto klasse = r.find("klasseId");
        if (id == r.end() || !id->is_string() || klasse == r.end() || !klasse->is_string()) return;
        const auto found = classes.find(json::qstr(*klasse));
        // A subject whose class isn't in the file gets no origin at all, unlike one whose class
        // has a title without a level: that one still has the school year.
        if (found == classes.end()) return;
        FachOrigin origin{.klassenstufe = std::nullopt, .schuljahr = found->second.schuljahr};
        // A class of levels 3 and 4 counts as 3, the lowest.
        if (!found->second.stufen.isEmpty()) origin.klassenstufe = found->second.stufen.front();  // ascending
        origins[json::qstr(*id)] = origin;
    });
    return origins;
}

const state::Provider<std::shared_ptr<BackupService>> backupServiceProvider{
    u"backupServiceProvider"_s, [](state::Ref& ref) {
        return std::make_shared<BackupService>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};
