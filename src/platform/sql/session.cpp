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
    return action == SQLITE_DELETE && *static_cast<bool*>(deleting) ? SQLITE_IGNORE : SQLITE_OK;
}

bool isDeleteStatement(const QString& sql) {
    return QStringView(sql).trimmed().startsWith(QLatin1StringView("DELETE"), Qt::CaseInsensitive);
}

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
    stmt_ = session_.acquire(sql);
}

Statement::~Statement() { session_.release(sql_, stmt_); }

void Statement::bind(int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case SqlValue::Kind::Null: rc = sqlite3_bind_null(stmt_, index); break;
    case SqlValue::Kind::Integer: rc = sqlite3_bind_int64(stmt_, index, value.integer()); break;
    case SqlValue::Kind::Real: rc = sqlite3_bind_double(stmt_, index, value.real()); break;
    case SqlValue::Kind::Text: {
        const QString& t = value.text();
        rc = sqlite3_bind_text16(stmt_, index, t.utf16(), int(t.size() * 2), SQLITE_TRANSIENT);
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
    session_.statementFailed();
    session_.fail(rc, sql_);
}

int Statement::execute() {
    while (step()) {
    }
    return sqlite3_changes(session_.db_);
}

ResultRow Statement::row() const {
    const int n = sqlite3_column_count(stmt_);
    if (!columns_) {
        columns_ = std::make_shared<detail::ResultColumns>();
        for (int i = 0; i < n; ++i) columns_->names << QString::fromUtf8(sqlite3_column_name(stmt_, i));
    }
    ResultRow r;
    r.columns_ = columns_;
    r.values_.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER: r.values_.emplace_back(qint64(sqlite3_column_int64(stmt_, i))); break;
        case SQLITE_FLOAT: r.values_.emplace_back(sqlite3_column_double(stmt_, i)); break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            r.values_.emplace_back(QString::fromUtf8(text, sqlite3_column_bytes(stmt_, i)));
            break;
        }
        case SQLITE_BLOB: {
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
            r.values_.emplace_back(QByteArray(blob, sqlite3_column_bytes(stmt_, i)));
            break;
        }
        default: r.values_.emplace_back(); break;
        }
    }
    return r;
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
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = QString::fromUtf8(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
        sqlite3_close(db_);
        db_ = nullptr;
        throw SqlException(rc & 0xff, rc, QStringLiteral("Datenbank „%1“ kann nicht geöffnet werden: %2").arg(path, message));
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_set_authorizer(db_, &authorize, &deleting_);
    sqlite3_update_hook(db_, &Session::onUpdate, this);
    sqlite3_commit_hook(db_, &onCommit, this);
    sqlite3_rollback_hook(db_, &onRollback, this);
}

Session::~Session() {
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
    deleting_ = isDeleteStatement(sql);
    const int rc = sqlite3_prepare16_v3(db_, sql.utf16(), int(sql.size() * 2), SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    deleting_ = false;
    if (rc != SQLITE_OK) fail(rc, sql);
    if (!stmt) throw SqlException(SQLITE_MISUSE, SQLITE_MISUSE, QStringLiteral("Leere SQL-Anweisung"));
    const auto* rest = static_cast<const QChar*>(tail);
    const auto* end = reinterpret_cast<const QChar*>(sql.utf16()) + sql.size();
    if (!QStringView(rest, end).trimmed().isEmpty()) {
        sqlite3_finalize(stmt);
        throw SqlException(SQLITE_MISUSE, SQLITE_MISUSE,
                           QStringLiteral("Nur eine SQL-Anweisung je Aufruf erlaubt (") + sql + QLatin1Char(')'));
    }
    return stmt;
}

void Session::release(const QString& sql, sqlite3_stmt* stmt) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (cache_.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (cache_.size() >= kStatementCacheSize) {
        for (sqlite3_stmt* s : std::as_const(cache_)) sqlite3_finalize(s);
        cache_.clear();
    }
    cache_.insert(sql, stmt);
}

void Session::fail(int rc, const QString& sql) const {
    const int extended = sqlite3_extended_errcode(db_);
    throw SqlException(rc & 0xff, extended ? extended : rc,
                       QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" (") + sql + QLatin1Char(')'));
}

int Session::exec(const QString& sql, const Args& args) {
    Statement st(*this, sql);
    st.bindAll(args);
    return st.execute();
}

void Session::execScript(const QString& sql) {
    checkThread();
    const QByteArray utf8 = sql.toUtf8();
    const char* next = utf8.constData();
    while (next && *next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        deleting_ = isDeleteStatement(QString::fromUtf8(next, qsizetype(std::strcspn(next, ";"))));
        int rc = sqlite3_prepare_v2(db_, next, -1, &stmt, &tail);
        if (rc == SQLITE_OK && stmt) {
            statementCounter_->fetch_add(1, std::memory_order_relaxed);
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        deleting_ = false;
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
    return st.row();
}

int Session::writeInsert(const TableInfo& table, InsertMode mode, const Columns& values, const Columns* update) {
    // The statement names the table's columns that the mapping holds, in column order.
    std::vector<const ColumnValue*> named;
    named.reserve(values.size());
    std::size_t next = 0;
    for (const ColumnInfo& c : table.columns) {
        if (next < values.size() && values[next].name == c.sqlName) {
            named.push_back(&values[next++]);  // the usual case: entries in column order
            continue;
        }
        for (const ColumnValue& v : values)
            if (v.name == c.sqlName) named.push_back(&v);
    }

    QString sql;
    sql.reserve(64 + qsizetype(named.size()) * 24);
    sql += mode == InsertMode::OrIgnore    ? QLatin1StringView("INSERT OR IGNORE INTO ")
           : mode == InsertMode::OrReplace ? QLatin1StringView("INSERT OR REPLACE INTO ")
                                           : QLatin1StringView("INSERT INTO ");
    sql += quoted(table.name);
    if (named.empty()) {
        sql += QLatin1StringView(" DEFAULT VALUES");
    } else {
        sql += QLatin1StringView(" (");
        for (std::size_t i = 0; i < named.size(); ++i) {
            if (i > 0) sql += QLatin1StringView(", ");
            sql += quoted(named[i]->name);
        }
        sql += QLatin1StringView(") VALUES (");
        for (std::size_t i = 0; i < named.size(); ++i) sql += i > 0 ? QLatin1StringView(", ?") : QLatin1StringView("?");
        sql += QLatin1Char(')');
    }

    std::vector<const SqlValue*> updateValues;
    if (mode == InsertMode::Upsert) {
        sql += QLatin1StringView(" ON CONFLICT(") + quoted(table.primaryKey().sqlName) + QLatin1Char(')');
        QString assignments;
        for (const ColumnInfo& c : table.columns) {
            const SqlValue* v = findColumn(update ? *update : values, c.sqlName);
            if (!v) continue;
            if (!assignments.isEmpty()) assignments += QLatin1StringView(", ");
            if (update) {
                assignments += quoted(c.sqlName) + QLatin1StringView(" = ?");
                updateValues.push_back(v);
            } else {
                assignments += quoted(c.sqlName) + QLatin1StringView(" = excluded.") + quoted(c.sqlName);
            }
        }
        sql += assignments.isEmpty() ? QLatin1StringView(" DO NOTHING") : QLatin1StringView(" DO UPDATE SET ") + assignments;
    }

    Statement st(*this, sql);
    int index = 1;
    for (const ColumnValue* v : named) st.bind(index++, v->value);
    for (const SqlValue* v : updateValues) st.bind(index++, *v);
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
    if (!where.trimmed().isEmpty()) sql += QLatin1StringView(" WHERE ") + where;

    Statement st(*this, sql);
    int index = 1;
    for (const SqlValue* v : bound) st.bind(index++, *v);
    for (const SqlValue& a : args) st.bind(index++, a);
    return st.execute();
}

qint64 Session::lastInsertRowId() const {
    checkThread();
    return sqlite3_last_insert_rowid(db_);
}

// ---- change tracking

void Session::onUpdate(void* self, int, const char*, const char* table, long long) {
    auto& tables = static_cast<Session*>(self)->statementTables_;
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        if (*it == table) return;
    tables.emplace_back(table);
}

int Session::onCommit(void* self) {
    auto* s = static_cast<Session*>(self);
    // A committing autocommit statement has not returned yet: its tables count too.
    s->statementSucceeded();
    s->committed_.unite(s->uncommitted_);
    s->uncommitted_.clear();
    return 0;
}

void Session::onRollback(void* self) {
    auto* s = static_cast<Session*>(self);
    s->statementTables_.clear();
    s->uncommitted_.clear();
}

void Session::statementSucceeded() {
    for (const auto& t : statementTables_) uncommitted_.insert(QString::fromStdString(t));
    statementTables_.clear();
}

void Session::markChanged(const QString& table) {
    checkThread();
    if (sqlite3_get_autocommit(db_))
        committed_.insert(table);
    else
        uncommitted_.insert(table);
}

void Session::flushChanges() {
    if (committed_.isEmpty()) return;
    QSet<QString> tables;
    tables.swap(committed_);
    if (notify_) notify_(tables);
}

void Session::endJob() {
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
        session_.exec(QStringLiteral("BEGIN"));
        session_.rollbackOnly_ = false;
    }
    ++session_.depth_;
}

Transaction::~Transaction() {
    if (done_) return;
    if (session_.depth_ > 1) {
        // A nested part failed: the whole transaction must not commit.
        session_.rollbackOnly_ = true;
        --session_.depth_;
        return;
    }
    session_.depth_ = 0;
    session_.rollbackOnly_ = false;
    if (!sqlite3_get_autocommit(session_.db_)) sqlite3_exec(session_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transaction::commit() {
    if (done_) throw std::logic_error("Transaktion wurde schon abgeschlossen");
    done_ = true;
    if (session_.depth_ > 1) {
        --session_.depth_;
        return;
    }
    session_.depth_ = 0;
    if (std::exchange(session_.rollbackOnly_, false)) {
        if (!sqlite3_get_autocommit(session_.db_)) sqlite3_exec(session_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw SqlException(SQLITE_ABORT, SQLITE_ABORT,
                           QStringLiteral("Transaktion zurückgerollt, weil ein Teil davon fehlgeschlagen ist"));
    }
    try {
        session_.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        if (!sqlite3_get_autocommit(session_.db_)) sqlite3_exec(session_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    session_.flushChanges();
}

}  // namespace sql
