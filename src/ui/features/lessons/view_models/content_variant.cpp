/*
 * Turns content nodes and entries into QVariant maps and back, so the writing and reading
 * functions must agree on every key. An entry nests a node's map beside its level's name. Reading
 * an entry fails only on an unknown level; missing node fields become empty or zero.
 */
#include "ui/features/lessons/view_models/content_variant.h"

#include "data/repositories/query_support.h"
#include "ui/core/snack_bar/write_feedback.h"

namespace library {

std::optional<ContentLevel> levelFromName(const QString& name) {
    // The levels are listed by hand: one left out here could still be written by entryToVariant
    // but would be rejected on reading.
    for (ContentLevel l : {ContentLevel::klasse, ContentLevel::fach, ContentLevel::lernbereich, ContentLevel::sequenz,
                           ContentLevel::einheit, ContentLevel::stunde})
        if (contentLevelName(l) == name) return l;
    return std::nullopt;
}

QVariantMap nodeToVariant(const ContentNode& node) {
    QVariantList stufen;
    for (int s : node.stufen) stufen << s;
    // The colour travels as a double, which holds an ARGB value such as 4294967295 exactly
    // although it overflows a signed 32-bit int.
    return {{QStringLiteral("id"), node.id},
            {QStringLiteral("title"), node.title},
            {QStringLiteral("sortIndex"), node.sortIndex},
            {QStringLiteral("detail"), node.detail},
            {QStringLiteral("color"), node.color ? QVariant(double(*node.color)) : QVariant::fromValue(nullptr)},
            {QStringLiteral("stufen"), stufen}};
}

ContentNode nodeFromVariant(const QVariant& value) {
    const QVariantMap m = value.toMap();
    ContentNode n;
    n.id = m.value(QStringLiteral("id")).toString();
    n.title = m.value(QStringLiteral("title")).toString();
    n.sortIndex = m.value(QStringLiteral("sortIndex")).toLongLong();
    n.detail = m.value(QStringLiteral("detail")).toString();
    const QVariant c = m.value(QStringLiteral("color"));
    // A missing or null colour stays unset, which keeps it distinct from a stored 0.
    if (c.isValid() && !c.isNull()) n.color = qint64(c.toDouble());
    for (const QVariant& s : m.value(QStringLiteral("stufen")).toList()) n.stufen << s.toInt();
    return n;
}

QVariantMap entryToVariant(const ContentEntry& entry) {
    return {{QStringLiteral("level"), contentLevelName(entry.level)}, {QStringLiteral("node"), nodeToVariant(entry.node)}};
}

std::optional<ContentEntry> entryFromVariant(const QVariant& value) {
    const QVariantMap m = value.toMap();
    const auto level = levelFromName(m.value(QStringLiteral("level")).toString());
    if (!level) return std::nullopt;
    return ContentEntry{*level, nodeFromVariant(m.value(QStringLiteral("node")))};
}

QString failureText(std::exception_ptr error) { return writeFeedback::errorText(error); }

}  // namespace library
