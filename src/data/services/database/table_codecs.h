#pragma once

// The synced tables as one ordered list, parents before children: the sync, the backup and restore and
// the erasing of the device's data all walk it (writing in list order, deleting in reverse order).
// Each codec turns the table's rows into their JSON form and back, completes older JSON with the keys it
// may lack, and knows the device-local keys that never leave the device through the sync.

#include "data/services/database/app_database.h"
#include "platform/json/json.h"
#include "platform/sql/session.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TableCodec {
public:
    // How a decoded row is written:
    //   Insert          a new row (restore);
    //   InsertOrIgnore  a new row, or nothing when the key exists;
    //   Upsert          the query layer's insert-or-update: a null in a nullable column is left out of both
    //                   parts, so the stored value stays there (a pulled deletedAt null does not revive a row);
    //   InsertOrUpdate  a new row, or every column of the stored row replaced, nulls written as NULL.
    enum class Write { Insert, InsertOrIgnore, Upsert, InsertOrUpdate };

    virtual ~TableCodec() = default;
    TableCodec(const TableCodec&) = delete;
    TableCodec& operator=(const TableCodec&) = delete;

    const sql::TableInfo& info() const { return info_; }
    // The SQL name: the remote collection, the "pulled:" suffix and the backup key of the table.
    QString name() const { return info_.nameAsQString(); }
    // Keys that older JSON may lack, each with the value put in its place, in the order they are added.
    const Json& defaults() const { return defaults_; }
    // The device-local keys with the value a row new on this device gets.
    const Json& localOnly() const { return localOnly_; }
    // A copy of `json` without the device-local keys, in the order of `json`.
    Json withoutLocalOnly(const Json& json) const;

    // For code that walks the list without knowing the row types:
    // the JSON of a result row of this table (read under `tablePrefix` as map() does)...
    virtual Json encodeResult(const sql::ResultRow& row, QStringView tablePrefix = {}) const = 0;
    // ... and decoding a JSON row and writing it. Throws sql::RowJsonError before any SQL when the JSON
    // cannot be decoded, and what the write throws otherwise.
    virtual int write(sql::Session& s, const Json& json, Write mode) const = 0;

    // A row decoded ahead of its write, so that a whole file can be checked before anything is changed.
    class Decoded {
    public:
        virtual ~Decoded() = default;
        virtual int write(sql::Session& s, Write mode) const = 0;
    };
    // Throws sql::RowJsonError; touches no database.
    virtual std::unique_ptr<const Decoded> decodeAhead(const Json& json) const = 0;

protected:
    // Takes the defaults and local keys of a synced table; a table that is not synced is refused (logic_error).
    explicit TableCodec(const sql::TableInfo& info);
    // A new map of the defaults, then every entry of `json` (a given key replaces its default, also with null).
    Json completed(const Json& json) const;

private:
    const sql::TableInfo& info_;
    Json defaults_;
    Json localOnly_;
};

template <class Table>
class TableCodecOf final : public TableCodec {
public:
    using Row = typename Table::RowType;

    explicit TableCodecOf(const Table& table) : TableCodec(Table::kInfo), table_(table) {}

    const Table& table() const { return table_; }
    // Every column, the device-local ones too; date-times as ISO-8601 text.
    Json encode(const Row& row) const { return row.toJson(); }
    // The defaults for missing keys, then the row's fromJson. Throws sql::RowJsonError.
    Row decode(const Json& json) const { return Row::fromJson(defaults().empty() ? json : completed(json)); }

    Json encodeResult(const sql::ResultRow& row, QStringView tablePrefix = {}) const override {
        return encode(Table::map(row, tablePrefix));
    }
    int write(sql::Session& s, const Json& json, Write mode) const override { return writeRow(s, decode(json), mode); }
    std::unique_ptr<const Decoded> decodeAhead(const Json& json) const override {
        return std::make_unique<const DecodedRow>(decode(json));
    }

private:
    struct DecodedRow final : Decoded {
        explicit DecodedRow(Row r) : row(std::move(r)) {}
        int write(sql::Session& s, Write mode) const override { return writeRow(s, row, mode); }
        Row row;
    };

    static int writeRow(sql::Session& s, const Row& row, Write mode) {
        switch (mode) {
        case Write::Insert: return s.insert(row);
        case Write::InsertOrIgnore: return s.insertOrIgnore(row);
        case Write::Upsert: return s.insertOnConflictUpdate(row);
        case Write::InsertOrUpdate: return s.replace(row) ? 1 : s.insert(row);
        }
        return 0;
    }

    Table table_;  // a table object is only its description and an alias: cheap to keep
};

// A new list of the 25 codecs over `db`'s tables, parents before children; sync_state is not in it.
std::vector<std::unique_ptr<const TableCodec>> tableCodecs(const AppDatabase& db);
// The SQL names of those tables in the same order, for readers that hold no database.
QStringList syncedTableNames();
