/*
 * Checks which subject names are offered while a name is being typed. Each table row calls
 * subjectSuggestions with the dialog's names, an optional curriculum list, the class's existing
 * subjects and the typed text, and compares the whole result, so order and count matter as much as
 * content. Letter case and blanks around the typed text make no difference to a match.
 */
#include "domain/subject_suggestions.h"

#include <gtest/gtest.h>

TEST(SubjectSuggestions, OffersMatchingNamesInOrder) {
    const struct {
        const char* name;
        QStringList names;
        // No value and an empty list are different inputs: without a value the built-in primary
        // names are used, while an empty list leaves them out, so "mu" finds nothing.
        std::optional<QStringList> extra;
        QStringList existing;
        const char* typed;
        QStringList expected;
    } cases[] = {
        {"a later word begins with the text", {}, std::nullopt, {}, "ge", {"Textiles Gestalten", "Geschichte"}},
        {"nothing typed: the first ten",
         {},
         std::nullopt,
         {"deutsch", " MATHEMATIK "},
         "",
         {"HSU", "Sachunterricht", "Englisch", "Kunst", "Musik", "Sport", "Religion", "Ethik", "Werken",
          "Textiles Gestalten"}},
        {"the dialog's names first; the class's and the typed name never",
         {"Sport", "Sportförderung", "Spanisch"},
         std::nullopt,
         {"SPORT"},
         " Sp ",
         {"Sportförderung", "Spanisch"}},
        {"the typed text itself is not offered", {}, std::nullopt, {}, "Kunst", {}},
        {"curriculum names replace the primary list",
         {},
         QStringList{"Deutsch", "Mathe", "Deutsch"},
         {},
         "",
         {"Deutsch", "Mathe", "Schwimmen", "Förderunterricht", "Biologie", "Erdkunde", "Geschichte", "Politik",
          "Physik", "Chemie"}},
        {"an empty curriculum list also replaces it", {}, QStringList{}, {}, "mu", {}},
        {"words split at hyphens and slashes",
         {"Religion/Ethik", "Werken-Textil", ""},
         QStringList{},
         {},
         "t",
         {"Werken-Textil"}},
        {"words split at slashes", {"Religion/Ethik"}, QStringList{}, {}, "eth", {"Religion/Ethik"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(subjectSuggestions(c.names, c.extra, c.existing, QString::fromUtf8(c.typed)), c.expected) << c.name;
    }
}
