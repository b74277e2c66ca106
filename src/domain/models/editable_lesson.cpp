/*
 * Implements copying, document loading and saving for the values the lesson editor works with.
 * Rich text travels as a pair of delta and plain text; a parsed document can ride along as a cache
 * that is checked against that pair before use. withDocuments() fills this cache for a whole
 * lesson, and LessonFields::of gathers the edited texts for saving. The copyWith methods leave the
 * original untouched and return an altered copy.
 */
#include "domain/models/editable_lesson.h"

#include "domain/rich_text.h"

// The cached document is copied along even if delta or text changes; document() then sees the
// mismatch and reads afresh.
RichFieldValue RichFieldValue::copyWith(const Changes& changes) const {
    RichFieldValue copy = *this;
    changes.delta.applyTo(copy.delta);
    changes.text.applyTo(copy.text);
    return copy;
}

RichFieldValue RichFieldValue::of(const RichTextDocument& document) {
    const StoredRichText stored = writeRichText(document);
    // Leaves the cache empty, so the first document() call on the result parses the stored pair
    // again.
    return {stored.json, stored.plain};
}

// The value a document was read from, kept beside it (implicitly shared strings) to tell whether it still fits.
struct RichFieldValue::Read {
    std::optional<QString> delta;
    QString text;
    RichTextDocument document;
};

RichTextDocument RichFieldValue::document() const {
    // Both halves must match: the same plain text with another delta may carry other formatting.
    if (read && read->delta == delta && read->text == text) return read->document;
    // The fresh result isn't kept, so repeated calls parse each time unless withDocument() came
    // first.
    return readRichText(delta, text);
}

RichFieldValue RichFieldValue::withDocument() const {
    RichFieldValue copy = *this;
    // Stores the source strings beside the document for the later match. The record is const and
    // shared by copies of the value.
    copy.read = std::make_shared<const Read>(Read{delta, text, readRichText(delta, text)});
    return copy;
}

// Fields that belong together, such as isDouble and doubleBlock or stufe and classStufen, aren't
// reconciled here; the caller passes a consistent set.
EntrySlot EntrySlot::copyWith(const Changes& changes) const {
    EntrySlot copy = *this;
    changes.notFinished.applyTo(copy.notFinished);
    changes.continuesFrom.applyTo(copy.continuesFrom);
    changes.continuedIn.applyTo(copy.continuedIn);
    changes.continuationNote.applyTo(copy.continuationNote);
    changes.weekSwap.applyTo(copy.weekSwap);
    changes.isSpecial.applyTo(copy.isSpecial);
    changes.subjectStufe.applyTo(copy.subjectStufe);
    changes.othersPlanned.applyTo(copy.othersPlanned);
    changes.entryId.applyTo(copy.entryId);
    changes.klasseId.applyTo(copy.klasseId);
    changes.fachId.applyTo(copy.fachId);
    changes.stufe.applyTo(copy.stufe);
    changes.classStufen.applyTo(copy.classStufen);
    changes.placement.applyTo(copy.placement);
    changes.isDouble.applyTo(copy.isDouble);
    changes.doubleBlock.applyTo(copy.doubleBlock);
    return copy;
}

// index and count are both none outside a unit, so change them together.
LessonContext LessonContext::copyWith(const Changes& changes) const {
    LessonContext copy = *this;
    changes.klasse.applyTo(copy.klasse);
    changes.subjectStufe.applyTo(copy.subjectStufe);
    changes.subjectTitle.applyTo(copy.subjectTitle);
    changes.color.applyTo(copy.color);
    changes.unitTitle.applyTo(copy.unitTitle);
    changes.index.applyTo(copy.index);
    changes.count.applyTo(copy.count);
    changes.placements.applyTo(copy.placements);
    changes.slot.applyTo(copy.slot);
    return copy;
}

// The context is one field here: to alter just its slot, build the new context with
// LessonContext::copyWith first.
EditableLesson EditableLesson::copyWith(const Changes& changes) const {
    EditableLesson copy = *this;
    changes.id.applyTo(copy.id);
    changes.isLibraryLesson.applyTo(copy.isLibraryLesson);
    changes.lessonId.applyTo(copy.lessonId);
    changes.entryId.applyTo(copy.entryId);
    changes.isWeekVersion.applyTo(copy.isWeekVersion);
    changes.title.applyTo(copy.title);
    changes.path.applyTo(copy.path);
    changes.content.applyTo(copy.content);
    changes.homework.applyTo(copy.homework);
    changes.differentiation.applyTo(copy.differentiation);
    changes.observation.applyTo(copy.observation);
    changes.technicalTerms.applyTo(copy.technicalTerms);
    changes.warmUp.applyTo(copy.warmUp);
    changes.psych.applyTo(copy.psych);
    changes.context.applyTo(copy.context);
    return copy;
}

// Takes the strings as given; the trimming done by `of` isn't repeated.
LessonFields LessonFields::copyWith(const Changes& changes) const {
    LessonFields copy = *this;
    changes.title.applyTo(copy.title);
    changes.content.applyTo(copy.content);
    changes.homework.applyTo(copy.homework);
    changes.differentiation.applyTo(copy.differentiation);
    changes.observation.applyTo(copy.observation);
    changes.technicalTerms.applyTo(copy.technicalTerms);
    changes.warmUp.applyTo(copy.warmUp);
    changes.psych.applyTo(copy.psych);
    return copy;
}

// Parses four documents in the calling thread, which is the cost a loader can take off the UI
// thread. The remaining texts are plain and need no parsing.
EditableLesson EditableLesson::withDocuments() const {
    EditableLesson copy = *this;
    copy.content = content.withDocument();
    copy.homework = homework.withDocument();
    copy.differentiation = differentiation.withDocument();
    copy.observation = observation.withDocument();
    return copy;
}

LessonFields LessonFields::of(const QString& title, RichFieldValue content, RichFieldValue homework,
                              RichFieldValue differentiation, RichFieldValue observation,
                              const QString& technicalTerms, const QString& warmUp, const QString& psych) {
    // Values are matched to members by position, and neighbours share a type, so a changed field
    // order would compile and mix up the texts. Only plain strings are trimmed, so "  Lesen "
    // becomes "Lesen"; rich fields keep their blanks, since their text has to stay in step with
    // the delta.
    return {title.trimmed(),         std::move(content),     std::move(homework),
            std::move(differentiation), std::move(observation), technicalTerms.trimmed(),
            warmUp.trimmed(),        psych.trimmed()};
}
