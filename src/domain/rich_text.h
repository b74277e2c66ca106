#pragma once

#include "platform/json/json.h"

#include <QList>
#include <QString>

#include <optional>

// One insert of a delta document: text (or an embedded object) with optional formatting attributes.
// Attributes and embeds are kept as JSON, so formatting this program does not draw survives a round trip.
struct RichTextOp {
    Json insert;      // a string, or an object for an embed
    Json attributes;  // an object, or null without formatting

    bool isText() const { return insert.is_string(); }
    QString text() const;  // the text, or U+FFFC for an embed

    friend bool operator==(const RichTextOp&, const RichTextOp&) = default;
};

// The rich-text editor's document: a list of insert operations ending with a line break.
class RichTextDocument {
public:
    // Nullopt unless `ops` is a non-empty list of inserts (text or embed, optional attribute object).
    // A document whose text does not end with a line break gets one.
    static std::optional<RichTextDocument> fromDelta(const Json& ops);
    // One insert of the text without attributes, ending with a line break.
    static RichTextDocument fromPlainText(const QString& plain);

    const QList<RichTextOp>& ops() const { return ops_; }
    Json toDelta() const;
    QString toPlainText() const;

    friend bool operator==(const RichTextDocument&, const RichTextDocument&) = default;

private:
    QList<RichTextOp> ops_;
};

// A rich-text field as stored: the delta as JSON text beside its plain-text copy.
struct StoredRichText {
    QString json;
    QString plain;

    friend bool operator==(const StoredRichText&, const StoredRichText&) = default;
};

// The stored delta, or the plain copy when the delta is missing or unreadable; never fails.
RichTextDocument readRichText(const std::optional<QString>& json, const QString& plain);
// JSON of the delta and the plain text without trailing whitespace.
StoredRichText writeRichText(const RichTextDocument& document);
RichTextDocument documentFromPlainText(const QString& plain);
