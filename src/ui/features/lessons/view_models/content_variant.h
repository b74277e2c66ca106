#pragma once

// Content nodes and levels as QML sees them: a level by its enum name ("sequenz"), a node as a map
// {id, title, sortIndex, detail, color (ARGB number or null), stufen}.

#include "data/repositories/content_repository.h"

#include <QVariantMap>

#include <optional>

namespace library {
std::optional<ContentLevel> levelFromName(const QString& name);
QVariantMap nodeToVariant(const ContentNode& node);
ContentNode nodeFromVariant(const QVariant& value);
QVariantMap entryToVariant(const ContentEntry& entry);
std::optional<ContentEntry> entryFromVariant(const QVariant& value);
// The text of a failure for the teacher (writeFeedback::errorText): a database failure by its kind, else the message.
QString failureText(std::exception_ptr error);
}  // namespace library
