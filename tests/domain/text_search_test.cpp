/*
 * Pins down the text helpers behind searching, class names and passwords, mainly by tables of
 * input and expected result. foldForSearch yields a comparable text plus a map back to the
 * original, and SearchQuery splits a query into folded words and reports matches, hit ranges and
 * excerpts in terms of the unfolded text. The remaining tests read numbers out of class names, lay
 * out entries of combined classes in lanes and list the password rules that a text fails.
 */
#include "domain/klassenstufe.h"
#include "domain/kombi.h"
#include "domain/password_rules.h"
#include "domain/text_search.h"

#include <gtest/gtest.h>

TEST(FoldForSearch, FoldsAndMapsBack) {
    const struct {
        QString text;
        QString folded;
        // One entry per folded code unit, plus a closing one that holds the length of the
        // original. In "Straße" the ß becomes two units at folded index 4 and 5, and both map back
        // to 4.
        QList<int> map;
    } cases[] = {
        {QStringLiteral("Straße"), QStringLiteral("strasse"), {0, 1, 2, 3, 4, 4, 5, 6}},
        {QStringLiteral("ÄPFEL"), QStringLiteral("apfel"), {0, 1, 2, 3, 4, 5}},
        {QStringLiteral("Ärger"), QStringLiteral("arger"), {0, 1, 2, 3, 4, 5}},
        {QStringLiteral("Crème Brûlée"), QStringLiteral("creme brûlee"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {QStringLiteral("ÇA Ñ É"), QStringLiteral("ca n e"), {0, 1, 2, 3, 4, 5, 6}},
        {QString(), QString(), {0}},
        {QStringLiteral("GROSS ẞ"), QStringLiteral("gross ss"), {0, 1, 2, 3, 4, 5, 6, 6, 7}},
        // İ lower-cases to two code units; both map to its index.
        {QStringLiteral("İx"), QString::fromUtf16(u"i\u0307x"), {0, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        const FoldedText f = foldForSearch(c.text);
        EXPECT_EQ(f.text, c.folded) << c.text.toStdString();
        EXPECT_EQ(f.indexMap, c.map) << c.text.toStdString();
    }
}

TEST(SearchQuery, WordsAndMatching) {
    const SearchQuery q(QStringLiteral("  Über \t Größe "));
    EXPECT_EQ(q.words(), QStringList({"uber", "grosse"}));
    // The words may be spread over the texts: "grosse" is found in the first, "uber" in the
    // second. With a single text "uber" is not found and the match fails.
    EXPECT_TRUE(q.matchesAll({QStringLiteral("die Grösse"), QStringLiteral("über uns")}));
    EXPECT_FALSE(q.matchesAll({QStringLiteral("Grösse")}));
    EXPECT_FALSE(q.matchesAll({}));

    // A blank query has no word that could fail, so it matches even an empty list, yet it marks
    // nothing and gives no excerpt. A match is therefore no promise that snippetOf returns a
    // value.
    const SearchQuery blank(QStringLiteral(" \n "));
    EXPECT_TRUE(blank.words().isEmpty());
    EXPECT_TRUE(blank.matchesAll({}));
    EXPECT_TRUE(blank.hitsIn(QStringLiteral("abc")).isEmpty());
    EXPECT_FALSE(blank.snippetOf(QStringLiteral("abc")).has_value());
}

TEST(SearchQuery, HitsAreMergedInTheUnfoldedText) {
    const struct {
        QString query;
        QString text;
        QList<SearchHit> hits;
    } cases[] = {
        {QStringLiteral("ab bc"), QStringLiteral("abc"), {{0, 3}}},
        {QStringLiteral("a"), QStringLiteral("a a"), {{0, 1}, {2, 3}}},
        {QStringLiteral("aa"), QStringLiteral("aaaa a"), {{0, 4}}},    // touching hits merge
        {QStringLiteral("aa"), QStringLiteral("aaa"), {{0, 2}}},       // no overlap within one word
        {QStringLiteral("strasse"), QStringLiteral("Die Straße."), {{4, 10}}},
        {QStringLiteral("ss"), QStringLiteral("Maß"), {{2, 3}}},
        {QStringLiteral("s"), QStringLiteral("ß"), {{0, 1}}},  // half of ß still marks the ß
        {QStringLiteral("ä x"), QStringLiteral("x Bär"), {{0, 1}, {3, 4}}},
        {QStringLiteral("zz"), QStringLiteral("abc"), {}},
    };
    for (const auto& c : cases) {
        // Hits come out in text order, not query order: for "ä x" the x at 0 precedes the ä at 3.
        // The end is exclusive, so "ab bc" finds 0 to 2 and 1 to 3 in "abc", which become 0 to 3.
        const QList<SearchHit> hits = SearchQuery(c.query).hitsIn(c.text);
        ASSERT_EQ(hits.size(), c.hits.size()) << c.query.toStdString() << " in " << c.text.toStdString();
        for (qsizetype i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].start, c.hits[i].start) << c.query.toStdString();
            EXPECT_EQ(hits[i].end, c.hits[i].end) << c.query.toStdString();
        }
    }
}

TEST(SearchQuery, Snippets) {
    const SearchQuery q(QStringLiteral("ziel"));
    // 300 characters, words of four letters and a blank, the only hit at 200.
    QString text;
    while (text.size() < 200) text += QStringLiteral("abcd ");
    text += QStringLiteral("ziel");
    while (text.size() < 300) text += QStringLiteral(" wxyz");
    ASSERT_EQ(text.indexOf(QStringLiteral("ziel")), 200);
    // The excerpt aims to start 30 characters before the hit, 200 - 30 = 170, and moves on to the
    // next word. From 175 it takes 120 characters up to 295; text remains on both sides, hence
    // both ellipses.
    const QString snippet = *q.snippetOf(text);
    EXPECT_TRUE(snippet.startsWith(QChar(0x2026)));
    EXPECT_TRUE(snippet.endsWith(QChar(0x2026)));
    // The first blank at or after 170 is at 174; the excerpt starts right after it.
    EXPECT_EQ(snippet.mid(1, snippet.size() - 2), text.mid(175, 120));

    EXPECT_EQ(q.snippetOf(QStringLiteral("Das  Ziel\n ist   nah ")), QStringLiteral("Das Ziel ist nah"));
    // A hit ending within the first 120 characters starts at 0.
    const QString early = QString(100, QLatin1Char('x')) + QStringLiteral(" ziel ") + QString(100, QLatin1Char('y'));
    EXPECT_EQ(*q.snippetOf(early), early.left(120) + QChar(0x2026));
    // No blank between s and the hit: start at s.
    const QString solid = QString(150, QLatin1Char('x')) + QStringLiteral("ziel");
    EXPECT_EQ(*q.snippetOf(solid), QChar(0x2026) + solid.mid(120));
    EXPECT_FALSE(q.snippetOf(QStringLiteral("nichts")).has_value());
    // The arguments are the lead before the hit and the maximum length without the ellipsis. The
    // hit at 2 lies within the lead of 30, so the excerpt starts at 0, and the limit of 3 cuts
    // through the hit itself.
    EXPECT_EQ(q.snippetOf(QStringLiteral("x ziel"), 30, 3), QStringLiteral("x z") + QChar(0x2026));
}

TEST(Klassenstufe, ReadWriteAndFind) {
    // Reading keeps order and repeats and skips parts that give no usable number; writing sorts
    // and drops repeats. Reading "3, x,4,,3" and writing it back would thus give "3,4".
    EXPECT_EQ(readStufen(QStringLiteral("3, x,4,,3")), QList<int>({3, 4, 3}));
    EXPECT_EQ(readStufen(QString()), QList<int>());
    EXPECT_EQ(readStufen(QStringLiteral(" 10 ,99999999999")), QList<int>({10}));
    EXPECT_EQ(writeStufen({4, 3, 4}), QStringLiteral("3,4"));
    EXPECT_EQ(writeStufen({}), QString());
    const struct {
        QString name;
        QList<int> stufen;
    } cases[] = {
        {QStringLiteral("3/4b"), {3, 4}},
        {QStringLiteral("10a"), {10}},
        {QStringLiteral("Klasse 0"), {}},
        {QStringLiteral("14c"), {}},
        {QStringLiteral("Kombi 1/2 (2024)"), {1, 2}},
        {QStringLiteral("13 + 013 + 12"), {12, 13}},
        {QStringLiteral("99999999999999999999999 5"), {5}},
        {QStringLiteral("Ⅳ٣"), {}},  // only the digits 0 to 9
    };
    // A run of digits is taken as one number and counts from 1 to 13, so "14c" gives nothing
    // rather than 1 and 4. The result is sorted without repeats.
    for (const auto& c : cases) EXPECT_EQ(stufenOf(c.name), c.stufen) << c.name.toStdString();
}

TEST(Kombi, PartsAndFreeSlots) {
    EXPECT_EQ(partFor({3, 4}, 4), 4);
    EXPECT_EQ(partFor({3}, 3), std::nullopt);
    EXPECT_EQ(partFor({3, 4}, 5), std::nullopt);
    EXPECT_EQ(partFor({3, 4}, std::nullopt), std::nullopt);

    const struct {
        std::optional<int> stufe;
        QList<std::optional<int>> taken;
        bool free;
    } cases[] = {
        {3, {}, true},           {3, {4}, true},  {3, {3}, false},
        {3, {std::nullopt}, false}, {std::nullopt, {4}, false}, {std::nullopt, {}, true},
        {3, {4, 5}, true},
    };
    // An entry without a number takes the whole slot: it blocks any part and itself needs an empty
    // slot. A part blocks only its own number, so 3 is free beside 4 and 5.
    for (const auto& c : cases) EXPECT_EQ(isFree(c.stufe, c.taken), c.free);
}

TEST(Kombi, Lanes) {
    struct Item {
        QString name;
        std::optional<int> stufe;
        bool operator==(const Item&) const = default;
    };
    const std::function<std::optional<int>(const Item&)> stufeOf = [](const Item& i) { return i.stufe; };
    auto describe = [](const QList<KombiLane<Item>>& lanes) {
        QStringList out;
        for (const auto& l : lanes) {
            out << (l.item ? l.item->name : QStringLiteral("-")) + QLatin1Char('/') +
                       (l.stufe ? QString::number(*l.stufe) : QStringLiteral("*"));
        }
        return out;
    };
    const Item a{QStringLiteral("A"), std::nullopt}, b{QStringLiteral("B"), 4}, c{QStringLiteral("C"), 4},
        d{QStringLiteral("D"), 5};
    // Once an item has a number, a listed number without an item gets an empty lane, here 3. With
    // whole-class items alone, as in the next check, none is added.
    EXPECT_EQ(describe(lanesOf<Item>({a, b}, {3, 4}, stufeOf)), QStringList({"A/*", "-/3", "B/4"}));
    EXPECT_EQ(describe(lanesOf<Item>({a, a}, {3, 4}, stufeOf)), QStringList({"A/*", "A/*"}));
    // Lanes are sorted by number whatever the order of the inputs. B and C share 4 and get a lane
    // each in their given order; D gets one although 5 is not in the list.
    EXPECT_EQ(describe(lanesOf<Item>({d, b, c}, {4, 3}, stufeOf)), QStringList({"-/3", "B/4", "C/4", "D/5"}));
    EXPECT_TRUE(lanesOf<Item>({}, {3, 4}, stufeOf).isEmpty());
}

TEST(PasswordRule, Rules) {
    using R = PasswordRule;
    const struct {
        QString password;
        QList<PasswordRule> unmet;
    } cases[] = {
        {QStringLiteral("        "), {R::letter, R::digit}},
        {QStringLiteral("abcdefg1"), {}},
        {QStringLiteral("äöüÄÖÜß1"), {}},
        {QStringLiteral("1234567"), {R::minLength, R::letter}},
        {QString(), {R::minLength, R::letter, R::digit}},
        {QStringLiteral("Пароль12"), {}},
        {QString::fromUtf16(u"\U0001D49C\U0001D49C\U0001D49C\U0001D49C1"), {}},  // 9 code units, letters outside the BMP
        {QStringLiteral("abcdefg١"), {R::digit}},  // only 0 to 9 count as digits
    };
    // Unmet rules come in the order minLength, letter, digit. Length counts UTF-16 code units, or
    // the five characters of the row outside the BMP would be too few. Blanks add to the length
    // but are no letters.
    for (const auto& c : cases) EXPECT_EQ(R::unmetBy(c.password), c.unmet) << c.password.toStdString();
    EXPECT_EQ(R(R::minLength).label(), QStringLiteral("Mindestens 8 Zeichen"));
    EXPECT_EQ(R(R::letter).label(), QStringLiteral("Mindestens ein Buchstabe"));
    EXPECT_EQ(R(R::digit).label(), QStringLiteral("Mindestens eine Ziffer"));
}
