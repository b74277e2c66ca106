/*
 * Finds library items that hold every word of a query and turns the hits into escaped, marked HTML
 * for the picker. The constructor folds each title and text once into lists that run parallel to
 * the items, so index i means the same item in all three. A search compares the query's words with
 * these folded copies, while snippets and markup are made from the original text. One picker call
 * runs the search and then builds a title and a snippet entry for each shown hit, in the same
 * order.
 */
#include "ui/features/week_plan/pickers/library_search.h"

#include "ui/features/week_plan/pickers/picker_choices.h"


using namespace Qt::StringLiterals;

namespace {

bool allIn(const QStringList& words, const QString& field) {
    for (const auto& w : words)
        if (!field.contains(w)) return false;
    return true;
}

// The words may be spread over different fields: "wald tier" matches an item with "wald" in its
// title and "tier" in one of its texts.
bool allInAny(const QStringList& words, const QString& title, const QStringList& texts) {
    for (const auto& w : words) {
        bool found = title.contains(w);
        for (int i = 0; !found && i < texts.size(); ++i) found = texts[i].contains(w);
        if (!found) return false;
    }
    return true;
}

// The title is tried first, because a text hit can still have some of its words there.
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

// A query without words finds nothing rather than everything. Both hit lists are completed before
// `limit` applies, so `total` also counts the hits that are cut off.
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

QString highlightedHtml(const QString& text, const SearchQuery& query, const QColor& hit, const QColor& background) {
    // The library's own text is always escaped: "<" and "&" show as typed.
    const QString open = u"<span style=\"font-weight:700; color:%1; background-color:%2\">"_s.arg(
        hit.isValid() ? hit.name() : u"#000000"_s, background.isValid() ? background.name() : u"#ffe082"_s);
    QString out;
    int at = 0;
    // The plain text between two hits is copied from `at`, so the hits have to come in ascending
    // order and must not overlap.
    for (const auto& h : query.hitsIn(text)) {
        out += text.mid(at, h.start - at).toHtmlEscaped();
        out += open + text.mid(h.start, h.end - h.start).toHtmlEscaped() + u"</span>"_s;
        at = h.end;
    }
    out += text.mid(at).toHtmlEscaped();
    return out;
}

PickerSearchFound findForPicker(const LibraryIndex& index, const QString& text, int limit, const QColor& hit,
                                const QColor& background) {
    const SearchQuery query(text);
    PickerSearchFound out{index.search(query, limit), {}, {}};
    for (const auto& h : out.result.shown) {
        // A title without a hit stays plain text (empty here), which is cheaper to lay out.
        const QString title = titleOrDash(h.item.item.node.title);
        out.titleHtml << (query.hitsIn(title).isEmpty() ? QString() : highlightedHtml(title, query, hit, background));
        out.snippetHtml << (h.snippet ? highlightedHtml(*h.snippet, query, hit, background) : QString());
    }
    return out;
}
