#pragma once

#include "platform/sql/result_row.h"
#include "platform/sql/sql_error.h"
#include "platform/sql/sql_value.h"
#include "platform/sql/table.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sql {

class Session;
using Args = std::vector<SqlValue>;

// A prepared statement with bound values (RAII). Prepared statements are cached per SQL text by the
// session; the destructor resets and hands it back.
class Statement {
public:
    // Prepares one statement or throws SqlException (also when the text holds a second statement).
    Statement(Session& session, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(int index, const SqlValue& value);  // 1-based
    void bindAll(const Args& args);
    // Steps once: true when a result row is ready, false when done. Throws SqlException.
    bool step();
    // Steps to the end and returns the number of rows changed.
    int execute();
    ResultRow row() const;     // the current result row, with its own values
    ResultRow cursor() const;  // the current result row read straight from the statement; valid until the next step
    std::vector<ResultRow> rows();

private:
    Session& session_;
    QString sql_;
    sqlite3_stmt* stmt_ = nullptr;
    bool isDelete_;
    bool started_ = false;
    mutable std::shared_ptr<detail::ResultColumns> columns_;
};

// The one connection as seen from inside a job, on the database worker thread only. Everything is
// synchronous; a transaction spans whatever helpers a job calls.
class Session {
public:
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One statement with bound values; returns the number of changed rows.
    int exec(const QString& sql, const Args& args = {});
    // Several statements without values, one after the other (schema steps).
    void execScript(const QString& sql);
    std::vector<ResultRow> select(const QString& sql, const Args& args = {});
    std::optional<ResultRow> selectFirst(const QString& sql, const Args& args = {});
    // Maps every result row, e.g. select(sql, args, [](const ResultRow& r) { return KlassenTable::map(r); }).
    template <class F>
    auto select(const QString& sql, const Args& args, F&& map) {
        std::vector<std::invoke_result_t<F&, const ResultRow&>> out;
        Statement st(*this, sql);
        st.bindAll(args);
        while (st.step()) out.push_back(map(st.cursor()));
        return out;
    }
    // SELECT * FROM "table" <tail>, e.g. selectRows(db.klassen(), u"WHERE deleted_at IS NULL ORDER BY sort_index"_s).
    template <class Table>
    std::vector<typename Table::RowType> selectRows(const Table& table, const QString& tail = {}, const Args& args = {}) {
        return select(QStringLiteral("SELECT * FROM \"") + table.actualTableName() + QStringLiteral("\" ") + tail, args,
                      [](const ResultRow& r) { return Table::map(r); });
    }

    // Writes of rows and companions. Each checks the object first (validateIntegrity) and throws
    // InvalidDataException without writing when it fails; each returns the number of changed rows.
    template <class W>
    int insert(const W& w) {
        return writeInsert(W::Table::kInfo, InsertMode::Plain, checked(w, true));
    }
    template <class W>
    int insertOrIgnore(const W& w) {
        return writeInsert(W::Table::kInfo, InsertMode::OrIgnore, checked(w, true));
    }
    template <class W>
    int insertOrReplace(const W& w) {
        return writeInsert(W::Table::kInfo, InsertMode::OrReplace, checked(w, true));
    }
    // On a primary-key conflict the stored row takes the inserted object's columns (through "excluded");
    // columns it leaves out (absent, or null with omitted nulls) keep their stored values.
    template <class W>
    int insertOnConflictUpdate(const W& w) {
        return writeInsert(W::Table::kInfo, InsertMode::Upsert, checked(w, true));
    }
    // As above, but on conflict the stored row takes the columns of a different update object.
    template <class W, class U>
    int insertOnConflictUpdate(const W& w, const U& update) {
        static_assert(std::is_same_v<typename W::Table, typename U::Table>);
        Columns values = checked(w, true);
        Columns updateValues = checked(update, false);
        return writeInsert(W::Table::kInfo, InsertMode::Upsert, values, &updateValues);
    }
    // UPDATE "t" SET <present columns> WHERE <where>; `where` takes its values as plain "?" (bound after the
    // SET values); an empty `where` updates every row. An empty companion runs no statement and returns 0.
    template <class C>
    int update(const C& companion, const QString& where, const Args& args = {}) {
        return writeUpdate(C::Table::kInfo, checked(companion, false), where, args);
    }
    // Replaces the stored row with the same primary key by the whole row (nulls written as NULL).
    // Returns whether a row was replaced.
    template <class R>
    bool replace(const R& row) {
        Columns values = row.toColumns(false);
        check(row, values, true);
        return writeReplace(R::Table::kInfo, values);
    }

    // Schema steps from a table's declaration: CREATE TABLE IF NOT EXISTS ..., and
    // ALTER TABLE "t" ADD COLUMN <the column's current definition>.
    void createTable(const TableInfo& table);
    void addColumn(const TableInfo& table, QStringView sqlName);

    // Transactions: nested calls join the outer one; see Transaction.
    template <class F>
    auto transaction(F&& f);
    bool inTransaction() const { return depth_ > 0; }

    // Whether the file was removed, moved or replaced since it was opened (false in memory).
    bool hasMoved() const;

    // Reports a table as written where SQLite's update hook cannot see it.
    void markChanged(const QString& table);
    qint64 lastInsertRowId() const;

private:
    friend class Statement;
    friend class Transaction;
    friend class Database;
    enum class InsertMode { Plain, OrIgnore, OrReplace, Upsert };
    // Which columns an insert names and, for an upsert, assigns: the key of its statement text.
    struct WriteShape {
        const TableInfo* table;
        int mode;
        quint64 columns;
        quint64 updated;
        bool separateUpdate;
        friend bool operator==(const WriteShape&, const WriteShape&) = default;
        friend size_t qHash(const WriteShape& k, size_t seed = 0) {
            return qHashMulti(seed, k.table, k.mode, k.columns, k.updated, k.separateUpdate);
        }
    };

    Session(const QString& path, std::atomic<quint64>* statementCounter,
            std::function<void(const QSet<QString>&)> notify);

    template <class W>
    Columns checked(const W& w, bool isInserting) {
        Columns values = w.toColumns(true);
        check(w, values, isInserting);
        return values;
    }
    template <class W>
    void check(const W& w, const Columns& values, bool isInserting) {
        VerificationResult result = verify(W::Table::kInfo, values, isInserting);
        if (!result.isValid()) throw InvalidDataException(w.toString(), std::move(result));
    }
    int writeInsert(const TableInfo& table, InsertMode mode, const Columns& values, const Columns* update = nullptr);
    int writeUpdate(const TableInfo& table, const Columns& values, const QString& where, const Args& args);
    bool writeReplace(const TableInfo& table, const Columns& values);

    sqlite3_stmt* acquire(const QString& sql);
    void release(const QString& sql, sqlite3_stmt* stmt);
    [[noreturn]] void fail(int rc, const QString& sql) const;
    void checkThread() const;

    // Change tracking: the update hook collects the tables of the running statement; they count once the
    // statement succeeds, reach `committed_` when its transaction commits and are dropped on rollback.
    static void onUpdate(void* self, int op, const char* db, const char* table, long long rowid);
    static int onCommit(void* self);
    static void onRollback(void* self);
    void statementSucceeded();
    void statementFailed() { statementTables_.clear(); }
    void flushChanges();  // posts the committed tables, once
    void endJob();        // after every job: rolls back a transaction left open, posts autocommit writes
    void discardChanges();

    sqlite3* db_ = nullptr;
    std::thread::id owner_;
    std::atomic<quint64>* statementCounter_;
    std::function<void(const QSet<QString>&)> notify_;
    QHash<QString, sqlite3_stmt*> cache_;
    QHash<WriteShape, QString> insertSql_;
    std::vector<std::string> statementTables_;
    std::vector<std::string> uncommitted_;
    QSet<QString> committed_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    bool deleting_ = false;  // a DELETE statement is being prepared or run (see the authorizer)
};

// RAII transaction. The outermost one runs BEGIN and, on commit(), COMMIT; nested ones join it.
// Destroyed without commit (an exception on its way out) it rolls back the whole transaction - a nested
// one marks it, so that the outer commit() rolls back and throws instead of committing half the work.
// Tables written inside are reported once, after the outermost commit; rolled-back work reports nothing.
class Transaction {
public:
    explicit Transaction(Session& session);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Session& session_;
    bool done_ = false;
};

template <class F>
auto Session::transaction(F&& f) {
    Transaction tx(*this);
    if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
        f();
        tx.commit();
    } else {
        auto result = f();
        tx.commit();
        return result;
    }
}

}  // namespace sql
