#pragma once
// Readable gtest output for Qt and project values; force-included into every test file.
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <ostream>

#include "platform/time/date_time.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']'; }
inline void PrintTo(const DateTime& d, std::ostream* os) { *os << d.toDisplayString().toStdString() << (d.isUtc() ? "" : " (local)"); }
// A locale parameter must print the same in every run: ctest names the test by it.
inline void PrintTo(const QLocale& l, std::ostream* os) { *os << l.name().toStdString(); }
