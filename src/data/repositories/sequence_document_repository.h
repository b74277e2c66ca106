#pragma once

#include "data/services/database/app_database.h"
#include "domain/models/sequence_document.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>

#include <memory>
#include <optional>

// The printable overview of one Sequenz: subject, Lernbereich, units and every lesson with its texts,
// materials, notebook entry and the week it is (or was last) planned in. Read fresh on every load; each
// related table is read once for all lessons.
class SequenceDocumentRepository {
public:
    SequenceDocumentRepository(AppDatabase& db, Clock clock);
    virtual ~SequenceDocumentRepository() = default;

    // None when the Sequenz does not exist or was removed. Virtual, so a page test can answer in its place.
    virtual QFuture<std::optional<SequenceDocument>> load(const QString& sequenzId) const;
    std::optional<SequenceDocument> load(sql::Session& s, const QString& sequenzId) const;

private:
    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<SequenceDocumentRepository>> sequenceDocumentRepositoryProvider;
