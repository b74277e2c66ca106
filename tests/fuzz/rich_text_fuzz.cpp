// Stored rich text (a delta document as JSON beside its plain copy, from the database, a backup or the
// sync): reading never fails, and what is read stores and reads back as the same document.

#include "domain/rich_text.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    const RichTextDocument document = readRichText(fuzz::text(data, size), QStringLiteral("Klartext"));
    fuzz::check(document.toPlainText().endsWith(u'\n'), "a document does not end with a line break");
    const StoredRichText stored = writeRichText(document);
    const RichTextDocument back = readRichText(stored.json, stored.plain);
    fuzz::check(back == document, "the stored document reads back differently:", stored.json);
    return 0;
}
