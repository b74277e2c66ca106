/*
 * Gathers everything a printed or shown Sequenz needs into one SequenceDocument, inside a single
 * database job. It first fixes the order of units and lessons as a list of parts, then reads the
 * lesson data for all ids together, and last joins both in memory. The result is empty only when
 * the Sequenz itself is missing or deleted; other absent rows just leave their fields blank.
 */
#include "data/repositories/sequence_document_repository.h"

#include "data/repositories/content_repository.h"
#include "data/repositories/placement_reader.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"

#include <QHash>

using namespace Qt::StringLiterals;

SequenceDocumentRepository::SequenceDocumentRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

std::optional<SequenceDocument> SequenceDocumentRepository::load(sql::Session& s, const QString& sequenzId) const {
    const auto sequence =
        repo::singleOrNull(s.selectRows(db_->sequenzen(), u"WHERE id = ? AND deleted_at IS NULL"_s, {sequenzId}));
    if (!sequence) return std::nullopt;
    // Area and subject are read without a deleted_at check, so a live Sequenz keeps their titles
    // and colour even when they are deleted. A missing area also means no subject.
    const auto area = repo::singleOrNull(s.selectRows(db_->lernbereiche(), u"WHERE id = ?"_s, {sequence->lernbereichId}));
    const auto subject =
        area ? repo::singleOrNull(s.selectRows(db_->faecher(), u"WHERE id = ?"_s, {area->fachId})) : std::nullopt;

    // The units and the lessons directly under the Sequenz in their common order, each as its lesson ids.
    struct Part {
        std::optional<EinheitRow> unit;
        QStringList lessonIds;
    };
    QList<Part> parts;
    // It is given the same session for its reads, so they run within this job.
    const ContentRepository content(*db_, clock_);
    for (const ContentEntry& entry : content.sequenzContents(s, sequenzId)) {
        if (entry.level == ContentLevel::einheit) {
            // The unit's lessons follow in the order children() returns them. Should the unit's
            // row not be found, the part keeps its lessons but has no unit heading.
            Part part{repo::singleOrNull(s.selectRows(db_->einheiten(), u"WHERE id = ?"_s, {entry.node.id})), {}};
            for (const ContentNode& lesson : content.children(s, ContentLevel::stunde, {.parentId = entry.node.id}))
                part.lessonIds << lesson.id;
            parts << part;
        } else {
            // A lesson directly under the Sequenz becomes a part of its own, without a unit.
            parts << Part{std::nullopt, {entry.node.id}};
        }
    }
    // Flattening the ids lets each table below be read with one query, however many lessons there
    // are.
    QStringList lessonIds;
    for (const Part& part : parts) lessonIds << part.lessonIds;

    QHash<QString, StundeRow> lessons;
    QHash<QString, QStringList> material;
    QHash<QString, QString> notebook;
    QHash<QString, QList<LessonPlacement>> placements;
    if (!lessonIds.isEmpty()) {
        lessons = repo::byId(s, db_->stunden(), lessonIds);
        const sql::Args ids{repo::listArg(lessonIds)};
        // The rows arrive by sort index across all lessons, and appending keeps that order within
        // each lesson's list. The IN condition rules out a null stunde_id, so the dereference
        // holds.
        for (const auto& item : s.selectRows(db_->materialItems(),
                                             u"WHERE "_s + repo::inList(u"stunde_id") + u" AND deleted_at IS NULL ORDER BY sort_index"_s, ids))
            material[*item.stundeId] << item.material;
        // Several live entries of one lesson: the newest wins, the same one on every read.
        for (const auto& entry : s.selectRows(db_->hefteintraege(),
                                              u"WHERE "_s + repo::inList(u"element_id") + u" AND deleted_at IS NULL ORDER BY updated_at, id"_s, ids))
            notebook.insert(entry.elementId, entry.plainText);
        placements = PlacementReader(*db_).forLessons(s, lessonIds);
    }

    // Works only on the maps filled above and runs no query. An id without a lesson row still
    // yields a lesson, with its material, notebook text and week label but blank texts; value()
    // gives an empty list or string for an id that has none.
    const auto lessonOf = [&](const QString& id) {
        const std::optional<StundeRow> row = repo::lookup(lessons, id);
        DocumentLesson lesson{.material = material.value(id),
                              .weekLabel = documentWeekLabel(placements.value(id), clock_())};
        lesson.notebookEntry = notebook.value(id);
        if (row) {
            lesson.title = row->title;
            lesson.content = row->inhaltText;
            lesson.homework = row->hausaufgabeText;
            lesson.differentiation = row->differenzierungText;
            lesson.observation = row->schuelerbeobachtungText;
            lesson.terms = row->fachbegriffe;
            lesson.warmUp = row->aue;
            lesson.psy = row->psy;
        }
        return lesson;
    };
    QList<DocumentPart> documentParts;
    // Repeats the order of parts, which sectionsOf then receives as the basis for the document's
    // sections.
    for (const Part& part : parts) {
        DocumentPart documentPart;
        if (part.unit) documentPart.unit = DocumentUnit{part.unit->title, part.unit->inhalt};
        for (const QString& id : part.lessonIds) documentPart.lessons << lessonOf(id);
        documentParts << documentPart;
    }
    return SequenceDocument{.title = sequence->title,
                            .subjectTitle = subject ? subject->title : QString(),
                            .areaTitle = area ? area->title : QString(),
                            .subjectStufe = subject && subject->klassenstufe ? std::optional(int(*subject->klassenstufe)) : std::nullopt,
                            .color = subject ? subject->color : std::nullopt,
                            .sections = SequenceDocument::sectionsOf(documentParts)};
}

QFuture<std::optional<SequenceDocument>> SequenceDocumentRepository::load(const QString& sequenzId) const {
    // The job holds its own copy of the repository, so it does not depend on this object living
    // until it runs.
    return db_->run([self = *this, sequenzId](sql::Session& s) { return self.load(s, sequenzId); });
}

const state::Provider<std::shared_ptr<SequenceDocumentRepository>> sequenceDocumentRepositoryProvider{
    u"sequenceDocumentRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<SequenceDocumentRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};
