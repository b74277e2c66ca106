// A stored delta (from the database, a backup or the sync) opened in the editor's document: building it
// never fails, and the delta read back from the document builds the same document again.

#include "domain/rich_text.h"
#include "fuzz_support.h"
#include "ui/core/rich_text/rich_text_bridge.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    static std::unique_ptr<QGuiApplication> app = [] {
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        return QCoreApplication::instance() ? nullptr : std::make_unique<QGuiApplication>(argc, argv);
    }();
    const RichTextDocument stored = readRichText(fuzz::text(data, size), QStringLiteral("Klartext"));
    QTextDocument doc;
    richText::build(doc, stored, 28);
    const RichTextDocument once = richText::read(doc);
    QTextDocument again;
    richText::build(again, once, 28);
    const RichTextDocument twice = richText::read(again);
    fuzz::check(once == twice, "the document reads back differently after a second build:",
                QString::fromStdString(once.toDelta().dump()));
    return 0;
}
