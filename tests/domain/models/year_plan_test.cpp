/*
 * Checks the rules of a class's year plan: which topics and dates fall in a given week, how stored
 * keys turn into enum values, how a learning area gets its short tag, and how hidden subjects
 * travel to and from a comma-separated string. The helpers let a test speak in week numbers and
 * build entries with mostly fixed fields. Query results are reduced to id lists, so one comparison
 * checks both membership and order.
 */
#include "domain/models/year_plan.h"

#include <gtest/gtest.h>

namespace {

// Week 1 starts on Monday 15 September 2025 and week(3) is 14 days later, 29 September, so larger
// numbers are later Mondays.
DateTime week(int n) { return DateTime::utcMidnight(2025, 9, 15).addDays(7 * (n - 1)); }

YearTopic topic(const QString& id, const QString& fach, int from, int to, int sortIndex = 0) {
    YearTopic t;
    t.id = id;
    t.klasseId = QStringLiteral("k");
    t.fachId = fach;
    t.title = id;
    t.from = week(from);
    t.to = week(to);
    t.sortIndex = sortIndex;
    return t;
}

// With std::nullopt as subject the entry belongs to the class as a whole.
YearDate date(const QString& id, std::optional<QString> fach, const DateTime& w) {
    return {id, QStringLiteral("k"), std::move(fach), w, id, YearDateKind::termin};
}

QStringList ids(const QList<YearTopic>& topics) {
    QStringList out;
    for (const auto& t : topics) out << t.id;
    return out;
}

QStringList ids(const QList<YearDate>& dates) {
    QStringList out;
    for (const auto& d : dates) out << d.id;
    return out;
}

}  // namespace

TEST(YearTopic, WeeksCoversAndLabel) {
    // Both end weeks count, so a topic that starts and ends in week 1 lasts 1 week, not 0.
    EXPECT_EQ(topic("a", "m", 1, 1).weeks(), 1);
    EXPECT_EQ(topic("a", "m", 1, 4).weeks(), 4);  // holiday weeks in between count as well

    const YearTopic t = topic("a", "m", 2, 4);
    EXPECT_FALSE(t.covers(week(1)));
    EXPECT_TRUE(t.covers(week(2)));
    EXPECT_TRUE(t.covers(week(4)));
    EXPECT_FALSE(t.covers(week(5)));

    YearTopic untitled = topic("a", "m", 1, 1);
    untitled.title.clear();
    EXPECT_EQ(untitled.label(), QString());
    // The link stays set when a title is added below, so the last check shows that an own title
    // wins over the linked one.
    untitled.link = YearTopicLink{YearTopicLevel::einheit, QStringLiteral("n"), QStringLiteral("Wasser"),
                                  QStringLiteral("Natur"), QStringLiteral("3")};
    EXPECT_EQ(untitled.label(), QStringLiteral("Wasser"));
    untitled.title = QStringLiteral("Eigener Titel");
    EXPECT_EQ(untitled.label(), QStringLiteral("Eigener Titel"));
}

TEST(YearPlan, TopicsAndDatesOfAWeekAndSubject) {
    YearPlan plan;
    plan.topics = {topic("a", "m", 1, 3), topic("b", "d", 1, 3), topic("c", "m", 3, 5), topic("d", "m", 4, 4)};
    plan.dates = {date("probe", QStringLiteral("m"), week(3)), date("ausflug", std::nullopt, week(3)),
                  date("abend", std::nullopt, week(3).addSeconds(3600)), date("andere", QStringLiteral("d"), week(3))};

    // In week 3, a is in its last week and c in its first; b has another subject and d starts a
    // week later.
    EXPECT_EQ(ids(plan.topicsIn("m", week(3))), (QStringList{"a", "c"}));
    EXPECT_EQ(ids(plan.topicsIn("m", week(6))), QStringList());
    // Without a subject only the class's own entries, and only at exactly that instant.
    EXPECT_EQ(ids(plan.datesIn(week(3))), QStringList{"ausflug"});
    EXPECT_EQ(ids(plan.datesIn(week(3), QStringLiteral("m"))), QStringList{"probe"});
}

TEST(YearPlanKeys, ExactNamesOnly) {
    EXPECT_EQ(yearDateKindByKey("probe"), YearDateKind::probe);
    // An unknown or wrongly cased kind falls back to termin, whereas an unknown level further down
    // gives no value at all.
    EXPECT_EQ(yearDateKindByKey("Probe"), YearDateKind::termin);
    EXPECT_EQ(yearDateKindByKey(""), YearDateKind::termin);
    EXPECT_EQ(yearDateKindName(YearDateKind::probe), QStringLiteral("probe"));
    EXPECT_EQ(yearDateKindName(YearDateKind::termin), QStringLiteral("termin"));

    EXPECT_EQ(yearTopicLevelByKey("lernbereich"), YearTopicLevel::lernbereich);
    EXPECT_EQ(yearTopicLevelByKey("sequenz"), YearTopicLevel::sequenz);
    EXPECT_EQ(yearTopicLevelByKey("einheit"), YearTopicLevel::einheit);
    EXPECT_EQ(yearTopicLevelByKey("Einheit"), std::nullopt);
    EXPECT_EQ(yearTopicLevelByKey(""), std::nullopt);
}

TEST(LernbereichTag, LeadingNumberOrLetterElsePosition) {
    // The index counts from 0 and the fallback tag is index + 1, so "LB 3 Zahlen" at 4 becomes
    // "5". One or two leading digits are taken as they are, a single letter is capitalised, and
    // three digits, as in "123 Zahlen", fall back to the position.
    const struct {
        const char* title;
        int index;
        const char* tag;
    } cases[] = {
        {"3 Zahlen bis 100", 0, "3"},  {"12. Geometrie", 0, "12"}, {"b) Lesen", 0, "B"},
        {"  4: Daten", 0, "4"},        {"A\tSprechen", 0, "A"},    {"LB 3 Zahlen", 4, "5"},
        {"123 Zahlen", 1, "2"},        {"3", 2, "3"},              {"", 0, "1"},
        {"Zahlen und Operationen", 6, "7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lernbereichTagOf(QString::fromUtf8(c.title), c.index), QString::fromUtf8(c.tag)) << c.title;
    }
}

TEST(HiddenSubjects, ReadTolerantlyWriteSorted) {
    // Blanks around a name are trimmed, empty parts dropped and the second a ignored.
    EXPECT_EQ(readHiddenSubjects(" a, ,b,a "), (QStringList{"a", "b"}));
    EXPECT_EQ(readHiddenSubjects(""), QStringList());
    EXPECT_EQ(readHiddenSubjects(",,"), QStringList());
    EXPECT_EQ(writeHiddenSubjects({"b", "a"}), QStringLiteral("a,b"));
    EXPECT_EQ(writeHiddenSubjects({}), QString());
    // Code-unit order: capitals before small letters.
    EXPECT_EQ(writeHiddenSubjects({"b", "B", "a", "b"}), QStringLiteral("B,a,b"));
}
