/*
 * Runs the year plan repository against a database filled by the fixture: topics that span weeks,
 * dates that belong to one week, and the week and class views built from them. The tests write
 * through the repository, then read either the loaded view or the stored row, so ordering and
 * hiding are checked apart from normalising. Library rows are changed by direct SQL, as such a
 * change has to reach the plan without the repository's help. UTC and local Mondays mean the same
 * week throughout. The provider tests check that a live view follows changes and ends with its
 * listener.
 */
#include "year_plan_fixture.h"

using namespace Qt::StringLiterals;

namespace {

QStringList titlesOf(const QList<YearTopic>& topics) {
    QStringList out;
    for (const auto& t : topics) out << t.title;
    return out;
}

QStringList titlesOf(const QList<YearDate>& dates) {
    QStringList out;
    for (const auto& d : dates) out << d.title;
    return out;
}

// "class: subject[topics | dates] ... / dates" per class, for comparing a whole week at once.
QStringList outline(const QList<YearPlanWeek>& week) {
    // One text per class in the order loaded, so a single comparison covers class, subject, topic
    // and date order. Class 5a with topics M1 and M2 and the date Ex in Mathe, and a date Fest
    // without subject, reads "5a: Mathe[M1,M2|Ex] / Fest".
    QStringList out;
    for (const auto& w : week) {
        QStringList parts;
        for (const auto& s : w.subjects)
            parts << s.subject.title + u"["_s + titlesOf(s.topics).join(u',') + u"|"_s + titlesOf(s.dates).join(u',') + u"]"_s;
        out << w.klasse.title + u": "_s + parts.join(u' ') + u" / "_s + titlesOf(w.dates).join(u',');
    }
    return out;
}

}  // namespace

class YearPlanWeekTest : public YearPlanFixture {};

TEST_F(YearPlanWeekTest, ATopicShowsInExactlyItsWeeksAlsoFromLocalMidnightMondays) {
    // Mondays at local midnight (Sunday 23:00 UTC in Berlin), as a date picker or a file may give them.
    const DateTime localFrom = DateTime::local(2025, 3, 3), localTo = DateTime::local(2025, 3, 17);
    // Holds where local time is ahead of UTC. Elsewhere local midnight would still be Monday in
    // UTC and the test would prove nothing, so it stops here.
    ASSERT_EQ(localFrom.toUtc().day(), 2);
    const QString id = topic(u"k5a"_s, u"mathe"_s, localFrom, localTo, u"Brüche"_s);
    date(u"k5a"_s, u"mathe"_s, DateTime::local(2025, 3, 17), u"Ex"_s);

    const auto row = rowOf(db().jahresplanThemen(), id);
    // 3 March 2025 is the Monday of week 10 and 17 March that of week 12. The row holds them in
    // the form kw gives, not as the local midnights passed in.
    EXPECT_EQ(row.von, kw(10));
    EXPECT_EQ(row.bis, kw(12));
    for (int week = 9; week <= 13; ++week) {
        // Each week is asked for in both spellings; for week 12 the second is 3 March plus 14
        // days. Weeks 9 and 13 check that the topic reaches no further than its two ends.
        for (const DateTime& monday : {kw(week), DateTime::local(2025, 3, 3).addDays(7 * (week - 10))}) {
            const auto loaded = await(repository->loadWeek(monday));
            const bool inside = week >= 10 && week <= 12;
            // Stops on a wrong size, because the lines below index into the list. Outside the
            // topic's weeks the class has no entries and is left out altogether.
            ASSERT_EQ(loaded.size(), inside ? 1 : 0) << "KW " << week;
            if (!inside) continue;
            ASSERT_EQ(loaded[0].subjects.size(), 1);
            EXPECT_EQ(titlesOf(loaded[0].subjects[0].topics), QStringList{u"Brüche"_s});
            EXPECT_EQ(titlesOf(loaded[0].subjects[0].dates), week == 12 ? QStringList{u"Ex"_s} : QStringList{});
        }
    }
    // The same through updateTopic and moveTopics.
    await(repository->updateTopic({.from = DateTime::local(2025, 3, 24), .id = id, .title = u"Brüche"_s, .to = localFrom}));
    // The update gave 24 March as the start and 3 March as the end; the later one, week 13, is
    // stored as the end.
    EXPECT_EQ(rowOf(db().jahresplanThemen(), id).bis, kw(13));
    await(repository->moveTopics({{.from = DateTime::local(2025, 3, 10), .id = id, .sortIndex = 0, .to = DateTime::local(2025, 3, 10)}}));
    EXPECT_EQ(outline(await(repository->loadWeek(DateTime::local(2025, 3, 10)))), QStringList{u"5a: Mathe[Brüche|] / "_s});
}

TEST_F(YearPlanWeekTest, ClassSubjectAndTopicOrderHiddenSubjectsAndRemovedRows) {
    const DateTime w = kw(40, 2024);
    // M2 gets sort index 0, M1 1 and M3 2. The start week is compared first, so M1 from week 38
    // leads; the index then parts M2 and M3, which both start in week 40.
    topic(u"k5a"_s, u"mathe"_s, kw(40, 2024), kw(41, 2024), u"M2"_s);
    topic(u"k5a"_s, u"mathe"_s, kw(38, 2024), kw(40, 2024), u"M1"_s);
    topic(u"k5a"_s, u"mathe"_s, kw(40, 2024), kw(40, 2024), u"M3"_s);  // same start as M2, later sort index
    topic(u"k5a"_s, u"deutsch"_s, w, w, u"D"_s);
    topic(u"k5a"_s, u"sport"_s, w, w, u"S"_s);  // no grade level: first
    date(u"k5a"_s, std::nullopt, w, u"Wandertag"_s, YearDateKind::termin);
    date(u"k5a"_s, u"deutsch"_s, w, u"Diktat"_s);
    topic(u"k6b"_s, u"deutsch"_s, w, w, u"6D"_s);
    date(u"k6b"_s, u"sport"_s, w, u"Sportfest"_s);
    date(u"k6b"_s, std::nullopt, w, u"Elternabend"_s, YearDateKind::termin);
    EXPECT_EQ(outline(await(repository->loadWeek(w))),
              (QStringList{u"6b: Sport[|Sportfest] Deutsch[6D|] / Elternabend"_s,
                           u"5a: Sport[S|] Deutsch[D|Diktat] Mathe[M1,M2,M3|] / Wandertag"_s}));

    // Hidden subjects drop out with their dates; a class whose entries are all hidden still comes, empty;
    // a date without subject is never hidden.
    await(repository->setHiddenSubjects(u"k6b"_s, {u"sport"_s, u"deutsch"_s}));
    await(repository->setHiddenSubjects(u"k5a"_s, {u"sport"_s}));
    EXPECT_EQ(outline(await(repository->loadWeek(w))),
              (QStringList{u"6b:  / Elternabend"_s, u"5a: Deutsch[D|Diktat] Mathe[M1,M2,M3|] / Wandertag"_s}));
    // This was the one visible entry of 6b. Its hidden topic and date still keep the class in the
    // list.
    job([](sql::Session& s) { s.exec(u"UPDATE jahresplan_termine SET deleted_at = updated_at WHERE titel = 'Elternabend'"_s); });
    const auto hidden = await(repository->loadWeek(w));
    ASSERT_EQ(hidden.size(), 2);
    EXPECT_TRUE(hidden[0].subjects.isEmpty() && hidden[0].dates.isEmpty());

    // A removed subject's entries show nowhere; a removed class's not at all.
    job([](sql::Session& s) {
        // The plan rows themselves stay live, so loading has to look at the state of subject and
        // class, not just of the entry. 5a loses D and Diktat here; Wandertag has no subject and
        // stays.
        s.exec(u"UPDATE faecher SET deleted_at = updated_at WHERE id = 'deutsch'"_s);
        s.exec(u"UPDATE klassen SET deleted_at = updated_at WHERE id = 'k6b'"_s);
    });
    EXPECT_EQ(outline(await(repository->loadWeek(w))), QStringList{u"5a: Mathe[M1,M2,M3|] / Wandertag"_s});
    // A week without entries costs two reads.
    EXPECT_EQ(statementsOf([&] { EXPECT_TRUE(await(repository->loadWeek(kw(20))).isEmpty()); }), 2u);
}

TEST_F(YearPlanWeekTest, LinksAndLearningAreaTags) {
    const DateTime w = kw(45, 2024);
    const auto link = [](const char16_t* id, YearTopicLevel level) { return ExchangeLink{QString::fromUtf16(id), level}; };
    // All six topics start in the same week, so their sort indexes 0 to 5 decide the order and
    // links[i] belongs to the topic added at place i.
    topic(u"k5a"_s, u"mathe"_s, w, w, u"a"_s, link(u"lb-zahlen", YearTopicLevel::lernbereich));
    topic(u"k5a"_s, u"mathe"_s, w, w, u"b"_s, link(u"lb-geometrie", YearTopicLevel::lernbereich));
    topic(u"k5a"_s, u"mathe"_s, w, w, u"c"_s, link(u"seq-laengen", YearTopicLevel::sequenz));
    topic(u"k5a"_s, u"mathe"_s, w, w, u"d"_s, link(u"e-meter", YearTopicLevel::einheit));
    // Stores a link that leads to no node. The topic must still be loaded and read like f, which
    // has no link at all.
    topic(u"k5a"_s, u"mathe"_s, w, w, u"e"_s, link(u"weg", YearTopicLevel::einheit));
    topic(u"k5a"_s, u"mathe"_s, w, w, u"f"_s);
    const auto linksOf = [&] {
        QList<std::optional<YearTopicLink>> out;
        const auto week = await(repository->loadWeek(w));
        for (const auto& t : week[0].subjects[0].topics) out << t.link;
        return out;
    };
    const auto links = linksOf();
    ASSERT_EQ(links.size(), 6);
    // The inner assertion leaves just this lambda: a missing link is not dereferenced, and the
    // test goes on with the next one.
    const auto expectLink = [](const std::optional<YearTopicLink>& l, const QString& node, const QString& area, const QString& tag) {
        ASSERT_TRUE(l);
        EXPECT_EQ(l->nodeTitle, node);
        EXPECT_EQ(l->lernbereichTitle, area);
        EXPECT_EQ(l->lernbereichTag, tag);
    };
    // A mark at the front of the title gives the tag: "3. Zahlen" gives 3, "b) Geometrie" a
    // capital B. Größen has no mark and still gets 2. For a sequence or a unit the area is the one
    // it lies under, so c and d both name Größen.
    expectLink(links[0], u"3. Zahlen"_s, u"3. Zahlen"_s, u"3"_s);
    expectLink(links[1], u"b) Geometrie"_s, u"b) Geometrie"_s, u"B"_s);
    expectLink(links[2], u"Längen"_s, u"Größen"_s, u"2"_s);
    expectLink(links[3], u"Meter und Zentimeter"_s, u"Größen"_s, u"2"_s);
    EXPECT_EQ(links[3]->level, YearTopicLevel::einheit);
    EXPECT_EQ(links[3]->nodeId, u"e-meter"_s);
    EXPECT_EQ(links[4], std::nullopt);
    EXPECT_EQ(links[5], std::nullopt);

    // The sequence goes: its own link with it, the unit keeps its link. Without its learning area, both go.
    job([](sql::Session& s) { s.exec(u"UPDATE sequenzen SET deleted_at = updated_at"_s); });
    const auto withoutSequence = linksOf();
    EXPECT_EQ(withoutSequence[2], std::nullopt);
    // The unit finds its area without a live sequence in between, so the removal costs c its link
    // but not d.
    expectLink(withoutSequence[3], u"Meter und Zentimeter"_s, u"Größen"_s, u"2"_s);
    job([](sql::Session& s) { s.exec(u"UPDATE lernbereiche SET deleted_at = updated_at WHERE id = 'lb-groessen'"_s); });
    const auto withoutArea = linksOf();
    EXPECT_EQ(withoutArea[3], std::nullopt);
    expectLink(withoutArea[1], u"b) Geometrie"_s, u"b) Geometrie"_s, u"B"_s);  // now second: the letter still names it

    // The links of any number of topics cost a fixed number of reads.
    const quint64 few = statementsOf([&] { linksOf(); });
    for (int i = 0; i < 10; ++i) topic(u"k5a"_s, u"mathe"_s, w, w, u"x"_s, link(u"e-meter", YearTopicLevel::einheit));
    EXPECT_EQ(statementsOf([&] { linksOf(); }), few);
}

TEST_F(YearPlanWeekTest, WeekProviderIsSharedByBothSpellingsAndGoesWithItsLastListener) {
    const DateTime w = kw(10);
    topic(u"k5a"_s, u"mathe"_s, w, w, u"Brüche"_s, ExchangeLink{u"lb-zahlen"_s, YearTopicLevel::lernbereich});
    const auto& member = yearPlanWeekProvider(DateTime::local(2025, 3, 3));
    // Addresses are compared, not values: both spellings of the Monday have to lead to one
    // provider, or two listeners to the same week would not share their data.
    EXPECT_EQ(&member, &yearPlanWeekProvider(w));

    Deliveries<QList<YearPlanWeek>> seen;
    {
        auto sub = container.listen<AsyncValue<QList<YearPlanWeek>>>(member, [&](const auto& v) { seen.values.push_back(v); }, true);
        ASSERT_TRUE(seen.waitForData(1));
        EXPECT_EQ(seen.lastData()[0].subjects[0].topics[0].link->lernbereichTitle, u"3. Zahlen"_s);
        // Touches a library table and no plan row. The week has to be delivered again because the
        // area's title is part of it.
        job([](sql::Session& s) { s.exec(u"UPDATE lernbereiche SET title = '3. Rechnen' WHERE id = 'lb-zahlen'"_s); });
        ASSERT_TRUE(processEventsUntil(
            [&] { return seen.lastData()[0].subjects[0].topics[0].link->lernbereichTitle == u"3. Rechnen"_s; }));
    }
    EXPECT_FALSE(container.exists(member));
    // Taken once the provider is gone. The next topic falls in the week it watched, so a query
    // still alive would run again and push the count past the three expected.
    const quint64 statements = db().statementCount();
    topic(u"k5a"_s, u"mathe"_s, w, w);
    drainEvents();
    job([](sql::Session& s) { s.exec(u"SELECT 1"_s); });
    EXPECT_EQ(db().statementCount(), statements + 3);  // the topic's two statements and this one: no re-run
}

class YearPlanClassTest : public YearPlanFixture {};

TEST_F(YearPlanClassTest, ClearPlanAndRestorePlanByTheStamp) {
    QStringList ids;
    for (int i = 0; i < 4; ++i) ids << topic(u"k5a"_s, u"mathe"_s, kw(40 + i, 2024), kw(41 + i, 2024));
    ids << date(u"k5a"_s, u"mathe"_s, kw(42, 2024)) << date(u"k5a"_s, std::nullopt, kw(43, 2024));
    const QString before = topic(u"k5a"_s, u"deutsch"_s, kw(40, 2024), kw(40, 2024));
    // Removed before the plan is cleared, so its deletion time differs from the clearing's. It has
    // to stay removed below, which shows that restoring goes by the stamp and not by the class
    // alone.
    await(repository->removeTopic(before));
    const QString other = topic(u"k6b"_s, u"mathe"_s, kw(40, 2024), kw(40, 2024));
    EXPECT_EQ(count(u"k5a"_s), 6);

    const DateTime stamp = await(repository->clearPlan(u"k5a"_s));
    EXPECT_EQ(count(u"k5a"_s), 0);
    EXPECT_EQ(count(u"k6b"_s), 1);
    // ids[5] is the date without subject, so clearing reaches those too. The returned stamp equals
    // the stored one exactly; restorePlan depends on that match.
    EXPECT_EQ(rowOf(db().jahresplanTermine(), ids[5]).deletedAt, stamp);
    EXPECT_EQ(rowOf(db().jahresplanTermine(), ids[5]).updatedAt, stamp);

    await(repository->restorePlan(u"k5a"_s, stamp));
    EXPECT_EQ(count(u"k5a"_s), 6);
    EXPECT_TRUE(rowOf(db().jahresplanThemen(), before).deletedAt.has_value());
    // Restoring is a change of its own: updatedAt moves on past the stamp instead of returning to
    // its old value.
    EXPECT_GT(rowOf(db().jahresplanThemen(), ids[0]).updatedAt, stamp);
    EXPECT_FALSE(rowOf(db().jahresplanThemen(), other).deletedAt.has_value());

    // An empty plan still gives a stamp.
    await(repository->clearPlan(u"k6b"_s));
    EXPECT_NO_THROW(await(repository->clearPlan(u"k6b"_s)));
}

TEST_F(YearPlanClassTest, RemoveClassAndRestoreClass) {
    topic(u"k5a"_s, u"mathe"_s, kw(40, 2024), kw(41, 2024));
    date(u"k5a"_s, std::nullopt, kw(42, 2024));
    const DateTime stamp = await(repository->removeClass(u"k5a"_s));
    EXPECT_EQ(rowOf(db().klassen(), u"k5a"_s).deletedAt, stamp);
    EXPECT_EQ(count(u"k5a"_s), 0);
    await(repository->restoreClass(u"k5a"_s, stamp));
    EXPECT_FALSE(rowOf(db().klassen(), u"k5a"_s).deletedAt.has_value());
    EXPECT_EQ(count(u"k5a"_s), 2);

    // The class row removed again by other means: it does not carry the stamp and stays removed, while the
    // plan rows that carry the stamp come back.
    const DateTime second = await(repository->removeClass(u"k5a"_s));
    const DateTime elsewhere = DateTime::local(2025, 2, 1, 9);
    // Overwrites the stamp of the class row while the topic and the date keep theirs, so
    // restoreClass has to judge each row by itself.
    job([elsewhere](sql::Session& s) { s.update(KlassenCompanion{.deletedAt = elsewhere}, u"id = ?"_s, {u"k5a"_s}); });
    await(repository->restoreClass(u"k5a"_s, second));
    EXPECT_EQ(rowOf(db().klassen(), u"k5a"_s).deletedAt, elsewhere);
    EXPECT_EQ(count(u"k5a"_s), 2);
}

class YearPlanEditTest : public YearPlanFixture {};

TEST_F(YearPlanEditTest, TopicsAreStoredNormalised) {
    const QString id = topic(u"k5a"_s, u"mathe"_s, kw(12), kw(10), u"  Brüche \n"_s,
                             ExchangeLink{u"seq-laengen"_s, YearTopicLevel::sequenz});
    auto row = rowOf(db().jahresplanThemen(), id);
    // Passed in as week 12 to week 10. The ends are swapped before storing, so von is not after
    // bis whichever way round a caller gives them.
    EXPECT_EQ(row.von, kw(10));
    EXPECT_EQ(row.bis, kw(12));
    EXPECT_EQ(row.titel, u"Brüche"_s);
    EXPECT_EQ(row.knotenId, u"seq-laengen"_s);
    EXPECT_EQ(row.knotenEbene, u"sequenz"_s);

    // An update replaces the link too: leaving it out clears both node columns. Subject and sort
    // index are kept, and a title of blanks is trimmed to an empty text.
    await(repository->updateTopic({.from = kw(20), .id = id, .title = u" "_s, .to = kw(18)}));
    row = rowOf(db().jahresplanThemen(), id);
    EXPECT_EQ(row.von, kw(18));
    EXPECT_EQ(row.bis, kw(20));
    EXPECT_EQ(row.titel, u""_s);
    EXPECT_EQ(row.knotenId, std::nullopt);
    EXPECT_EQ(row.knotenEbene, std::nullopt);
    EXPECT_EQ(row.fachId, u"mathe"_s);
    EXPECT_EQ(row.sortIndex, 0);

    // One week: von = bis. Removing and restoring.
    await(repository->updateTopic({.from = kw(20), .id = id, .title = u"Brüche"_s, .to = kw(20)}));
    EXPECT_EQ(rowOf(db().jahresplanThemen(), id).von, rowOf(db().jahresplanThemen(), id).bis);
    await(repository->removeTopic(id));
    const auto removed = rowOf(db().jahresplanThemen(), id);
    // Removal writes one time into both columns; restoring clears deletedAt and takes a later time
    // for updatedAt.
    EXPECT_EQ(removed.deletedAt, removed.updatedAt);
    await(repository->restoreTopic(id));
    const auto restored = rowOf(db().jahresplanThemen(), id);
    EXPECT_EQ(restored.deletedAt, std::nullopt);
    EXPECT_GT(restored.updatedAt, removed.updatedAt);
}

TEST_F(YearPlanEditTest, SortIndexesOfTopicsAndDates) {
    const auto indexOf = [&](const QString& id) { return rowOf(db().jahresplanThemen(), id).sortIndex; };
    EXPECT_EQ(indexOf(topic(u"k5a"_s, u"mathe"_s, kw(10), kw(10))), 0);
    const QString second = topic(u"k5a"_s, u"mathe"_s, kw(11), kw(11));
    const QString third = topic(u"k5a"_s, u"mathe"_s, kw(11), kw(11));
    // Live topics of the same class and subject are numbered together, whatever their week: 0, 1,
    // then 2.
    EXPECT_EQ(indexOf(third), 2);
    await(repository->removeTopic(third));
    topic(u"k5a"_s, u"deutsch"_s, kw(10), kw(10));
    topic(u"k6b"_s, u"mathe"_s, kw(10), kw(10));
    EXPECT_EQ(indexOf(topic(u"k5a"_s, u"mathe"_s, kw(12), kw(12))), 2);  // removed topics and other subjects do not count
    EXPECT_EQ(indexOf(topic(u"k5a"_s, u"deutsch"_s, kw(12), kw(12))), 1);
    Q_UNUSED(second);

    const auto dateIndex = [&](const QString& id) { return rowOf(db().jahresplanTermine(), id).sortIndex; };
    EXPECT_EQ(dateIndex(date(u"k5a"_s, u"mathe"_s, kw(10))), 0);
    const QString gone = date(u"k5a"_s, std::nullopt, DateTime::local(2025, 3, 3), u"Ausflug"_s, YearDateKind::termin);
    date(u"k6b"_s, u"mathe"_s, kw(10));
    // Dates are numbered across the subjects of a class: the Mathe date took 0 and the one without
    // subject 1. The date of 6b does not count.
    EXPECT_EQ(dateIndex(date(u"k5a"_s, u"deutsch"_s, kw(10))), 2);
    await(repository->removeDate(gone));
    // The number of live dates decides, not the highest index. With index 1 gone, 0 and 2 remain;
    // that makes two, so the new date gets 2 as well.
    EXPECT_EQ(dateIndex(date(u"k5a"_s, u"deutsch"_s, kw(10))), 2);
    await(repository->restoreDate(gone));
    EXPECT_EQ(rowOf(db().jahresplanTermine(), gone).deletedAt, std::nullopt);
}

TEST_F(YearPlanEditTest, PlanReadingDatesMovesAndHiddenSubjects) {
    const QString late = topic(u"k5a"_s, u"mathe"_s, kw(12), kw(14), u"Spät"_s);
    const QString early = topic(u"k5a"_s, u"deutsch"_s, kw(10), kw(11), u"Früh"_s, ExchangeLink{u"lb-geometrie"_s, YearTopicLevel::lernbereich});
    const QString d2 = date(u"k5a"_s, u"mathe"_s, kw(12), u"  Probe 2 "_s);
    const QString d1 = date(u"k5a"_s, std::nullopt, kw(11), u"Fest"_s, YearDateKind::termin);
    // Goes past the repository to store a text that matches no kind exactly. Reading has to fall
    // back to termin rather than fail.
    job([d1](sql::Session& s) { s.exec(u"UPDATE jahresplan_termine SET art = 'Probe' WHERE id = ?"_s, {d1}); });

    auto plan = await(repository->loadPlan(u"k5a"_s));
    EXPECT_EQ(titlesOf(plan.topics), (QStringList{u"Früh"_s, u"Spät"_s}));
    EXPECT_EQ(plan.topics[0].link->lernbereichTag, u"B"_s);
    EXPECT_EQ(titlesOf(plan.dates), (QStringList{u"Fest"_s, u"Probe 2"_s}));
    EXPECT_EQ(plan.dates[0].kind, YearDateKind::termin);  // "Probe" is not "probe"
    EXPECT_EQ(plan.dates[1].kind, YearDateKind::probe);

    await(repository->updateDate(d2, u" Schulaufgabe "_s, DateTime::local(2025, 3, 31)));
    const auto moved = rowOf(db().jahresplanTermine(), d2);
    EXPECT_EQ(moved.titel, u"Schulaufgabe"_s);
    // 31 March 2025 is the Monday of week 14. updateDate takes no kind, so the stored one stays.
    EXPECT_EQ(moved.woche, kw(14));
    EXPECT_EQ(moved.art, u"probe"_s);

    // Two topics exchanging places: one stamp, in one go.
    await(repository->moveTopics({{.from = kw(13), .id = early, .sortIndex = 3, .to = kw(12)},
                                  {.from = kw(10), .id = late, .sortIndex = 0, .to = kw(11)}}));
    const auto e = rowOf(db().jahresplanThemen(), early), l = rowOf(db().jahresplanThemen(), late);
    // early came in as week 13 to week 12 and is turned round here too. Unlike updateTopic, a move
    // leaves the link alone, as the check of knotenId shows.
    EXPECT_EQ(std::tuple(e.von, e.bis, e.sortIndex), std::tuple(kw(12), kw(13), qint64(3)));
    EXPECT_EQ(std::tuple(l.von, l.bis, l.sortIndex), std::tuple(kw(10), kw(11), qint64(0)));
    EXPECT_EQ(e.updatedAt, l.updatedAt);
    EXPECT_EQ(e.knotenId, u"lb-geometrie"_s);

    await(repository->setHiddenSubjects(u"k5a"_s, {u"sport"_s, u"deutsch"_s, u"sport"_s}));
    // Stored as one sorted text without doubles, so the same choice gives the same value in
    // whatever order it was made.
    EXPECT_EQ(rowOf(db().klassen(), u"k5a"_s).jahresplanOhneFaecher, u"deutsch,sport"_s);
    await(repository->setHiddenSubjects(u"k5a"_s, {}));
    EXPECT_EQ(rowOf(db().klassen(), u"k5a"_s).jahresplanOhneFaecher, u""_s);
}

TEST_F(YearPlanEditTest, PlanProviderFollowsTheLibraryAndGoesWithItsLastListener) {
    topic(u"k5a"_s, u"mathe"_s, kw(10), kw(11), u""_s, ExchangeLink{u"lb-zahlen"_s, YearTopicLevel::lernbereich});
    const auto& member = yearPlanProvider(u"k5a"_s);
    Deliveries<YearPlan> seen;
    {
        auto sub = container.listen<AsyncValue<YearPlan>>(member, [&](const auto& v) { seen.values.push_back(v); }, true);
        ASSERT_TRUE(seen.waitForData(1));
        // The topic has an empty title, so its label comes from the linked node. Renaming the area
        // therefore has to change label and tag alike.
        EXPECT_EQ(seen.lastData().topics[0].label(), u"3. Zahlen"_s);
        job([](sql::Session& s) { s.exec(u"UPDATE lernbereiche SET title = '4. Zahlen' WHERE id = 'lb-zahlen'"_s); });
        ASSERT_TRUE(processEventsUntil([&] { return seen.lastData().topics[0].label() == u"4. Zahlen"_s; }));
        EXPECT_EQ(seen.lastData().topics[0].link->lernbereichTag, u"4"_s);
    }
    EXPECT_FALSE(container.exists(member));
}
