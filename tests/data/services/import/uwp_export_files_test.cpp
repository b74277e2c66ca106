/*
 * Checks how a list of picked paths becomes the texts of one import: the last part of a path
 * decides by name and ending whether a file is the collection, the timetable, the week plans, a
 * notebook entry or none of these. The tests write small files into a temporary folder, hand their
 * paths to the asynchronous reader and wait for its result. Refusals are compared through their
 * German messages, so a change of wording in the reader has to be made here too.
 */
#include "await.h"
#include "data/services/import/uwp_export_files.h"
#include "temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class UwpExportFilesTest : public ::testing::Test {
protected:
    TempDir dir;

    // The name may contain folders, as in "neu/Kl. 3a.RTF"; they are made first because opening a
    // file for writing does not create them. The file is closed when f goes out of scope, so its
    // bytes are written out before the caller uses the path.
    QString put(const QString& name, const QByteArray& bytes) {
        const QString path = dir.file(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A file of `size` zero bytes without writing them (sparse).
    QString putSized(const QString& name, qint64 size) {
        // The empty file has to exist before it can be resized.
        const QString path = put(name, {});
        EXPECT_TRUE(QFile::resize(path, size));
        return path;
    }
    static QString messageOf(const QStringList& paths) {
        try {
            // Another exception type passes through and fails the test; a read without an error
            // ends at the marker text below.
            await(UwpExportFiles::read(paths));
        } catch (const UwpImportFileException& e) {
            return e.message();
        }
        return u"(kein Fehler)"_s;
    }
};

// The 0xFF byte in notes.txt is not valid UTF-8, so the test would fail with an exception if that
// file were read. A1B2.rtf and a1b2.RTF are two files only where the file system tells case apart.
TEST_F(UwpExportFilesTest, SortsThePickedFilesByName) {
    const auto files = await(UwpExportFiles::read({
        put(u"Collection.JSON"_s, "[1]"),
        put(u"STUNDENPLAN.json"_s, "{\"Tage\":[1]}"),
        put(u"wochenplaene.json"_s, "{\"Wochen\":[1]}"),
        put(u"notes.txt"_s, "\xff not read"),
        put(u"A1B2.rtf"_s, "gross"),
        put(u"a1b2.RTF"_s, "klein"),
        put(u"Kl. 3a.RTF"_s, "{\\rtf1 alt}"),
        put(u"neu/Kl. 3a.RTF"_s, "{\\rtf1 neu}"),
    }));
    EXPECT_EQ(files.collection, u"[1]"_s);
    EXPECT_EQ(files.timetable, u"{\"Tage\":[1]}"_s);
    EXPECT_EQ(files.weekPlans, u"{\"Wochen\":[1]}"_s);
    // Key case as picked; the same name again replaces the text in its first place.
    const UwpNotebookEntries expected = {
        {u"A1B2"_s, u"gross"_s}, {u"a1b2"_s, u"klein"_s}, {u"Kl. 3a"_s, u"{\\rtf1 neu}"_s}};
    EXPECT_EQ(files.notebookEntries, expected);
}

TEST_F(UwpExportFilesTest, WithoutTheOtherFilesTheDefaultsStand) {
    const auto files = await(UwpExportFiles::read({put(u"collection.json"_s, "[]")}));
    EXPECT_EQ(files.collection, u"[]"_s);
    EXPECT_EQ(files.timetable, u"{\"Tage\":[]}"_s);
    EXPECT_EQ(files.weekPlans, u"{\"Wochen\":[]}"_s);
    EXPECT_TRUE(files.notebookEntries.isEmpty());
    // The collection has no default: without its file the optional stays empty, so a caller can
    // tell a missing collection from an empty one.
    EXPECT_FALSE(await(UwpExportFiles::read({put(u"x.rtf"_s, "a")})).collection.has_value());
}

TEST_F(UwpExportFilesTest, BaseNamesOfWindowsAndPosixPaths) {
    EXPECT_EQ(UwpExportFiles::baseName(uR"(C:\Users\Lehrerin\Export\collection.json)"_s), u"collection.json"_s);
    EXPECT_EQ(UwpExportFiles::baseName(u"/home/lehrerin/Export/collection.json"_s), u"collection.json"_s);
    // Both separators count and the last one wins, whichever it is: here that is the backslash
    // before "b.rtf".
    EXPECT_EQ(UwpExportFiles::baseName(uR"(/mnt/c\Export/a\b.rtf)"_s), u"b.rtf"_s);
    EXPECT_EQ(UwpExportFiles::baseName(u"collection.json"_s), u"collection.json"_s);
    // On Linux a backslash may be part of a file name; the part after it is what the teacher called the file.
    const auto files = await(UwpExportFiles::read({put(uR"(C:\Export\collection.json)"_s, "[2]")}));
    EXPECT_EQ(files.collection, u"[2]"_s);
}

TEST_F(UwpExportFilesTest, AcceptsAByteOrderMark) {
    // EF BB BF is the mark and must not reach the JSON text; C3 A4 is "ä".
    const auto files = await(UwpExportFiles::read({put(u"collection.json"_s, "\xEF\xBB\xBF[\"\xC3\xA4\"]")}));
    EXPECT_EQ(files.collection, u"[\"ä\"]"_s);
}

TEST_F(UwpExportFilesTest, RefusesWhatItCannotTake) {
    // Named by the file's name alone, as the parse errors name it.
    EXPECT_EQ(messageOf({put(u"collection.json"_s, "[\"\xC3\"]")}), u"Die Datei „collection.json“ ist kein gültiger UTF-8-Text."_s);
    // C0 AF is an overlong form of "/", which UTF-8 forbids although the bit pattern looks like a
    // two-byte character.
    EXPECT_EQ(messageOf({put(u"wochenplaene.json"_s, "{\"a\":\"\xC0\xAF\"}")}),
              u"Die Datei „wochenplaene.json“ ist kein gültiger UTF-8-Text."_s);

    // One byte above the limit is enough for a refusal. Unlike the UTF-8 errors, this message
    // names the full path.
    const QString bigRtf = putSized(u"gross.rtf"_s, UwpExportFiles::kMaxRtfBytes + 1);
    EXPECT_EQ(messageOf({bigRtf}), u"Die Datei „%1“ ist größer als 16 MiB."_s.arg(bigRtf));
    const QString bigJson = putSized(u"stundenplan.json"_s, UwpExportFiles::kMaxJsonBytes + 1);
    EXPECT_EQ(messageOf({bigJson}), u"Die Datei „%1“ ist größer als 64 MiB."_s.arg(bigJson));
    // At the limit a file is taken (zero bytes are valid UTF-8).
    EXPECT_EQ(await(UwpExportFiles::read({putSized(u"voll.rtf"_s, UwpExportFiles::kMaxRtfBytes)})).notebookEntries.size(), 1);

    // The folder "fehlt" is never created, so opening fails. Only the start of the message is
    // compared, which leaves its ending open.
    const QString missing = dir.file(u"fehlt/collection.json"_s);
    EXPECT_TRUE(messageOf({missing}).startsWith(u"Die Datei „%1“ konnte nicht geöffnet werden"_s.arg(missing)));
    // Files of other names are never opened.
    EXPECT_EQ(messageOf({dir.file(u"fehlt/liesmich.txt"_s), put(u"ok.rtf"_s, "x")}), u"(kein Fehler)"_s);
}

}  // namespace
