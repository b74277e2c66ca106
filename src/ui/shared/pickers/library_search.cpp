/*
 * Finds the library items that hold every word of a query and lists title matches ahead of matches
 * that need the other texts. The index folds each item's fields once when it is built, so a search
 * only does substring tests on the folded copies. The original texts are used again for snippets
 * and hit ranges, which are made only for the hits within the limit.
 */
#include "ui/shared/pickers/library_search.h"

#include "ui/shared/pickers/picker_choices.h"

#include <algorithm>


using namespace Qt::StringLiterals;

namespace {

bool allIn(const QStringList& words, const QString& field) {
    for (const auto& w : words)
        if (!field.contains(w)) return false;
    return true;
}

// The words may be spread over fields: of two words, one can be in the title and the other in a
// text.
bool allInAny(const QStringList& words, const QString& title, const QStringList& texts) {
    for (const auto& w : words) {
        bool found = title.contains(w);
        for (int i = 0; !found && i < texts.size(); ++i) found = texts[i].contains(w);
        if (!found) return false;
    }
    return true;
}

bool anyIn(const QStringList& words, const QString& field) {
    return std::any_of(words.cbegin(), words.cend(), [&](const QString& w) { return field.contains(w); });
}

// The snippet of the first field holding a word. The folded fields say which one it is, so only that
// field is folded again (for the hits' places in the original text).
std::optional<QString> snippetFor(const SearchQuery& query, const LibraryItem& item, const QString& title,
                                  const QStringList& texts) {
    // A text hit can still have some of its words in the title, and then the title supplies the
    // snippet.
    if (anyIn(query.words(), title)) return query.snippetOf(item.item.node.title);
    for (qsizetype k = 0; k < texts.size() && k < item.searchTexts.size(); ++k)
        if (anyIn(query.words(), texts[k])) return query.snippetOf(item.searchTexts[k]);
    return std::nullopt;
}

}  // namespace

// titles_ and texts_ run parallel to items_: index i means the same item in all three.
LibraryIndex::LibraryIndex(QList<LibraryItem> items) : items_(std::move(items)) {
    titles_.reserve(items_.size());
    texts_.reserve(items_.size());
    for (const auto& item : items_) {
        titles_ << foldForSearch(item.item.node.title).text;
        QStringList folded;
        for (const auto& t : item.searchTexts) folded << foldForSearch(t).text;
        texts_ << folded;
    }
}

LibraryIndex::Result LibraryIndex::search(const SearchQuery& query, int limit) const {
    Result out;
    const QStringList& words = query.words();
    // allIn is true for an empty word list, so without this return every item would count as a
    // title hit.
    if (words.isEmpty()) return out;
    QList<int> titleHits, textHits;
    for (int i = 0; i < items_.size(); ++i) {
        if (allIn(words, titles_[i]))
            titleHits << i;
        else if (allInAny(words, titles_[i], texts_[i]))
            textHits << i;
    }
    // Counted before the limit applies: 30 title and 40 text hits with limit 50 give total 70, and
    // shown holds the 30 plus 20 text hits.
    out.total = int(titleHits.size() + textHits.size());
    for (int i : titleHits) {
        if (out.shown.size() >= limit) break;
        out.shown << LibrarySearchHit{items_[i], std::nullopt};
    }
    for (int i : textHits) {
        if (out.shown.size() >= limit) break;
        out.shown << LibrarySearchHit{items_[i], snippetFor(query, items_[i], titles_[i], texts_[i])};
    }
    return out;
}

QList<LibrarySearchHit> searchLibrary(const QList<LibraryItem>& items, const SearchQuery& query) {
    return LibraryIndex(items).search(query, std::numeric_limits<int>::max()).shown;
}

// A flat list of start and end pairs, so its size is always even.
QList<int> hitRanges(const QString& text, const SearchQuery& query) {
    QList<int> out;
    for (const auto& h : query.hitsIn(text)) out << h.start << h.end;
    return out;
}

PickerSearchFound findForPicker(const LibraryIndex& index, const QString& text, int limit) {
    const SearchQuery query(text);
    PickerSearchFound out{index.search(query, limit), {}, {}};
    for (const auto& h : out.result.shown) {
        out.titleHits << hitRanges(titleOrDash(h.item.item.node.title), query);
        // A hit without a snippet adds an empty list, which keeps snippetHits aligned with shown.
        out.snippetHits << (h.snippet ? hitRanges(*h.snippet, query) : QList<int>());
    }
    return out;
}
