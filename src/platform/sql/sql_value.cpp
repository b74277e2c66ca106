/*
 * Gives checked access to the variant behind SqlValue: an accessor returns the held alternative or
 * throws std::logic_error, and never converts, so real() on the integer 1 throws.
 */
#include "platform/sql/sql_value.h"

#include <stdexcept>

namespace sql {

SqlValue::SqlValue(const DateTime& d) {
    auto text = d.toSqlText();
    if (!text) throw std::invalid_argument("Zeitpunkt mit einem UTC-Versatz ohne ganze Minuten kann nicht gespeichert werden");
    v_ = std::move(*text);
}

qint64 SqlValue::integer() const {
    if (auto p = std::get_if<qint64>(&v_)) return *p;
    throw std::logic_error("SqlValue ist keine ganze Zahl");
}

double SqlValue::real() const {
    if (auto p = std::get_if<double>(&v_)) return *p;
    throw std::logic_error("SqlValue ist keine Kommazahl");
}

const QString& SqlValue::text() const {
    if (auto p = std::get_if<QString>(&v_)) return *p;
    throw std::logic_error("SqlValue ist kein Text");
}

// Moves the string out instead of copying it; the value remains of kind Text, but its content must
// not be relied on afterwards.
QString SqlValue::takeText() && {
    if (auto p = std::get_if<QString>(&v_)) return std::move(*p);
    throw std::logic_error("SqlValue ist kein Text");
}

const QByteArray& SqlValue::blob() const {
    if (auto p = std::get_if<QByteArray>(&v_)) return *p;
    throw std::logic_error("SqlValue ist kein Blob");
}

QString SqlValue::toString() const {
    switch (kind()) {
    case Kind::Null: return QStringLiteral("NULL");
    case Kind::Integer: return QString::number(integer());
    // Seventeen significant digits let a double be read back exactly; 0.1 therefore appears as
    // 0.10000000000000001.
    case Kind::Real: return QString::number(real(), 'g', 17);
    case Kind::Text: return text();
    case Kind::Blob: return QString::fromUtf8(blob());
    }
    return {};
}

}  // namespace sql
