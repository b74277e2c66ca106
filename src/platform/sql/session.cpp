/*
 * Runs SQL on one SQLite connection and works out which tables its commits changed. A Statement
 * borrows a prepared statement from the session's cache and gives it back in its destructor. Table
 * names seen by the update hook move from statementTables_ to uncommitted_ when a statement
 * succeeds and to committed_ when SQLite commits; flushChanges() then hands them to notify_.
 * Transaction objects nest by a depth count, and just the outermost one issues BEGIN and COMMIT.
 * Statements may run only on the thread that created the session.
 */
#include "platform/sql/session.h"

#include "platform/sql/result_columns.h"

#include <sqlite3.h>

#include <cstring>

namespace sql {

namespace {

constexpr qsizetype kStatementCacheSize = 64;

// SQLite empties a table by a DELETE without WHERE at once, unseen by the update hook. Answering IGNORE
// to the delete check of a DELETE statement makes it delete row by row instead (it still deletes).
// DROP TABLE asks the same check and would be skipped by IGNORE, so only DELETE statements get it.
int authorize(void* deleting, int action, const char*, const char*, const char*, const char*) {
    // The flag is read through the pointer given to sqlite3_set_authorizer, so it has to be set
    // before a prepare or step and cleared right after.
    return action == SQLITE_DELETE && *static_cast<bool*>(deleting) ? SQLITE_IGNORE : SQLITE_OK;
}

bool isDeleteStatement(const QString& sql) {
    return QStringView(sql).trimmed().startsWith(QLatin1StringView("DELETE"), Qt::CaseInsensitive);
}

// Quoted, a name such as order works although it is an SQL keyword.
QString quoted(QStringView name) {
    QString s;
    s.reserve(name.size() + 2);
    s += QLatin1Char('"');
    s += name;
    s += QLatin1Char('"');
    return s;
}

}  // namespace

// ---- Statement

Statement::Statement(Session& session, const QString& sql)
    : session_(session), sql_(sql), isDelete_(isDeleteStatement(sql)) {
    // If acquire() throws, the destructor does not run, so release() never sees a statement that
    // was not handed out.
    stmt_ = session_.acquire(sql);
}

Statement::~Statement() { session_.release(sql_, stmt_); }

// SQLite counts parameters from 1; an index the statement does not have makes the bind fail and
// throws.
void Statement::bind(int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case SqlValue::Kind::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case SqlValue::Kind::Integer: rc = sqlite3_bind_int64(stmt_, index, value.integer()); break;
    case SqlValue::Kind::Real: rc = sqlite3_bind_double(stmt_, index, value.real()); break;
    case SqlValue::Kind::Text: {
        const QByteArray utf8 = value.text().toUtf8();
        // utf8 dies at the end of this block, so SQLITE_TRANSIENT is needed to make SQLite take
        // its own copy.
        rc = sqlite3_bind_text64(stmt_, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
        break;
    }
    case SqlValue::Kind::Blob: {
        const QByteArray& b = value.blob();
        rc = sqlite3_bind_blob64(stmt_, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc != SQLITE_OK) session_.fail(rc, sql_);
}

void Statement::bindAll(const Args& args) {
    for (std::size_t i = 0; i < args.size(); ++i) bind(int(i) + 1, args[i]);
}

bool Statement::step() {
    if (!started_) {
        started_ = true;
        // Counted on the first step only, so a select of a thousand rows adds one. Relaxed order
        // is enough for a plain tally that guards no other data.
        session_.statementCounter_->fetch_add(1, std::memory_order_relaxed);
    }
    // A schema change makes SQLite prepare the statement again inside the step: the delete check applies there too.
    session_.deleting_ = isDelete_;
    const int rc = sqlite3_step(stmt_);
    session_.deleting_ = false;
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        session_.statementSucceeded();
        return rc == SQLITE_ROW;
    }
    // Has to come before fail(), which does not return.
    session_.statementFailed();
    session_.fail(rc, sql_);
}

int Statement::execute() {
    while (step()) {
    }
    // sqlite3_changes keeps the count of an earlier write, so a read-only statement must answer 0
    // by itself.
    return sqlite3_stmt_readonly(stmt_) ? 0 : sqlite3_changes(session_.db_);
}

ResultRow Statement::row() const {
    // Starts as a live row, copies the values out and then drops the cursor, so the result stays
    // valid after the next step.
    ResultRow r = cursor();
    r.values_ = r.ownValues();
    r.cursor_ = nullptr;
    return r;
}

ResultRow Statement::cursor() const {
    // The names are read once and shared by the rows of this statement, which lets the index cache
    // in indicesFor() serve the whole result.
    if (!columns_) {
        columns_ = std::make_shared<detail::ResultColumns>();
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) columns_->names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    }
    return ResultRow(columns_, stmt_);
}

std::vector<ResultRow> Statement::rows() {
    std::vector<ResultRow> out;
    while (step()) out.push_back(row());
    return out;
}

// ---- Session

Session::Session(const QString& path, std::atomic<quint64>* statementCounter,
                 std::function<void(const QSet<QString>&)> notify)
    : owner_(std::this_thread::get_id()), statementCounter_(statementCounter), notify_(std::move(notify)) {
    // Only the worker thread ever touches the connection, so SQLite need not lock it on every call (a read of
    // a few thousand rows would otherwise spend a tenth of its time in mutexes).
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite mostly hands out a handle even when opening fails, and the message lives in it,
        // so it is read before the close. The close is needed here because the destructor does not
        // run after a throwing constructor.
        const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlException(rc & 0xff, rc, QStringLiteral("Datenbank „%1“ kann nicht geöffnet werden: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(db_, 1);
    // Waits up to 5 seconds for a lock held by another connection before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 5000);
    // SQLite keeps the address of deleting_ here and of the session in the hooks below, so a
    // Session must stay at its place in memory while the connection is open.
    sqlite3_set_authorizer(db_, &authorize, &deleting_);
    sqlite3_update_hook(db_, &Session::onUpdate, this);
    sqlite3_commit_hook(db_, &onCommit, this);
    sqlite3_rollback_hook(db_, &onRollback, this);
}

Session::~Session() {
    // Covers idle statements only; a Statement still in use calls back into the session from its
    // destructor and must therefore be gone before the session.
    for (sqlite3_stmt* stmt : std::as_const(cache_)) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
}

void Session::checkThread() const {
    if (std::this_thread::get_id() != owner_)
        throw std::logic_error("SQL läuft nur im Datenbank-Worker, nie auf einem anderen Thread");
}

sqlite3_stmt* Session::acquire(const QString& sql) {
    checkThread();
    // A cached statement is taken out while in use, so the same text can run nested.
    if (sqlite3_stmt* cached = cache_.take(sql)) return cached;
    sqlite3_stmt* stmt = nullptr;
    const void* tail = nullptr;
    // The authorizer is asked during the prepare. The flag is cleared before fail() can throw;
    // left set, it would make a later DROP TABLE be skipped.
    deleting_ = isDeleteStatement(sql);
    // The length is given in bytes, two per UTF-16 unit: a text of 10 units passes 20.
    const int rc = sqlite3_prepare16_v3(db_, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    deleting_ = false;
    if (rc != SQLITE_OK) fail(rc, sql);
    // An empty text or a mere comment prepares without error but yields no statement.
    if (!stmt) throw SqlException(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("Leere SQL-Anweisung"));
    const auto* rest = static_cast<const QChar*>(tail);
    const auto* end = reinterpret_cast<const QChar*>(sql.utf16()) + sql.size();
    // "SELECT 1; " passes because just a blank is left after the first statement; "SELECT 1;
    // SELECT 2" throws. No Statement owns stmt yet, so it is finalized here.
    if (!QStringView(rest, end).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw SqlException(SQLITE_MISUSE, SQLITE_MISUSE,
                           QStringLiteral("Nur eine SQL-Anweisung je Aufruf erlaubt (") + sql + QLatin1Char(')'));
    }
    return stmt;
}

void Session::release(const QString& sql, sqlite3_stmt* stmt) {
    // The reset ends a run that was left half-way and so lets go of its read lock. Its return code
    // would only repeat an error that step() has already thrown.
    sqlite3_reset(stmt);
    // Otherwise a parameter not bound in the next use would keep its value from this one.
    sqlite3_clear_bindings(stmt);
    // Happens after a nested use of the same text: the inner statement came back first, and one
    // per text is kept.
    if (cache_.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    // The cache is emptied as a whole when full. Statements in use are not in it, so none of them
    // is finalized under its user.
    if (cache_.size() >= kStatementCacheSize) {
        for (sqlite3_stmt* s : std::as_const(cache_)) sqlite3_finalize(s);
        cache_.clear();
    }
    cache_.insert(sql, stmt);
}

void Session::fail(int rc, const QString& sql) const {
    const int extended = sqlite3_extended_errcode(db_);
    // The low byte is the primary code: 2067, a unique violation, gives 2067 & 255 = 19, the
    // general constraint error. The message belongs to the connection's latest call, so no other
    // SQLite call may come between the failure and this point.
    throw SqlException(rc & 0xff, extended ? extended : rc,
                       QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" (") + sql + QLatin1Char(')'));
}

int Session::exec(const QString& sql, const Args& args) {
    Statement st(*this, sql);
    st.bindAll(args);
    return st.execute();
}

void Session::execScript(const QString& sql) {
    // Needed here because the script prepares its statements itself and does not pass through
    // acquire().
    checkThread();
    const QByteArray utf8 = sql.toUtf8();
    const char* next = utf8.constData();
    while (next && *next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        // Only the text up to the next semicolon is tested: "DROP TABLE a; DELETE FROM b" gives
        // false for the first round and true for the second.
        deleting_ = isDeleteStatement(QString::fromUtf8(next, qsizetype(std::strcspn(next, ";"))));
        int rc = sqlite3_prepare_v2(db_, next, -1, &stmt, &tail);
        if (rc == SQLITE_OK && stmt) {
            statementCounter_->fetch_add(1, std::memory_order_relaxed);
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        deleting_ = false;
        // Moves on before the checks below, so that the continue for an empty piece cannot loop on
        // the same text.
        next = tail;
        if (rc != SQLITE_OK) {
            statementFailed();
            try {
                fail(rc, sql);
            } catch (...) {
                sqlite3_finalize(stmt);  // after the message was taken
                throw;
            }
        }
        if (!stmt) continue;  // whitespace or a comment
        statementSucceeded();
        sqlite3_finalize(stmt);
    }
}

std::vector<ResultRow> Session::select(const QString& sql, const Args& args) {
    Statement st(*this, sql);
    st.bindAll(args);
    return st.rows();
}

std::optional<ResultRow> Session::selectFirst(const QString& sql, const Args& args) {
    Statement st(*this, sql);
    st.bindAll(args);
    if (!st.step()) return std::nullopt;
    // An own copy is needed, since st goes back to the cache on return.
    return st.row();
}

namespace {

// The table's columns that a mapping holds, in column order, with a bit per column index.
struct Named {
    std::vector<const SqlValue*> values;
    quint64 mask = 0;
};

// With table columns a, b, c and entries a, c: a matches entry 0, b is not found and is skipped, c
// matches entry 1. The mask is 1 + 4 = 5. The result points into the given mapping, which must
// outlive it.
Named namedColumns(const TableInfo& table, const Columns& values) {
    Named out;
    out.values.reserve(values.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnInfo& c = table.columns[i];
        const SqlValue* found = nullptr;
        if (next < values.size() && values[next].name == c.sqlName)
            found = &values[next++].value;  // the usual case: entries in column order
        else
            found = findColumn(values, c.sqlName);
        if (!found) continue;
        out.values.push_back(found);
        out.mask |= quint64(1) << (i % 64);
    }
    return out;
}

// Placeholders for the inserted columns come first, then those of the update part, both in column
// order; writeInsert() binds in that same order.
QString insertSql(const TableInfo& table, int mode, quint64 columns, bool upsert, bool fromExcluded, quint64 updated) {
    QString sql = mode == 1 ? QStringLiteral("INSERT OR IGNORE INTO ")
                  : mode == 2 ? QStringLiteral("INSERT OR REPLACE INTO ")
                              : QStringLiteral("INSERT INTO ");
    sql += quoted(table.name);
    QString names, marks;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!(columns & (quint64(1) << i))) continue;
        names += (names.isEmpty() ? QString() : QStringLiteral(", ")) + quoted(table.columns[i].sqlName);
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
    }
    sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES") : QStringLiteral(" (") + names + QStringLiteral(") VALUES (") + marks + QLatin1Char(')');
    if (!upsert) return sql;

    sql += QStringLiteral(" ON CONFLICT(") + quoted(table.primaryKey().sqlName) + QLatin1Char(')');
    QString assignments;
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        if (!(updated & (quint64(1) << i))) continue;
        const QString column = quoted(table.columns[i].sqlName);
        if (!assignments.isEmpty()) assignments += QStringLiteral(", ");
        // "excluded" is SQLite's name for the row that failed to go in, so this form reuses the
        // inserted value and needs no second placeholder.
        assignments += column + (fromExcluded ? QStringLiteral(" = excluded.") + column : QStringLiteral(" = ?"));
    }
    return sql + (assignments.isEmpty() ? QStringLiteral(" DO NOTHING") : QStringLiteral(" DO UPDATE SET ") + assignments);
}

}  // namespace

int Session::writeInsert(const TableInfo& table, InsertMode mode, const Columns& values, const Columns* update) {
    // The masks have one bit per column, so bit 63 is the last one there is.
    if (table.columns.size() > 64) throw std::logic_error("Tabellen mit mehr als 64 Spalten werden nicht unterstützt");
    const Named named = namedColumns(table, values);
    const bool upsert = mode == InsertMode::Upsert;
    // Given update values are bound as parameters of their own. An upsert without them updates the
    // inserted columns, so it takes over their mask but has no values to bind. Other modes have
    // neither.
    const Named updated = upsert && update ? namedColumns(table, *update) : Named{{}, upsert ? named.mask : 0};

    // The statement text depends only on which columns take part; it is built once per shape.
    const WriteShape shape{&table, int(mode), named.mask, updated.mask, update != nullptr};
    auto it = insertSql_.constFind(shape);
    if (it == insertSql_.constEnd())
        it = insertSql_.insert(shape, insertSql(table, int(mode), named.mask, upsert, !update, updated.mask));

    Statement st(*this, *it);
    int index = 1;
    for (const SqlValue* v : named.values) st.bind(index++, *v);
    for (const SqlValue* v : updated.values) st.bind(index++, *v);
    return st.execute();
}

int Session::writeUpdate(const TableInfo& table, const Columns& values, const QString& where, const Args& args) {
    QString sql = QLatin1StringView("UPDATE ") + quoted(table.name) + QLatin1StringView(" SET ");
    std::vector<const SqlValue*> bound;
    for (const ColumnInfo& c : table.columns) {
        const SqlValue* v = findColumn(values, c.sqlName);
        if (!v) continue;
        if (!bound.empty()) sql += QLatin1StringView(", ");
        sql += quoted(c.sqlName) + QLatin1StringView(" = ?");
        bound.push_back(v);
    }
    if (bound.empty()) return 0;  // nothing present: no statement at all
    // With a blank condition the statement updates all rows of the table.
    if (!where.trimmed().isEmpty()) sql += QLatin1StringView(" WHERE ") + where;

    Statement st(*this, sql);
    int index = 1;
    for (const SqlValue* v : bound) st.bind(index++, *v);
    // The condition's arguments follow the SET values: with two columns set, the first argument is
    // parameter 3.
    for (const SqlValue& a : args) st.bind(index++, a);
    return st.execute();
}

bool Session::writeReplace(const TableInfo& table, const Columns& values) {
    const SqlValue* key = findColumn(values, table.primaryKey().sqlName);
    if (!key) throw std::logic_error("Ersetzen braucht den Primärschlüssel");
    // SQLite counts matched rows even if their values stay the same, so false means that no row
    // has this key. The key column is set to its own value.
    return writeUpdate(table, values, quoted(table.primaryKey().sqlName) + QStringLiteral(" = ?"), {*key}) > 0;
}

void Session::createTable(const TableInfo& table) { exec(table.createStatement()); }

void Session::addColumn(const TableInfo& table, QStringView sqlName) {
    const int index = table.indexOf(sqlName);
    if (index < 0) throw std::logic_error("Spalte gehört nicht zur Tabelle: " + sqlName.toString().toStdString());
    exec(QStringLiteral("ALTER TABLE ") + quoted(table.name) + QStringLiteral(" ADD COLUMN ") +
         table.columns[std::size_t(index)].definition());
}

qint64 Session::lastInsertRowId() const {
    checkThread();
    // Holds the row id of the connection's latest successful insert, so read it before inserting
    // again.
    return sqlite3_last_insert_rowid(db_);
}

// ---- change tracking

namespace {

// Called for every changed row: kept cheap, a short list of names compared as bytes.
void addTable(std::vector<std::string>& tables, const char* table) {
    for (const auto& t : tables)
        if (t == table) return;
    tables.emplace_back(table);
}

}  // namespace

// SQLite calls this from inside the running statement, so it just notes the name; running SQL on
// the connection here is not allowed.
void Session::onUpdate(void* self, int, const char*, const char* table, long long) {
    addTable(static_cast<Session*>(self)->statementTables_, table);
}

int Session::onCommit(void* self) {
    auto* s = static_cast<Session*>(self);
    // A committing autocommit statement has not returned yet: its tables count too.
    s->statementSucceeded();
    for (const auto& t : s->uncommitted_) s->committed_.insert(QString::fromStdString(t));
    s->uncommitted_.clear();
    // Zero lets the commit go ahead; another value would turn it into a rollback.
    return 0;
}

// committed_ is left alone: its tables come from earlier commits that still have to be reported.
void Session::onRollback(void* self) {
    auto* s = static_cast<Session*>(self);
    s->statementTables_.clear();
    s->uncommitted_.clear();
}

void Session::statementSucceeded() {
    for (const auto& t : statementTables_) addTable(uncommitted_, t.c_str());
    statementTables_.clear();
}

void Session::markChanged(const QString& table) {
    checkThread();
    // In autocommit mode no later commit would pick the name up, so it counts as committed at
    // once. Inside a transaction it waits for the commit and is dropped by a rollback.
    if (sqlite3_get_autocommit(db_))
        committed_.insert(table);
    else
        addTable(uncommitted_, table.toUtf8().constData());
}

void Session::flushChanges() {
    if (committed_.isEmpty()) return;
    QSet<QString> tables;
    // Emptied before the callback, so tables noted while it runs are kept for the next report.
    tables.swap(committed_);
    if (notify_) notify_(tables);
}

void Session::endJob() {
    // Ends a transaction the job left open. This comes before the flush so that the rollback hook
    // drops its tables and only committed ones are reported.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    depth_ = 0;
    rollbackOnly_ = false;
    flushChanges();
}

void Session::discardChanges() {
    statementTables_.clear();
    uncommitted_.clear();
    committed_.clear();
}

// ---- Transaction

Transaction::Transaction(Session& session) : session_(session) {
    session_.checkThread();
    if (session_.depth_ == 0) {
        // Runs before depth_ is raised: if BEGIN throws, the destructor does not run and could not
        // lower the count again.
        session_.exec(QStringLiteral("BEGIN"));
        session_.rollbackOnly_ = false;
    }
    ++session_.depth_;
}

Transaction::~Transaction() {
    // A transaction destroyed without commit() counts as failed, which is how an exception undoes
    // the work.
    if (done_) return;
    if (session_.depth_ > 1) {
        // A nested part failed: the whole transaction must not commit.
        session_.rollbackOnly_ = true;
        --session_.depth_;
        return;
    }
    session_.depth_ = 0;
    session_.rollbackOnly_ = false;
    // After some errors SQLite has already rolled back by itself; autocommit is then on again and
    // another ROLLBACK would fail.
    if (!sqlite3_get_autocommit(session_.db_)) sqlite3_exec(session_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    if (done_) throw std::logic_error("Transaktion wurde schon abgeschlossen");
    // Set before anything can throw, so the destructor does not undo the depth a second time.
    done_ = true;
    if (session_.depth_ > 1) {
        --session_.depth_;
        return;
    }
    session_.depth_ = 0;
    // Reached when an inner transaction ended without commit() though the outer one went on: its
    // work is undone as a whole and the caller is told by the exception.
    if (std::exchange(session_.rollbackOnly_, false)) {
        if (!sqlite3_get_autocommit(session_.db_)) sqlite3_exec(session_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw SqlException(SQLITE_ABORT, SQLITE_ABORT,
                           QStringLiteral("Transaktion zurückgerollt, weil ein Teil davon fehlgeschlagen ist"));
    }
    try {
        session_.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // A failed COMMIT, for instance on a busy database, can leave the transaction open, and
        // the next BEGIN would then fail.
        if (!sqlite3_get_autocommit(session_.db_)) sqlite3_exec(session_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Comes after the COMMIT, so listeners that query again find the new data.
    session_.flushChanges();
}

}  // namespace sql
