#pragma once

// The lesson picker's library search: title hits before text hits, each in item order, with a snippet of
// the first field that holds a word. The items' texts are folded once (LibraryIndex), so a keystroke only
// matches; snippets are made only for the rows that are shown.

#include "data/repositories/content_repository.h"
#include "domain/text_search.h"

#include <QColor>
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

// The picker's search for one keystroke: the shown hits with their title and snippet as HTML (the
// library's text escaped, the hits marked in the given colours); a title without a hit is left empty.
struct PickerSearchFound {
    LibraryIndex::Result result;
    QStringList titleHtml;
    QStringList snippetHtml;  // empty for a title hit
};
PickerSearchFound findForPicker(const LibraryIndex& index, const QString& text, int limit, const QColor& hit,
                                const QColor& background);
// `text` as HTML with every hit of the query in bold on the background colour; the rest escaped.
QString highlightedHtml(const QString& text, const SearchQuery& query, const QColor& hit, const QColor& background);
