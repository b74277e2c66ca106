/*
 * Converts between the rich-text document and its stored form, a JSON delta beside a plain-text
 * copy. Reading tries the delta first and falls back on the plain copy, so a damaged delta costs
 * the formatting but not the text. Both ways of building a document leave it ending with a line
 * break, and writing trims trailing whitespace from the plain copy only.
 */
#include "domain/rich_text.h"

namespace {

const QChar kLineBreak = QLatin1Char('\n');
const QChar kEmbed = QChar(0xFFFC);  // object replacement character

}  // namespace

QString RichTextOp::text() const {
    return isText() ? json::qstr(insert) : QString(kEmbed);
}

std::optional<RichTextDocument> RichTextDocument::fromDelta(const Json& ops) {
    if (!ops.is_array() || ops.empty()) return std::nullopt;
    RichTextDocument doc;
    for (const Json& op : ops) {
        if (!op.is_object()) return std::nullopt;
        const auto insert = op.find("insert");
        if (insert == op.end()) return std::nullopt;  // retain or delete: not a document
        // An empty string insert is refused like a number or null would be, and one bad entry
        // rejects the whole list.
        if (!(insert->is_string() && !insert->get_ref<const std::string&>().empty()) && !insert->is_object()) {
            return std::nullopt;
        }
        // Stays null when the key is absent or holds null, and toDelta then leaves the key out.
        Json attributes;
        if (const auto a = op.find("attributes"); a != op.end() && !a->is_null()) {
            if (!a->is_object()) return std::nullopt;
            attributes = *a;
        }
        doc.ops_.append({*insert, attributes});
    }
    // The list was checked to be non-empty, so last() is valid. The break goes in as an insert of
    // its own, so it does not take on the last insert's attributes: "Hi" in bold becomes bold "Hi"
    // plus a plain "\n". A closing embed gets one too.
    const RichTextOp& last = doc.ops_.last();
    if (!last.isText() || !last.text().endsWith(kLineBreak)) doc.ops_.append({Json("\n"), Json()});
    return doc;
}

RichTextDocument RichTextDocument::fromPlainText(const QString& plain) {
    RichTextDocument doc;
    doc.ops_.append({Json(json::utf8(plain.endsWith(kLineBreak) ? plain : plain + kLineBreak)), Json()});
    return doc;
}

Json RichTextDocument::toDelta() const {
    Json ops = Json::array();
    for (const RichTextOp& op : ops_) {
        Json item = Json::object();
        item["insert"] = op.insert;
        if (!op.attributes.is_null()) item["attributes"] = op.attributes;
        ops.push_back(std::move(item));
    }
    return ops;
}

QString RichTextDocument::toPlainText() const {
    QString out;
    for (const RichTextOp& op : ops_) out += op.text();
    return out;
}

RichTextDocument readRichText(const std::optional<QString>& json, const QString& plain) {
    if (json && !json->isEmpty()) {
        try {
            if (auto doc = RichTextDocument::fromDelta(json::parseLimited(*json))) return *doc;
        } catch (const json::ParseError&) {
            // unreadable: the plain copy below
        }
    }
    return documentFromPlainText(plain);
}

StoredRichText writeRichText(const RichTextDocument& document) {
    QString plain = document.toPlainText();
    // "Hi \n\n" is stored as "Hi", and a document of line breaks alone as an empty string. U+FFFC
    // is not whitespace, so a closing embed stays.
    qsizetype end = plain.size();
    while (end > 0 && plain[end - 1].isSpace()) --end;
    plain.truncate(end);
    // With the replace handler, invalid UTF-8 in a string becomes U+FFFD, where the default
    // handler would throw and the save would fail.
    return {json::qstr(document.toDelta().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)), plain};
}

RichTextDocument documentFromPlainText(const QString& plain) { return RichTextDocument::fromPlainText(plain); }
