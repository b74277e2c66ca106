/*
 * Collects candidate names in order of preference, drops those already known or repeated, and
 * keeps the ones matching the typed text until ten are found. Comparison uses trimmed, lower-cased
 * text, while the result carries the candidate's own spelling.
 */
#include "domain/subject_suggestions.h"

#include <QRegularExpression>
#include <QSet>

namespace {

constexpr int kMaxSuggestions = 10;

const QStringList kPrimary = {"Deutsch", "Mathematik", "HSU",    "Sachunterricht",     "Englisch",
                              "Kunst",   "Musik",      "Sport",  "Religion",           "Ethik",
                              "Werken",  "Textiles Gestalten", "Schwimmen", "Förderunterricht"};
const QStringList kSecondary = {"Biologie", "Erdkunde", "Geschichte", "Politik",   "Physik",
                                "Chemie",   "Französisch", "Latein",  "Informatik"};

// Both arguments must already be lower-cased. The query may begin any word, so "gest" finds
// "textiles gestalten", but "stalten" does not.
bool offered(const QString& lower, const QString& query) {
    if (query.isEmpty() || lower.startsWith(query)) return true;
    static const QRegularExpression separators(QStringLiteral("[\\s/-]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = lower.split(separators);
    return std::any_of(words.begin(), words.end(), [&](const QString& w) { return w.startsWith(query); });
}

}  // namespace

QStringList subjectSuggestions(const QStringList& names, const std::optional<QStringList>& extra,
                               const QStringList& existing, const QString& typed) {
    const QString query = typed.trimmed().toLower();
    // Seeding with the query keeps the typed text itself out. When nothing is typed this is the
    // empty string, which also drops candidates made of blanks only.
    QSet<QString> seen{query};
    for (const QString& name : existing) seen.insert(name.trimmed().toLower());

    QStringList candidates = names;
    // Even an empty extra list counts as known and keeps the primary-school list out.
    if (extra) candidates << *extra << QStringLiteral("Schwimmen") << QStringLiteral("Förderunterricht");
    else candidates << kPrimary;
    candidates << kSecondary;

    QStringList out;
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty()) continue;
        const QString lower = candidate.trimmed().toLower();
        if (seen.contains(lower)) continue;
        // The first spelling wins: a later candidate differing only in case is skipped.
        seen.insert(lower);
        if (!offered(lower, query)) continue;
        out << candidate;
        if (out.size() == kMaxSuggestions) break;
    }
    return out;
}
