/*
 * Finds the words of a query in texts regardless of case and accents. Query and text go through
 * the same folding, and the index map leads from a position in the folded text back to the
 * original. matchesAll needs only the folded text, hitsIn maps its finds back to original ranges,
 * and snippetOf cuts an excerpt around the first of them.
 */
#include "domain/text_search.h"

#include <algorithm>

namespace {

// Folds one lower-cased code unit; null when it stays as it is.
const char* foldedUnit(char16_t c) {
    // Expects lower case; a capital umlaut would fall through to the default. ß yields two
    // letters, so folded text can be longer than its source.
    switch (c) {
    case u'ä': case u'á': case u'à': case u'â': return "a";
    case u'ö': case u'ó': return "o";
    case u'ü': case u'ú': return "u";
    case u'é': case u'è': case u'ê': return "e";
    case u'í': return "i";
    case u'ç': return "c";
    case u'ñ': return "n";
    case u'ß': return "ss";
    default: return nullptr;
    }
}

}  // namespace

// "Maß" gives the text "mass" and the index map 0, 1, 2, 2, 3: both s point at the ß, and the
// closing 3 is the original length.
FoldedText foldForSearch(const QString& text) {
    // Every snippet and highlight folds its text again, so no allocation per character: ASCII and the
    // folded letters are appended as they are; only other characters take the full lower-casing.
    FoldedText out;
    out.text.reserve(text.size());
    out.indexMap.reserve(text.size() + 1);
    const auto append = [&](char16_t unit, int from) {
        out.text.append(QChar(unit));
        out.indexMap.append(from);
    };
    for (int i = 0; i < int(text.size()); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            append(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c, i);
            continue;
        }
        // Full lower-casing: İ is the one character that becomes more than one code unit.
        if (c == 0x0130) {
            for (const QChar l : QString(QChar(c)).toLower()) append(l.unicode(), i);
            continue;
        }
        const char16_t single = QChar::toLower(c);
        if (const char* folded = foldedUnit(single)) {
            for (const char* f = folded; *f; ++f) append(char16_t(*f), i);
        } else {
            append(single, i);
        }
    }
    // Lets a hit that reaches the end of the text look up its end position like any other.
    out.indexMap.append(int(text.size()));
    return out;
}

SearchQuery::SearchQuery(const QString& query) {
    const QString folded = foldForSearch(query).text;
    QString word;
    for (const QChar c : folded) {
        if (c.isSpace()) {
            if (!word.isEmpty()) words_.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) words_.append(word);
}

bool SearchQuery::matchesAll(const QStringList& fields) const {
    if (words_.isEmpty()) return true;
    // Folded once per field up front, not again for each word.
    QStringList folded;
    folded.reserve(fields.size());
    for (const QString& f : fields) folded.append(foldForSearch(f).text);
    return std::all_of(words_.cbegin(), words_.cend(), [&](const QString& w) {
        return std::any_of(folded.cbegin(), folded.cend(), [&](const QString& f) { return f.contains(w); });
    });
}

QList<SearchHit> SearchQuery::hitsIn(const QString& text) const {
    QList<SearchHit> ranges;
    if (words_.isEmpty()) return ranges;
    const FoldedText folded = foldForSearch(text);
    for (const QString& w : words_) {
        qsizetype from = 0;
        for (;;) {
            const qsizetype k = folded.text.indexOf(w, from);
            if (k < 0) break;
            // Searching "strasse" in "Straße" finds folded 0 to 7, which maps to the original
            // range 0 to 6.
            ranges.append({folded.indexMap[k], folded.indexMap[k + w.size()]});
            // Words are never empty, so the search moves forward each time and ends.
            from = k + w.size();
        }
    }
    // The merge below compares only with the last merged range and therefore needs ascending
    // starts.
    std::stable_sort(ranges.begin(), ranges.end(), [](const SearchHit& a, const SearchHit& b) { return a.start < b.start; });
    QList<SearchHit> merged;
    for (const SearchHit& r : ranges) {
        // Touching ranges join as well: 0 to 3 and 3 to 5 become 0 to 5.
        if (!merged.isEmpty() && r.start <= merged.last().end) {
            merged.last().end = std::max(merged.last().end, r.end);
        } else {
            merged.append(r);
        }
    }
    return merged;
}

std::optional<QString> SearchQuery::snippetOf(const QString& text, int before, int length) const {
    // Hits and cuts below are positions in this simplified text, not in the one passed in.
    const QString t = text.simplified();  // whitespace runs become one blank, ends trimmed
    const QList<SearchHit> hits = hitsIn(t);
    if (hits.isEmpty()) return std::nullopt;
    const SearchHit first = hits.first();
    const int size = int(t.size());

    int start;
    const int s = first.start - before;
    // With the defaults, a hit at 100 to 105 still fits into the first 120 units, so the excerpt
    // starts at 0. For a hit at 200 to 205 it starts after the first blank found from 170 on, or
    // at 170 itself when no blank comes before the hit.
    if (s < 1 || first.end <= length) {
        start = 0;
    } else {
        const qsizetype blank = t.indexOf(QLatin1Char(' '), s);
        start = blank >= 0 && blank < first.start ? int(blank) + 1 : s;
    }
    // The ellipses are added on top of length, so the result can be two units longer.
    const int end = std::min(start + length, size);
    QString out;
    if (start > 0) out += QChar(0x2026);
    out += t.mid(start, end - start);
    if (end < size) out += QChar(0x2026);
    return out;
}
