#pragma once

#include "data/repositories/content_owner.h"
#include "data/repositories/placement_reader.h"
#include "data/services/database/app_database.h"
#include "domain/models/editable_lesson.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>

#include <memory>
#include <optional>

// What the lesson editor loads and saves: a library lesson, or a week entry that shows its library lesson or
// its own version of it. Stateless; each operation is one job on the database worker. A loaded lesson is a
// snapshot: the editor reloads after its own writes.
class LessonRepository {
public:
    LessonRepository(AppDatabase& db, Clock clock);

    // The live library lesson as opened from the library; none for a missing or removed one.
    QFuture<std::optional<EditableLesson>> loadLesson(const QString& lessonId) const;
    // The live entry, showing its live library lesson unless it keeps its own version; none otherwise.
    QFuture<std::optional<EditableLesson>> loadForEntry(const QString& entryId) const;
    // Writes the fields unchanged into the library lesson (isLesson) or the week entry. An entry whose library
    // lesson was removed keeps what is saved as its own version, so the week shows it.
    QFuture<void> save(const QString& id, bool isLesson, const LessonFields& fields) const;
    // The entry keeps the fields as its own version; the library lesson stays as it is.
    QFuture<void> makeWeekVersion(const QString& entryId, const LessonFields& fields) const;
    // The library lesson takes the fields and the entry shows it again; both writes or neither.
    QFuture<void> adoptWeekVersion(const QString& entryId, const LessonFields& fields, const QString& lessonId) const;
    // The entry shows its library lesson again; its own texts stay stored but hidden.
    QFuture<void> discardWeekVersion(const QString& entryId) const;

    // ---- Inside a job
    std::optional<EditableLesson> loadLesson(sql::Session& s, const QString& lessonId) const;
    std::optional<EditableLesson> loadForEntry(sql::Session& s, const QString& entryId) const;

    static EditableLesson _fromLesson(const StundeRow& lesson, const QString& heading, LessonContext context,
                                      std::optional<QString> entryId = std::nullopt);
    // Walks up from the lesson by id, whatever the rows' deleted_at; a missing row ends the walk.
    LessonContext _contextOf(sql::Session& s, const StundeRow& lesson, const QString& klasse = {},
                             std::optional<EntrySlot> slot = std::nullopt) const;
    // None when the entry, its day or its week is removed.
    std::optional<EntrySlot> _slotOf(sql::Session& s, const WochenplanItemRow& entry) const;
    // The earliest placement (date, then period) of an entry continuing this one.
    static std::optional<LessonPlacement> _continuedIn(sql::Session& s, const PlacementReader& reader,
                                                       const QString& entryId);
    // Each one UPDATE by id, whatever deleted_at; columns not named keep their values.
    void _writeLesson(sql::Session& s, const QString& lessonId, const LessonFields& fields) const;
    void _writeEntry(sql::Session& s, const QString& entryId, const LessonFields& fields,
                     std::optional<bool> eigeneFassung = std::nullopt) const;
    void _setWeekVersion(sql::Session& s, const QString& entryId) const;

private:
    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<LessonRepository>> lessonRepositoryProvider;
// The lesson of the key (a library lesson for isLesson, else a week entry), loaded once; the editor invalidates
// its member after each of its writes. Goes when no editor watches it.
extern const state::ProviderFamily<AsyncValue<std::optional<EditableLesson>>, ContentOwner> editableLessonProvider;
