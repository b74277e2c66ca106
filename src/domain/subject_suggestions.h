#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Subject names offered while the teacher types a new subject's name, at most ten.
// `names` come first; `extra` are the curriculum's subjects for the state and grade level (none when
// the curriculum or the grade level is not known), otherwise a built-in primary-school list stands in.
// Names the class already has and the typed text itself are never offered.
QStringList subjectSuggestions(const QStringList& names, const std::optional<QStringList>& extra,
                               const QStringList& existing, const QString& typed);
