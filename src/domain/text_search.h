#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Search compares lower-cased texts with German umlauts, ß and common accents folded.
// All positions are UTF-16 code units.
struct FoldedText {
    QString text;
    // For every code unit of `text` the index of the code unit of the original it came from,
    // plus one final entry: the original's length.
    QList<int> indexMap;
};

FoldedText foldForSearch(const QString& text);

// A half-open range [start, end) of code units in the searched text.
struct SearchHit {
    int start = 0;
    int end = 0;

    friend bool operator==(const SearchHit&, const SearchHit&) = default;
};

class SearchQuery {
public:
    explicit SearchQuery(const QString& query);

    // Non-empty folded words in query order; none for a blank query.
    const QStringList& words() const { return words_; }

    // Every word occurs in some field; a query without words matches everything.
    bool matchesAll(const QStringList& fields) const;
    // Hits of all words in `text`, sorted by start, overlapping and touching hits merged.
    QList<SearchHit> hitsIn(const QString& text) const;
    // A one-line excerpt around the first hit, with "…" where text was cut; nullopt without a hit.
    std::optional<QString> snippetOf(const QString& text, int before = 30, int length = 120) const;

private:
    QStringList words_;
};
