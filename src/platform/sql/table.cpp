/*
 * Builds the SQL text of a table from its static column descriptions and checks the values of a
 * write against the same descriptions. A column's clause comes from ColumnInfo::definition, which
 * createStatement joins with the primary key and the table constraints. The check pairs entries
 * with columns by SQL name and collects failures under the field names instead of stopping at the
 * first.
 */
#include "platform/sql/table.h"

namespace sql {

namespace {

// Doubles quotes inside the name, as SQL requires within a quoted identifier: a"b becomes "a""b".
QString quoted(QStringView name) { return QLatin1Char('"') + name.toString().replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

QLatin1StringView sqlType(ColumnType type) {
    switch (type) {
    case ColumnType::Text:
    case ColumnType::DateTime:
    case ColumnType::Date: return QLatin1StringView("TEXT");
    case ColumnType::Integer:
    case ColumnType::Colour:
    case ColumnType::Bool: return QLatin1StringView("INTEGER");
    case ColumnType::Real: return QLatin1StringView("REAL");
    }
    return {};
}

}  // namespace

QString ColumnInfo::definition() const {
    QString s = quoted(sqlName) + QLatin1Char(' ') + sqlType(type) +
                (nullable ? QLatin1StringView(" NULL") : QLatin1StringView(" NOT NULL"));
    // The default is copied in verbatim, so a text default must bring its own single quotes.
    if (defaultSql) s += QLatin1StringView(" DEFAULT ") + QLatin1StringView(defaultSql);
    // A nullable Bool still accepts NULL, because a CHECK fails only when its expression is false,
    // and NULL IN (0, 1) is NULL.
    if (type == ColumnType::Bool) s += QLatin1StringView(" CHECK (") + quoted(sqlName) + QLatin1StringView(" IN (0, 1))");
    if (references) s += QLatin1StringView(" REFERENCES ") + QLatin1StringView(references) + QLatin1StringView(" (id)");
    return s;
}

int TableInfo::indexOf(QStringView sqlName) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].sqlName == sqlName) return int(i);
    return -1;
}

QString TableInfo::createStatement() const {
    QString s = QLatin1StringView("CREATE TABLE IF NOT EXISTS ") + quoted(name) + QLatin1StringView(" (");
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) s += QLatin1StringView(", ");
        s += columns[i].definition();
    }
    s += QLatin1StringView(", PRIMARY KEY (") + quoted(primaryKey().sqlName) + QLatin1Char(')');
    for (const char* c : constraints) s += QLatin1StringView(", ") + QLatin1StringView(c);
    s += QLatin1StringView(");");
    return s;
}

// The QString refers to the name's characters without copying them, so they must outlive it; the
// string literals behind kInfo do.
QString TableInfo::nameAsQString() const { return QString::fromRawData(reinterpret_cast<const QChar*>(name.utf16()), name.size()); }

RowJsonError::RowJsonError(Kind kind, QStringView field, const QString& problem)
    : std::runtime_error((field.isEmpty() ? problem : QStringLiteral("„") + field.toString() + QStringLiteral("“: ") + problem)
                             .toStdString()),
      kind_(kind),
      field_(field.toString()) {}

QString detail::textOfSqlLiteral(const char* literal) {
    if (qstrcmp(literal, "''") == 0) return {};  // the common case, without an allocation per row
    QString text = QString::fromUtf8(literal);
    // Unquoted literals pass through unchanged. The length test keeps a lone quote, which both
    // starts and ends with one, from being cut.
    if (text.size() < 2 || !text.startsWith(QLatin1Char('\'')) || !text.endsWith(QLatin1Char('\''))) return text;
    // Strips the outer quotes and undoubles the inner ones: 'it''s' gives it's.
    return text.mid(1, text.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
}

// A null pointer means the column has no entry, while an entry holding NULL gives a pointer to a
// null value. The pointer refers into the passed list.
const SqlValue* findColumn(const Columns& columns, QStringView sqlName) {
    for (const auto& c : columns)
        if (c.name == sqlName) return &c.value;
    return nullptr;
}

const QString VerificationResult::kMissingReason = QStringLiteral("This value was required, but isn't present");
const QString VerificationResult::kNotNullableReason =
    QStringLiteral("This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");

void VerificationResult::addMissing(QStringView label) { failures_.push_back({label.toString(), kMissingReason}); }

void VerificationResult::addNullInNotNullable(QStringView label) {
    failures_.push_back({label.toString(), kNotNullableReason});
}

VerificationResult verify(const TableInfo& table, const Columns& columns, bool isInserting) {
    VerificationResult result;
    // Entries stand in column order, so one pass pairs them with the columns.
    std::size_t next = 0;
    // The position moves on only after a match. With columns a, b, c and entries a, c, column b
    // finds nothing, the position stays at c, and c then pairs directly. An entry out of order is
    // still found by the search.
    for (const ColumnInfo& c : table.columns) {
        const SqlValue* value = nullptr;
        if (next < columns.size() && columns[next].name == c.sqlName) {
            value = &columns[next++].value;
        } else {
            value = findColumn(columns, c.sqlName);
        }
        if (value) {
            // A present NULL fails even if the column has a default, and in updates as well as
            // inserts; a missing entry matters only when inserting.
            if (value->isNull() && !c.nullable) result.addNullInNotNullable(c.fieldName);
        } else if (isInserting && c.required()) {
            result.addMissing(c.fieldName);
        }
    }
    return result;
}

}  // namespace sql
