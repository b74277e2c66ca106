#include "data/services/sync/sync_engine.h"

#include "data/services/database/database_location_io.h"
#include "data/services/database/document_ids.h"
#include "data/services/database/table_codecs.h"
#include "data/services/database/timetable_twins.h"
#include "data/services/database/week_twins.h"
#include "domain/models/app_user.h"
#include "platform/async/coroutine.h"
#include "platform/firebase/firebase_error.h"
#include "platform/firebase/firestore_client.h"
#include "platform/sql/session.h"

#include <QDebug>
#include <QSet>

#include <algorithm>

using sql::Session;
using Codecs = std::vector<std::unique_ptr<const TableCodec>>;

namespace {

constexpr int kForeignKeyRefused = 787;  // SQLITE_CONSTRAINT_FOREIGNKEY
// Stored stamps are UTC ("...Z") or local wall time with its offset ("... +02:00"): text order is no
// time order. A text pre-filter this far below the mark finds every row at or after it; the exact
// comparison of instants follows.
constexpr qint64 kTextMarginMicros = 15LL * 3600 * 1'000'000;

// The text every row stamped at or after `since` sorts at or after: "YYYY-MM-DDTHH:MM:SS" in UTC,
// kTextMarginMicros earlier.
QString textFloor(const DateTime& since) { return since.addMicroseconds(-kTextMarginMicros).toUtc().toIso8601().left(19); }

const QSet<QString>& weekTables() {
    static const QSet<QString> tables{QStringLiteral("wochenplaene"), QStringLiteral("wochenplan_tage"),
                                      QStringLiteral("wochenplan_items"), QStringLiteral("sticker"),
                                      QStringLiteral("wochenplan_aufsichten")};
    return tables;
}
const QString kTimetable = QStringLiteral("stundenplan_slots");
const QString kPushed = QStringLiteral("pushed");
// The start of the run in progress (or of the last one that failed), written when it plans its push.
const QString kPushing = QStringLiteral("pushing");

std::optional<QString> readKey(Session& s, const QString& key) {
    const auto row = s.selectFirst(QStringLiteral("SELECT value FROM sync_state WHERE key = ?"), {key});
    if (!row) return std::nullopt;
    return row->text(u"value");
}

void writeKey(Session& s, const QString& key, const QString& value) {
    s.exec(QStringLiteral("INSERT INTO sync_state (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value"),
           {key, value});
}

std::optional<DateTime> updatedAtOf(const Json& json) {
    const auto it = json.find("updatedAt");
    if (it == json.end() || !it->is_string()) return std::nullopt;
    return DateTime::parseIso8601(json::qstr(*it));
}

const TableCodec& codecNamed(const Codecs& codecs, const QString& name) {
    for (const auto& c : codecs)
        if (c->name() == name) return *c;
    throw std::logic_error("Keine synchronisierte Tabelle: " + name.toStdString());
}

void skipped(const QString& table, const QString& id, const QString& why) {
    qDebug().noquote() << QStringLiteral("Sync: ") + table + QLatin1Char('/') + id + QStringLiteral(" übersprungen: ") + why;
}

enum class Applied { written, kept, ignored, undecodable, refusedForParent };

// One pulled document: applied only when newer than the local row (as instants), never half.
Applied applyDocument(Session& s, const TableCodec& codec, const Json& json, DateTime* stamp) {
    const auto idIt = json.find("id");
    const auto remoteTime = updatedAtOf(json);
    if (idIt == json.end() || !idIt->is_string() || !remoteTime) return Applied::ignored;
    const QString id = json::qstr(*idIt);

    const QString table = codec.name();
    const auto local = s.selectFirst(QStringLiteral("SELECT * FROM \"") + table + QStringLiteral("\" WHERE id = ?"), {id});
    Json localJson;
    if (local) {
        localJson = codec.encodeResult(*local);
        const auto localTime = updatedAtOf(localJson);
        if (localTime && !remoteTime->isAfter(*localTime)) return Applied::kept;
    }
    try {
        Json merged = codec.localOnly();
        if (local)
            for (const auto& [key, value] : localJson.items()) merged[key] = value;
        const Json shared = codec.withoutLocalOnly(json);
        for (const auto& [key, value] : shared.items()) merged[key] = value;
        // Every column, nulls too, into the existing row: a restore, a removed picture or a cleared
        // field arrives like any other change.
        codec.write(s, merged, TableCodec::Write::InsertOrUpdate);
    } catch (const sql::SqlException& e) {
        skipped(table, id, e.message());
        return e.extendedCode() == kForeignKeyRefused ? Applied::refusedForParent : Applied::undecodable;
    } catch (const std::exception& e) {
        skipped(table, id, QString::fromUtf8(e.what()));
        return Applied::undecodable;
    }
    *stamp = *remoteTime;
    return Applied::written;
}

struct AppliedRows {
    QHash<QString, DateTime> written;  // "table/id" -> the stamp written
    qint64 highest = 0;                // the newest server time among the documents
    std::optional<qint64> firstRefused;  // the server time of the first one refused for its missing parent
};

// Documents of one table into the database, inside the caller's transaction, then the table's folds.
AppliedRows applyRows(Session& s, AppDatabase& db, const Clock& clock, const QString& table, const QList<RemoteRow>& rows) {
    const auto codecs = tableCodecs(db);
    const TableCodec& codec = codecNamed(codecs, table);
    AppliedRows out;
    for (const RemoteRow& row : rows) {
        out.highest = std::max(out.highest, row.serverMicros);
        DateTime stamp;
        const Applied applied = applyDocument(s, codec, row.data, &stamp);
        if (applied == Applied::written) out.written.insert(table + QLatin1Char('/') + json::qstr(row.data["id"]), stamp);
        if (applied == Applied::refusedForParent && !out.firstRefused) out.firstRefused = row.serverMicros;
    }
    if (weekTables().contains(table)) WeekTwins(db, clock).fold(s);
    if (table == kTimetable) TimetableTwins(db, clock).fold(s);
    return out;
}

}  // namespace

QString syncErrorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const FirebaseError& e) {
        return e.toString();
    } catch (const AuthFailure& e) {
        return e.toString();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unbekannter Fehler");
}

std::shared_ptr<SyncEngine> SyncEngine::create(std::shared_ptr<AppDatabase> db, std::shared_ptr<RemoteStore> remote,
                                               Clock clock) {
    return std::shared_ptr<SyncEngine>(new SyncEngine(std::move(db), std::move(remote), std::move(clock)));
}

SyncEngine::SyncEngine(std::shared_ptr<AppDatabase> db, std::shared_ptr<RemoteStore> remote, Clock clock)
    : db_(std::move(db)), remote_(std::move(remote)), clock_(std::move(clock)), justPulled_(std::make_shared<QHash<QString, DateTime>>()) {
    if (!clock_) clock_ = [] { return DateTime::now(); };
}

QFuture<std::optional<QString>> SyncEngine::owner() {
    return db_->run([](Session& s) { return readKey(s, QStringLiteral("owner")); });
}

QFuture<bool> SyncEngine::adopt(QString uid) {
    const auto self = shared_from_this();
    const std::optional<QString> owner = co_await self->owner();
    if (owner && *owner != uid) co_return false;
    if (!owner) {
        const auto write = [uid](Session& s) { writeKey(s, QStringLiteral("owner"), uid); };
        co_await self->db_->run(write);
    }
    co_return true;
}

QFuture<void> SyncEngine::pullAll(QString uid, QStringList tables) {
    const auto self = shared_from_this();
    // Every table's mark in one job; what the last pulling run wrote is forgotten there too.
    const auto readMarks = [justPulled = self->justPulled_](Session& s) {
        justPulled->clear();
        QHash<QString, qint64> marks;
        const QString prefix = pulledKey(QString());
        for (const auto& row : s.select(QStringLiteral("SELECT key, value FROM sync_state WHERE substr(key, 1, ?) = ?"),
                                        {prefix.size(), prefix})) {
            bool ok = false;
            const qint64 mark = row.text(u"value").toLongLong(&ok);
            if (ok) marks.insert(row.text(u"key").mid(prefix.size()), mark);
        }
        return marks;
    };
    const QHash<QString, qint64> marks = co_await self->db_->run(readMarks);
    co_await self->pullTables(uid, tables, marks);
}

QStringList SyncEngine::tableNames() const {
    QStringList tables;
    for (const auto& codec : tableCodecs(*db_)) tables << codec->name();
    return tables;
}

QFuture<SyncResult> SyncEngine::pullOnly(const QString& uid) {
    const auto self = shared_from_this();
    const QString account = uid;
    const bool ours = co_await self->adopt(account);
    if (!ours) co_return SyncResult::otherAccount;
    co_await self->pullAll(account, self->tableNames());
    co_return SyncResult::done;
}

QFuture<SyncResult> SyncEngine::sync(const QString& uid, bool pull) {
    const auto self = shared_from_this();
    const QString account = uid;

    const bool ours = co_await self->adopt(account);
    if (!ours) co_return SyncResult::otherAccount;

    const DateTime start = self->clock_();
    const QStringList tables = self->tableNames();
    if (pull) co_await self->pullAll(account, tables);

    // "pushed" and the tables holding rows stamped near or after it, in one job: an unchanged table
    // costs no further job. A clock that reads earlier than the mark was set back since the mark was
    // written: edits stamped meanwhile lie before the mark and would never be selected, so every row
    // is pushed (keep-newer, as always), by this run or, when it fails, by the next. The run's start
    // is kept as "pushing" meanwhile: a write stamped before it (noteWrite) takes that claim away,
    // and then this run does not move the mark.
    struct PushPlan {
        std::optional<DateTime> since;
        QStringList tables;
        int unsyncable = 0;
    };
    const QString mark = DateTime::fromMillisecondsSinceEpoch(start.millisecondsSinceEpoch(), true).toIso8601();
    const auto plan = [tables, start, mark](Session& s) {
        PushPlan out;
        if (const auto pushed = readKey(s, kPushed)) out.since = DateTime::parseIso8601(*pushed);
        if (out.since && start.isBefore(*out.since)) {
            out.since.reset();
            pushEverythingNextTime(s);
        }
        writeKey(s, kPushing, mark);
        for (const QString& table : tables) {
            QString sqlText = QStringLiteral("SELECT 1 FROM \"") + table + QLatin1Char('"');
            sql::Args args;
            if (out.since) {
                sqlText += QStringLiteral(" WHERE updated_at >= ?");
                args.push_back(textFloor(*out.since));
            }
            if (s.selectFirst(sqlText + QStringLiteral(" LIMIT 1"), args)) out.tables << table;
        }
        out.unsyncable = rowsWithoutDocumentId(s);
        return out;
    };
    const PushPlan pushPlan = co_await self->db_->run(plan);
    for (const QString& table : pushPlan.tables) co_await self->pushTable(account, table, pushPlan.since);

    const auto writePushed = [mark](Session& s) {
        if (readKey(s, kPushing) != mark) return;  // a write stamped before this run's start came meanwhile
        sql::Transaction tx(s);
        writeKey(s, kPushed, mark);
        s.exec(QStringLiteral("DELETE FROM sync_state WHERE key = ?"), {kPushing});
        tx.commit();
    };
    co_await self->db_->run(writePushed);
    self->unsyncable_ = pushPlan.unsyncable;
    co_return SyncResult::done;
}

// Tables are read and applied strictly one after another in codec order (parents before children), each
// in its own transaction, so that a child table is never read before its parent has been applied. A failed
// read stops the run at its table, after the tables before it were applied.
QFuture<void> SyncEngine::pullTables(QString uid, QStringList tables, QHash<QString, qint64> marks) {
    const auto self = shared_from_this();
    for (const QString& table : tables) {
        const auto found = marks.constFind(table);
        const std::optional<qint64> mark = found == marks.constEnd() ? std::nullopt : std::optional(*found);
        RemoteChanges changes;
        try {
            QFuture<RemoteChanges> reading = self->remote_->changedSince(uid, table, mark);
            changes = co_await reading;
        } catch (...) {
            qDebug().noquote() << QStringLiteral("Sync: Lesen von ") + table + QStringLiteral(" abgewiesen: ") +
                                      syncErrorText(std::current_exception());
            throw;
        }
        // The apply job gets the only reference to the documents.
        co_await self->applyPulled(table, mark, std::move(changes));
    }
}

QFuture<void> SyncEngine::applyPulled(QString table, std::optional<qint64> mark, RemoteChanges changes) {
    const auto self = shared_from_this();
    AppDatabase* db = self->db_.get();
    const Clock clock = self->clock_;
    if (changes.rows.isEmpty()) {
        if (table == kTimetable) {
            const auto fold = [db, clock](Session& s) { TimetableTwins(*db, clock).fold(s); };
            co_await db->run(fold);
        }
        co_return;
    }

    const QString key = pulledKey(table);
    const std::optional<qint64> readMicros = changes.readMicros;
    // The job holds the only reference to the documents, so that thousands of them are freed on the
    // worker, not here; what it wrote goes straight into _justPulled there.
    auto apply = [db, clock, rows = std::exchange(changes.rows, {}), justPulled = self->justPulled_, table, key, mark,
                  readMicros](Session& s) mutable {
        sql::Transaction tx(s);
        const AppliedRows applied = applyRows(s, *db, clock, table, rows);
        rows = {};
        // The mark stays below a document refused for its missing parent (the parent may come with
        // another table of the next pull) and below writes that may still become visible.
        qint64 next = applied.firstRefused ? *applied.firstRefused - 1 : std::max(applied.highest, mark.value_or(0));
        if (readMicros) next = std::min(next, *readMicros - kLateVisibleMicros);
        if (mark) next = std::max(next, *mark);
        writeKey(s, key, QString::number(next));
        tx.commit();
        // Filled only once the table's rows are in.
        justPulled->insert(applied.written);
    };
    const QFuture<void> applying = db->run(std::move(apply));
    co_await applying;
}

// Versions the push left out because the account holds them newer: taken like pulled documents, since
// the pull mark may have passed them already (this device pulled them before it wrote its older version).
QFuture<void> SyncEngine::applyNewer(QString table, QList<RemoteRow> rows) {
    const auto self = shared_from_this();
    AppDatabase* db = self->db_.get();
    auto apply = [db, clock = self->clock_, rows = std::move(rows), justPulled = self->justPulled_, table](Session& s) mutable {
        sql::Transaction tx(s);
        const AppliedRows applied = applyRows(s, *db, clock, table, rows);
        rows = {};
        // One refused for its missing parent is read again by the next pull: the mark goes back below it.
        if (applied.firstRefused)
            if (const auto stored = readKey(s, pulledKey(table))) {
                bool ok = false;
                const qint64 mark = stored->toLongLong(&ok);
                if (ok && mark >= *applied.firstRefused) writeKey(s, pulledKey(table), QString::number(*applied.firstRefused - 1));
            }
        tx.commit();
        justPulled->insert(applied.written);
    };
    const QFuture<void> applying = db->run(std::move(apply));
    co_await applying;
}

QFuture<void> SyncEngine::pushTable(QString uid, QString table, std::optional<DateTime> since) {
    const auto self = shared_from_this();
    AppDatabase* db = self->db_.get();
    const auto select = [db, table, since, justPulled = self->justPulled_](Session& s) {
        const auto codecs = tableCodecs(*db);
        const TableCodec& codec = codecNamed(codecs, table);
        QString sqlText = QStringLiteral("SELECT * FROM \"") + table + QLatin1Char('"');
        sql::Args args;
        if (since) {
            sqlText += QStringLiteral(" WHERE updated_at >= ?");
            args.push_back(textFloor(*since));
        }
        QList<Json> out;
        sql::Statement st(s, sqlText);
        st.bindAll(args);
        while (st.step()) {
            Json json = codec.withoutLocalOnly(codec.encodeResult(st.cursor()));
            const auto stamp = updatedAtOf(json);
            if (since && stamp && stamp->isBefore(*since)) continue;
            const QString id = json.contains("id") && json["id"].is_string() ? json::qstr(json["id"]) : QString();
            if (const auto pulled = justPulled->constFind(table + QLatin1Char('/') + id);
                pulled != justPulled->constEnd() && stamp && pulled->isAtSameMomentAs(*stamp))
                continue;  // exactly what a pull just wrote
            if (!isValidDocumentId(id)) {
                skipped(table, id, QStringLiteral("keine gültige Dokument-ID"));
                continue;
            }
            out << std::move(json);
        }
        return out;
    };
    QList<Json> rows = co_await db->run(select);
    if (rows.isEmpty()) co_return;
    std::exception_ptr error;
    PutResult result;
    try {
        // Never over a newer version: not on a first run, nor after a restore or a clock set back, when
        // this device may hold rows older than what another device wrote meanwhile.
        const QFuture<PutResult> putting = self->remote_->put(uid, table, rows, PutMode::keepNewer);
        result = co_await putting;
    } catch (...) {
        error = std::current_exception();
    }
    const qsizetype count = rows.size();
    // Thousands of rows are freed on the pool, not here.
    async::onPool([rows = std::move(rows)] {});
    if (error) {
        qDebug().noquote() << QStringLiteral("Sync: Schreiben von %1 Zeilen in ").arg(count) + table +
                                  QStringLiteral(" abgewiesen: ") + syncErrorText(error);
        std::rethrow_exception(error);
    }
    if (!result.newer.isEmpty()) co_await self->applyNewer(table, std::move(result.newer));
}

QFuture<void> SyncEngine::forgetDevice() {
    const auto self = shared_from_this();
    co_await eraseDevice(*self->db_);
    const auto forget = [justPulled = self->justPulled_](Session&) { justPulled->clear(); };
    co_await self->db_->run(forget);
}

QFuture<void> SyncEngine::deleteCloudData(const QString& uid) {
    QStringList tables;
    for (const auto& codec : tableCodecs(*db_)) tables << codec->name();
    return remote_->deleteAll(uid, tables);
}

QFuture<void> SyncEngine::forgetAccount(AppDatabase& db) {
    return db.run([](Session& s) { s.exec(QStringLiteral("DELETE FROM sync_state")); });
}

QFuture<void> SyncEngine::eraseDevice(AppDatabase& db) {
    const auto erase = [db = &db](Session& s) {
        sql::Transaction tx(s);
        const auto codecs = tableCodecs(*db);
        for (auto it = codecs.rbegin(); it != codecs.rend(); ++it)
            s.exec(QStringLiteral("DELETE FROM \"") + (*it)->name() + QLatin1Char('"'));
        s.exec(QStringLiteral("DELETE FROM sync_state"));
        tx.commit();
    };
    co_await db.run(erase);
    // The data is gone once the transaction committed; compacting is housekeeping.
    const auto compact = [](Session& s) {
        try {
            s.exec(QStringLiteral("VACUUM"));
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("Löschen: die Datenbank wurde nicht verkleinert: ") + QString::fromUtf8(e.what());
        }
        deletePreMigrationCopies();
    };
    co_await db.run(compact);
}

QFuture<void> SyncEngine::noteWrite(AppDatabase& db, DateTime at) {
    return db.run([at](Session& s) {
        for (const QString& key : {kPushed, kPushing}) {
            const auto value = readKey(s, key);
            const auto mark = value ? DateTime::parseIso8601(*value) : std::nullopt;
            if (mark && at.isBefore(*mark)) {
                s.exec(QStringLiteral("DELETE FROM sync_state WHERE key IN (?, ?)"), {kPushed, kPushing});
                return;
            }
        }
    });
}

QMetaObject::Connection SyncEngine::watchWrites(AppDatabase& db, Clock clock, QObject* context) {
    QSet<QString> synced;
    for (const auto& codec : tableCodecs(db)) synced.insert(codec->name());
    // The clock is read when the write is reported, right after its commit: the nearest to its stamps.
    return QObject::connect(&db, &sql::Database::tablesChanged, context,
                            [db = &db, clock = std::move(clock), synced = std::move(synced)](const QSet<QString>& tables) {
                                if (tables.intersects(synced)) noteWrite(*db, clock());
                            });
}

QFuture<void> SyncEngine::pushEverythingNextTime(AppDatabase& db) {
    return db.run([](Session& s) { pushEverythingNextTime(s); });
}

void SyncEngine::pushEverythingNextTime(Session& s) {
    s.exec(QStringLiteral("DELETE FROM sync_state WHERE key = ?"), {kPushed});
}
