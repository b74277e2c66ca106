/*
 * Covers the values behind the lesson editor: rich fields stored as a delta plus plain text, the
 * trimmed set of lesson fields, and the lesson with its timetable slot. Two rules run through the
 * cases: copyWith separates absent from null, and a rich field's parsed document has to match its
 * current delta and text.
 */
#include "domain/models/editable_lesson.h"

#include "domain/rich_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(LessonFields, EditorDocumentsBecomeStoredPairsAndTextsAreTrimmed) {
    // The two halves of the pair treat the trailing blanks differently: the plain text loses them,
    // the delta keeps them, so reopening the editor shows what was typed. The line feed read back
    // below ends the document's last line.
    const RichFieldValue content = RichFieldValue::of(RichTextDocument::fromPlainText(u"Einstieg mit Bild  "_s));
    EXPECT_EQ(content.text, u"Einstieg mit Bild"_s);
    ASSERT_TRUE(content.delta);
    EXPECT_EQ(readRichText(content.delta, {}).toPlainText(), u"Einstieg mit Bild  \n"_s);

    // Trimming covers line feeds and tabs as well as blanks, and leaves inner characters alone.
    // The rich content passes through unchanged, and an empty rich argument stays equal to a
    // default value.
    const LessonFields fields =
        LessonFields::of(u"  Brüche \n"_s, content, {}, {}, {}, u" Nenner "_s, u"\tKopfrechnen"_s, u"Atmen "_s);
    EXPECT_EQ(fields.title, u"Brüche"_s);
    EXPECT_EQ(fields.content, content);
    EXPECT_EQ(fields.homework, RichFieldValue{});
    EXPECT_EQ(fields.technicalTerms, u"Nenner"_s);
    EXPECT_EQ(fields.warmUp, u"Kopfrechnen"_s);
    EXPECT_EQ(fields.psych, u"Atmen"_s);
}

TEST(EditableLesson, CopyWithKeepsAbsentAndClearsPresentNulls) {
    EditableLesson lesson;
    lesson.id = u"e1"_s;
    lesson.entryId = u"e1"_s;
    lesson.lessonId = u"s1"_s;
    lesson.isWeekVersion = true;
    lesson.title = u"Brüche"_s;
    EntrySlot slot;
    slot.entryId = u"e1"_s;
    slot.doubleBlock = DoubleBlock::lastPeriod;
    slot.weekSwap = WeekSwap{WeekType::b, {u"Englisch"_s}, false};
    LessonContext context;
    context.klasse = u"5a"_s;
    context.slot = slot;
    lesson.context = context;

    // Turning a week version into a library lesson swaps the id and both flags, yet the entry id
    // and the whole context, slot included, carry over because they are not named.
    const EditableLesson library = lesson.copyWith({.id = u"s1"_s, .isLibraryLesson = true, .isWeekVersion = false});
    EXPECT_EQ(library.id, u"s1"_s);
    EXPECT_EQ(library.entryId, u"e1"_s);
    EXPECT_EQ(library.title, u"Brüche"_s);
    EXPECT_EQ(library.context, lesson.context);

    // Now the entry id is named with null and must go, while the lesson id beside it stays.
    const EditableLesson fromLibrary = library.copyWith({.entryId = std::nullopt, .path = u""_s});
    EXPECT_EQ(fromLibrary.entryId, std::nullopt);
    EXPECT_EQ(fromLibrary.lessonId, u"s1"_s);

    const EntrySlot freed = slot.copyWith({.isDouble = true, .doubleBlock = std::nullopt});
    EXPECT_EQ(freed.doubleBlock, std::nullopt);
    EXPECT_TRUE(freed.isDouble);
    EXPECT_EQ(freed.weekSwap, slot.weekSwap);
    EXPECT_NE(freed, slot);
}

// A document read ahead of time stands in for reading only while the value is the one it was read from,
// and never makes two values differ.
TEST(RichFieldValue, ADocumentReadAheadServesOnlyItsOwnValue) {
    // The delta holds bold text, so a document rebuilt from the plain text alone would differ from
    // one read from the delta.
    const QString delta = uR"([{"insert":"fett","attributes":{"b":true}},{"insert":"\n"}])"_s;
    const RichFieldValue stored{delta, u"fett"_s};
    const RichFieldValue read = stored.withDocument();
    EXPECT_EQ(read, stored);
    EXPECT_EQ(read.document(), readRichText(delta, u"fett"_s));

    // These copies start from a value that already holds a document, so a stale one would show up.
    // The last row also changes the text, which is what counts once the delta is gone.
    const struct {
        const char* what;
        RichFieldValue value;
    } changed[] = {
        {"other delta", read.copyWith({.delta = std::optional(u"[{\"insert\":\"neu\\n\"}]"_s)})},
        {"no delta", read.copyWith({.delta = std::optional<QString>()})},
        {"other text, no delta", read.copyWith({.delta = std::optional<QString>(), .text = u"anders"_s})},
    };
    for (const auto& c : changed) {
        EXPECT_NE(c.value, read) << c.what;
        EXPECT_EQ(c.value.document(), readRichText(c.value.delta, c.value.text)) << c.what;
    }
    // A field assigned directly still reads what it holds.
    RichFieldValue edited = read;
    // Plain assignment does not pass through copyWith, so document() itself has to notice that the
    // value has moved on.
    edited.delta = std::nullopt;
    edited.text = u"Klartext"_s;
    EXPECT_EQ(edited.document().toPlainText(), u"Klartext\n"_s);
}
