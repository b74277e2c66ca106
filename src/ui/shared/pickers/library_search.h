#pragma once

// The lesson picker's library search: title hits before text hits, each in item order, with a snippet of
// the first field that holds a word. The items' texts are folded once (LibraryIndex), so a keystroke only
// matches; snippets are made only for the rows that are shown.

#include "data/repositories/content_repository.h"
#include "domain/text_search.h"

#include <QList>
#include <QString>

#include <optional>

struct LibrarySearchHit {
    LibraryItem item{};
    std::optional<QString> snippet{};  // none for a title hit
    friend bool operator==(const LibrarySearchHit&, const LibrarySearchHit&) = default;
};

// Every hit, each text hit with its snippet.
QList<LibrarySearchHit> searchLibrary(const QList<LibraryItem>& items, const SearchQuery& query);

// The items of one scope with their folded title and texts.
class LibraryIndex {
public:
    explicit LibraryIndex(QList<LibraryItem> items);

    struct Result {
        QList<LibrarySearchHit> shown;  // the first `limit` hits, with snippets
        int total = 0;                  // all hits
    };
    Result search(const SearchQuery& query, int limit) const;
    const QList<LibraryItem>& items() const { return items_; }

private:
    QList<LibraryItem> items_;
    QList<QString> titles_;        // folded
    QList<QStringList> texts_;     // folded
};

// The picker's search for one keystroke: the shown hits with the hit ranges of their title and snippet
// (start and end of each, one pair after the other); the texts stay plain, the row marks the ranges.
struct PickerSearchFound {
    LibraryIndex::Result result;
    QList<QList<int>> titleHits;
    QList<QList<int>> snippetHits;  // empty for a title hit
};
PickerSearchFound findForPicker(const LibraryIndex& index, const QString& text, int limit);
// The hits of the query in `text` as start and end pairs.
QList<int> hitRanges(const QString& text, const SearchQuery& query);
