#include "ui/features/week_plan/pickers/library_search.h"

namespace {

bool allIn(const QStringList& words, const QString& field) {
    for (const auto& w : words)
        if (!field.contains(w)) return false;
    return true;
}

bool allInAny(const QStringList& words, const QString& title, const QStringList& texts) {
    for (const auto& w : words) {
        bool found = title.contains(w);
        for (int i = 0; !found && i < texts.size(); ++i) found = texts[i].contains(w);
        if (!found) return false;
    }
    return true;
}

std::optional<QString> snippetFor(const SearchQuery& query, const LibraryItem& item) {
    if (auto s = query.snippetOf(item.item.node.title)) return s;
    for (const auto& text : item.searchTexts)
        if (auto s = query.snippetOf(text)) return s;
    return std::nullopt;
}

}  // namespace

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
    if (words.isEmpty()) return out;
    QList<int> titleHits, textHits;
    for (int i = 0; i < items_.size(); ++i) {
        if (allIn(words, titles_[i]))
            titleHits << i;
        else if (allInAny(words, titles_[i], texts_[i]))
            textHits << i;
    }
    out.total = int(titleHits.size() + textHits.size());
    for (int i : titleHits) {
        if (out.shown.size() >= limit) break;
        out.shown << LibrarySearchHit{items_[i], std::nullopt};
    }
    for (int i : textHits) {
        if (out.shown.size() >= limit) break;
        out.shown << LibrarySearchHit{items_[i], snippetFor(query, items_[i])};
    }
    return out;
}

QList<LibrarySearchHit> searchLibrary(const QList<LibraryItem>& items, const SearchQuery& query) {
    return LibraryIndex(items).search(query, std::numeric_limits<int>::max()).shown;
}
