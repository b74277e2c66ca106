/*
 * Exercises the way of a year plan between file and database. prepareImport() turns the weeks and
 * subject names of a file into dates and ids and collects messages for what does not fit;
 * importPlan() writes the result and returns a stamp, and undoImport() takes that stamp to reverse
 * exactly that import. Export and carry-over produce files that are read or prepared again, and
 * the last test covers the list of classes that have a plan.
 */
#include "domain/bundesland.h"
#include "year_plan_fixture.h"

using namespace Qt::StringLiterals;

namespace {

// Leaves the last two fields empty; a test of carried-over topics sets the old subject id and link
// afterwards.
ExchangeTopic fileTopic(const QString& fach, const QString& titel, WeekRef from, WeekRef to,
                        std::optional<QString> lernbereich = std::nullopt) {
    return {fach, titel, from, to, std::move(lernbereich), std::nullopt, std::nullopt};
}

QStringList titlesOf(const QList<YearPlanImport::Topic>& topics) {
    QStringList out;
    for (const auto& t : topics) out << t.titel;
    return out;
}

}  // namespace

class YearPlanImportTest : public YearPlanFixture {
protected:
    // Bavaria 2024/2025: KW 44 of 2024 is the autumn holiday week.
    const SchoolYearCalendar calendar{schoolYearRows(2024, Bundesland::bayern), 2024};
    // Maps a subject name in the file to a subject id. An empty value means that no subject was
    // chosen for the name; a name that is absent altogether, such as "Sachkunde", is treated alike
    // for topics.
    const QHash<QString, std::optional<QString>> choice{
        {u"Mathe"_s, u"mathe"_s}, {u"Deutsch"_s, u"deutsch"_s}, {u"Kunst"_s, std::nullopt}};

    YearPlanImport prepare(const YearPlanFile& file) { return await(repository->prepareImport(calendar, file, choice)); }

    // Topics, tests and events of a class as "titel@sortIndex", live rows only.
    QStringList live(const QString& klasse) {
        QStringList out;
        // Places are counted per subject for topics added by hand, so equal indexes are normal and
        // the title breaks the tie. Dates come after the topics and have their own numbering.
        for (const auto& t : rowsOf(db().jahresplanThemen(), u"WHERE deleted_at IS NULL AND klasse_id = '"_s + klasse + u"' ORDER BY sort_index, titel"_s))
            out << t.titel + u"@"_s + QString::number(t.sortIndex);
        for (const auto& d : rowsOf(db().jahresplanTermine(), u"WHERE deleted_at IS NULL AND klasse_id = '"_s + klasse + u"' ORDER BY sort_index, titel"_s))
            out << d.titel + u"@"_s + QString::number(d.sortIndex) + u":"_s + d.art;
        return out;
    }
    // Five entries in all: three topics, one test and one event. The counts in the tests below
    // rest on this number.
    YearPlanImport threeTopics() {
        YearPlanImport in;
        for (const char16_t* title : {u"Neu 1", u"Neu 2", u"Neu 3"})
            in.topics.append({u"mathe"_s, kw(40, 2024), std::nullopt, QString::fromUtf16(title), kw(41, 2024)});
        in.tests.append({u"mathe"_s, u"Probe"_s, kw(42, 2024)});
        in.dates.append({std::nullopt, u"Wandertag"_s, kw(43, 2024)});
        return in;
    }
};

TEST_F(YearPlanImportTest, PrepareImportMessagesAndSkips) {
    YearPlanFile file;
    // Each topic stands for one outcome. A topic may run across a holiday week, whereas a test or
    // event that falls into one is turned away.
    file.topics = {
        fileTopic(u"Mathe"_s, u"Brüche"_s, WeekRef::calendar(43), WeekRef::calendar(45), u"3"_s),  // over the holidays
        fileTopic(u"Kunst"_s, u"Farben"_s, WeekRef::calendar(40), WeekRef::calendar(41)),           // no subject chosen
        fileTopic(u"Sachkunde"_s, u"Wald"_s, WeekRef::calendar(40), WeekRef::calendar(41)),         // name not in the choice
        fileTopic(u"Mathe"_s, u"Sommer"_s, WeekRef::calendar(38), WeekRef::calendar(32)),          // last week outside
        fileTopic(u"Deutsch"_s, u"Lesen"_s, WeekRef::school(60), WeekRef::school(2)),              // first week outside
        fileTopic(u"Mathe"_s, u"Körper"_s, WeekRef::school(3), WeekRef::school(1), u"Raum"_s),     // swapped, no area "Raum"
    };
    file.tests = {{u"Mathe"_s, u"Ex"_s, WeekRef::calendar(44)},
                  {u"Kunst"_s, u"Bild"_s, WeekRef::calendar(40)},
                  {std::nullopt, u"Ohne"_s, WeekRef::calendar(40)},
                  {u"Deutsch"_s, u"Diktat"_s, WeekRef::calendar(33)},
                  {u"Deutsch"_s, u"Aufsatz"_s, WeekRef::calendar(47)}};
    file.dates = {{std::nullopt, u"Laternenfest"_s, WeekRef::calendar(44)},
                  {std::nullopt, u"Sportfest"_s, WeekRef::school(99)},
                  {u"Kunst"_s, u"Ausstellung"_s, WeekRef::calendar(46)}};
    const YearPlanImport in = prepare(file);

    // Messages follow the file's order, topics before tests before events. Six of these seven
    // entries are dropped; only "Körper" is still imported, without its link.
    EXPECT_EQ(in.messages,
              (QStringList{u"„Sommer“ (Mathe): KW 32 liegt nicht im Schuljahr."_s,
                           u"„Lesen“ (Deutsch): 60. Schulwoche liegt nicht im Schuljahr."_s,
                           u"„Körper“ (Mathe): Einen Lernbereich „Raum“ hat das Fach nicht; das Thema kommt ohne Verknüpfung."_s,
                           u"„Ex“ (Mathe): KW 44 liegt in den Herbstferien."_s,
                           u"„Diktat“ (Deutsch): KW 33 liegt nicht im Schuljahr."_s,
                           u"„Laternenfest“: KW 44 liegt in den Herbstferien."_s,
                           u"„Sportfest“: 99. Schulwoche liegt nicht im Schuljahr."_s}));
    EXPECT_EQ(in.skipped, 4);  // Farben, Wald, Bild, Ohne; never an event
    EXPECT_EQ(titlesOf(in.topics), (QStringList{u"Brüche"_s, u"Körper"_s}));
    // The file gives only the week number; the calendar of the school year supplies the year, here
    // 2024 for week 43.
    EXPECT_EQ(in.topics[0].from, kw(43, 2024));
    EXPECT_EQ(in.topics[0].to, kw(45, 2024));
    ASSERT_TRUE(in.topics[0].link);
    EXPECT_EQ(in.topics[0].link->id, u"lb-zahlen"_s);
    // The file has school weeks 3 to 1, and the two ends are exchanged instead of the topic being
    // rejected.
    EXPECT_TRUE(in.topics[1].from < in.topics[1].to);
    EXPECT_EQ(in.topics[1].link, std::nullopt);
    ASSERT_EQ(in.tests.size(), 1);
    EXPECT_EQ(in.tests[0].titel, u"Aufsatz"_s);
    EXPECT_EQ(in.tests[0].fachId, u"deutsch"_s);
    ASSERT_EQ(in.dates.size(), 1);
    EXPECT_EQ(in.dates[0].titel, u"Ausstellung"_s);
    // "Kunst" has no subject chosen. That skips a topic or a test, but an event can do without a
    // subject and is kept.
    EXPECT_EQ(in.dates[0].fachId, std::nullopt);
    // Of the 14 entries in the file, 4 are skipped and 6 dropped with a message, which leaves 4.
    EXPECT_EQ(in.count(), 4);
}

TEST_F(YearPlanImportTest, LearningAreaTextsAndCarriedOverLinks) {
    job([](sql::Session& s) {
        const DateTime t = DateTime::local(2024, 9, 1);
        // An area titled "2" in fourth place: the text "2" finds "Größen" first, whose place gives it the tag 2.
        s.insert(LernbereicheCompanion::insert(u"lb-zwei"_s, t, u"mathe"_s, {.title = u"2"_s, .sortIndex = 3}));
        s.insert(LernbereicheCompanion::insert(u"lb-alt"_s, t, u"mathe"_s, {.deletedAt = t, .title = u"2: Alt"_s, .sortIndex = 4}));
    });
    // Prepares a file with a single topic and returns the id of the area its text finds. Empty
    // stands both for a topic without a link and for no topic at all.
    const auto linkOf = [&](const QString& text, const QString& fach = u"Mathe"_s) -> std::optional<QString> {
        YearPlanFile file;
        file.topics = {fileTopic(fach, u"T"_s, WeekRef::calendar(40), WeekRef::calendar(40), text)};
        const auto in = prepare(file);
        if (in.topics.isEmpty() || !in.topics[0].link) return std::nullopt;
        EXPECT_EQ(in.topics[0].link->level, YearTopicLevel::lernbereich);
        return in.topics[0].link->id;
    };
    EXPECT_EQ(linkOf(u"2"_s), u"lb-groessen"_s);
    // Blanks around the text are ignored, and the tag comes from the title "3. Zahlen" although
    // that area stands in first place.
    EXPECT_EQ(linkOf(u" 3 "_s), u"lb-zahlen"_s);
    EXPECT_EQ(linkOf(u"b"_s), u"lb-geometrie"_s);
    EXPECT_EQ(linkOf(u"  GRÖSSEN "_s), std::nullopt);  // ß is not SS
    EXPECT_EQ(linkOf(u"  größen "_s), u"lb-groessen"_s);
    EXPECT_EQ(linkOf(u"3. zahlen"_s), u"lb-zahlen"_s);
    EXPECT_EQ(linkOf(u"4"_s), u"lb-zwei"_s);  // its place gives it 4: its title "2" does not start a tag
    EXPECT_EQ(linkOf(u"5"_s), std::nullopt);  // the removed area does not count
    // Areas are looked up within the topic's own subject, and Deutsch has none.
    EXPECT_EQ(linkOf(u"2"_s, u"Deutsch"_s), std::nullopt);

    // A carried-over topic keeps its old link only for the same subject id.
    YearPlanFile carried;
    // The area text "3" and the old link point to different places, so the result shows which of
    // the two was used.
    ExchangeTopic same = fileTopic(u"Mathe"_s, u"Alt"_s, WeekRef::calendar(40), WeekRef::calendar(40), u"3"_s);
    same.fachId = u"mathe"_s;
    same.link = ExchangeLink{u"e-meter"_s, YearTopicLevel::einheit};
    ExchangeTopic other = same;
    other.fachId = u"mathe-alt"_s;
    carried.topics = {same, other};
    const auto in = prepare(carried);
    ASSERT_EQ(in.topics.size(), 2);
    EXPECT_EQ(in.topics[0].link->id, u"e-meter"_s);
    EXPECT_EQ(in.topics[0].link->level, YearTopicLevel::einheit);
    // The old subject id "mathe-alt" is not the chosen "mathe", so the link is dropped and the
    // area text "3" decides instead.
    EXPECT_EQ(in.topics[1].link->id, u"lb-zahlen"_s);
    EXPECT_TRUE(in.messages.isEmpty());
}

TEST_F(YearPlanImportTest, ImportAfterTheClassTopicsThenReplaceAndUndo) {
    QStringList old;
    // Topics 0 to 2 go to mathe and 3 and 4 to deutsch, so their places are 0, 1, 2 and 0, 1.
    for (int i = 0; i < 5; ++i) old << topic(u"k5a"_s, i < 3 ? u"mathe"_s : u"deutsch"_s, kw(38, 2024), kw(39, 2024), u"Alt %1"_s.arg(i));
    // A topic deleted before the import must neither count when new places are given out nor
    // return with an undo.
    await(repository->removeTopic(topic(u"k5a"_s, u"mathe"_s, kw(38, 2024), kw(39, 2024), u"Weg"_s)));
    date(u"k5a"_s, u"mathe"_s, kw(38, 2024), u"Alte Probe"_s);

    // The last argument chooses between adding to the existing plan (false) and replacing it
    // (true). The returned stamp is needed for the undo.
    const DateTime first = await(repository->importPlan(u"k5a"_s, threeTopics(), false));
    // The new topics start at 5, the number of live topics in the class over both subjects, not at
    // 3, the next place in mathe. Imported dates start again at 0, so "Probe" shares its place
    // with "Alte Probe".
    EXPECT_EQ(live(u"k5a"_s),
              (QStringList{u"Alt 0@0"_s, u"Alt 3@0"_s, u"Alt 1@1"_s, u"Alt 4@1"_s, u"Alt 2@2"_s, u"Neu 1@5"_s, u"Neu 2@6"_s,
                           u"Neu 3@7"_s, u"Alte Probe@0:probe"_s, u"Probe@0:probe"_s, u"Wandertag@1:termin"_s}));
    await(repository->undoImport(u"k5a"_s, first));
    // Back to the five topics and the one earlier test.
    EXPECT_EQ(count(u"k5a"_s), 6);

    // Replace, edit one imported row, undo: the imported rows go, the earlier ones come back, the edit stays.
    const DateTime second = await(repository->importPlan(u"k5a"_s, threeTopics(), true));
    // undoImport() is given only the class and the stamp, so two imports must never share one.
    EXPECT_GT(second, first);
    EXPECT_EQ(live(u"k5a"_s), (QStringList{u"Neu 1@0"_s, u"Neu 2@1"_s, u"Neu 3@2"_s, u"Probe@0:probe"_s, u"Wandertag@1:termin"_s}));
    const auto edited = rowsOf(db().jahresplanThemen(), u"WHERE titel = 'Neu 2' AND deleted_at IS NULL"_s).at(0);
    await(repository->updateTopic({.from = edited.von, .id = edited.id, .title = u"Neu 2 (geändert)"_s, .to = edited.bis}));
    await(repository->undoImport(u"k5a"_s, second));
    // The edited topic keeps the place 1 it got in the import. It now shares it with "Alt 1" and
    // "Alt 4" and is sorted behind them by title.
    EXPECT_EQ(live(u"k5a"_s), (QStringList{u"Alt 0@0"_s, u"Alt 3@0"_s, u"Alt 1@1"_s, u"Alt 4@1"_s, u"Neu 2 (geändert)@1"_s,
                                           u"Alt 2@2"_s, u"Alte Probe@0:probe"_s}));
    // The topic removed before the imports stays removed.
    EXPECT_EQ(rowsOf(db().jahresplanThemen(), u"WHERE titel = 'Weg' AND deleted_at IS NULL"_s).size(), 0u);
}

TEST_F(YearPlanImportTest, StampsUnderAFixedClock) {
    // The clock stands still and lags behind a stamp synced in UTC from a device whose clock runs ahead.
    const DateTime fixed = DateTime::local(2025, 1, 13, 8, 0, 0, 125, 457);
    // Every reading of this clock gives the same time, so distinct stamps have to come from the
    // repository itself.
    repository.emplace(db(), [fixed] { return fixed; });
    const DateTime synced = fixed.addSeconds(30).toUtc();
    const DateTime removedLater = fixed.addSeconds(45);
    // Both rows are inserted directly, which allows stamps ahead of the clock that the repository
    // would read.
    insert(JahresplanThemenCompanion::insert(u"sync"_s, synced, u"k5a"_s, u"deutsch"_s, kw(38, 2024), kw(38, 2024), {.titel = u"Synchron"_s}));
    insert(JahresplanTermineCompanion::insert(u"gone"_s, fixed, u"k5a"_s, kw(38, 2024),
                                              {.deletedAt = removedLater, .titel = u"Entfernt"_s}));

    const DateTime first = await(repository->importPlan(u"k5a"_s, threeTopics(), false));
    // The stamp is local time even though the synced row carries one in UTC.
    EXPECT_FALSE(first.isUtc());
    // The import has to lie after the newest stamp of the class. That is the deletion at 45
    // seconds, later than the clock and the synced row at 30 seconds, so the result is one
    // microsecond after it. Deleted rows and both tables therefore count.
    EXPECT_EQ(first, removedLater.addMicroseconds(1));
    const DateTime second = await(repository->importPlan(u"k5a"_s, threeTopics(), false));
    EXPECT_EQ(second, first.addMicroseconds(1));
    // One synced topic and twice five imported entries; the deleted date is not counted.
    EXPECT_EQ(count(u"k5a"_s), 11);

    // Undoing the second leaves the first import, the synced row and the removed row alone.
    await(repository->undoImport(u"k5a"_s, second));
    EXPECT_EQ(count(u"k5a"_s), 6);
    EXPECT_EQ(rowOf(db().jahresplanTermine(), u"gone"_s).deletedAt, removedLater);
    // Undoing the first under the same clock removes its rows for good.
    await(repository->undoImport(u"k5a"_s, first));
    EXPECT_EQ(live(u"k5a"_s), QStringList{u"Synchron@0"_s});

    // Replace and undo under the same clock give the synced row back and leave the removed one alone.
    const DateTime third = await(repository->importPlan(u"k5a"_s, threeTopics(), true));
    await(repository->undoImport(u"k5a"_s, third));
    EXPECT_EQ(live(u"k5a"_s), QStringList{u"Synchron@0"_s});
    EXPECT_EQ(rowOf(db().jahresplanTermine(), u"gone"_s).deletedAt, removedLater);
}

TEST_F(YearPlanImportTest, AFailedImportChangesNothing) {
    topic(u"k5a"_s, u"mathe"_s, kw(38, 2024), kw(39, 2024), u"Alt"_s);
    // Whole rows are kept for the comparison, so a changed stamp or deletion mark would show as
    // well as a missing row.
    const auto topics = rowsOf(db().jahresplanThemen());
    YearPlanImport in = threeTopics();
    // Everything else in this import is valid and the existing plan is to be replaced, so a
    // partial write would leave visible traces in either table.
    in.tests.append({u"geloescht"_s, u"Probe"_s, kw(44, 2024)});  // a subject id that names no row
    QString message;
    // If nothing is thrown, message is never set and the comparison after the block fails.
    try {
        await(repository->importPlan(u"k5a"_s, in, true));
    } catch (const repo::UserError& e) {
        message = e.message();
        // A nested SqlException is caught inside the macro; a nested exception of another type
        // would escape and fail the test.
        EXPECT_NO_THROW(try { std::rethrow_if_nested(e); } catch (const sql::SqlException&) {});
    }
    EXPECT_EQ(message, u"Der Jahresplan konnte nicht übernommen werden; es wurde nichts geändert."_s);
    EXPECT_EQ(rowsOf(db().jahresplanThemen()), topics);
    EXPECT_TRUE(rowsOf(db().jahresplanTermine()).empty());
}

TEST_F(YearPlanImportTest, ExportReadsBackAndCarryOverKeepsSubjectsAndLinks) {
    // With no title of its own, the topic is exported under the title of the linked sequence,
    // "Längen". The area comes from that sequence too: "Größen" has no tag, so its second place
    // gives "2".
    topic(u"k5a"_s, u"mathe"_s, kw(38, 2024), kw(40, 2024), u""_s, ExchangeLink{u"seq-laengen"_s, YearTopicLevel::sequenz});
    topic(u"k5a"_s, u"deutsch"_s, kw(2), kw(4), u"Märchen"_s);
    date(u"k5a"_s, u"mathe"_s, kw(41, 2024), u"Ex"_s, YearDateKind::termin);  // the subject decides: a test
    // The reverse case: marked as a test but without a subject, it is exported as an event.
    date(u"k5a"_s, std::nullopt, kw(42, 2024), u"Wandertag"_s, YearDateKind::probe);
    // Marks the subject as deleted directly in the table, which leaves its topics in place for the
    // export.
    job([](sql::Session& s) { s.exec(u"UPDATE faecher SET deleted_at = updated_at WHERE id = 'deutsch'"_s); });

    KlasseRow klasse = rowOf(db().klassen(), u"k5a"_s);
    const YearPlanFile file = readYearPlanFile(await(repository->exportPlan(klasse)));
    EXPECT_EQ(file.klasse, u"5a"_s);
    EXPECT_EQ(file.schuljahr, u"2024/2025"_s);
    ASSERT_EQ(file.topics.size(), 2);
    EXPECT_EQ(file.topics[0].fach, u"Mathe"_s);
    EXPECT_EQ(file.topics[0].titel, u"Längen"_s);
    EXPECT_EQ(file.topics[0].lernbereich, u"2"_s);
    EXPECT_EQ(file.topics[0].from, WeekRef::calendar(38));
    EXPECT_EQ(file.topics[0].to, WeekRef::calendar(40));
    EXPECT_EQ(file.topics[1].fach, u"Deutsch"_s);  // a removed subject keeps its name
    EXPECT_EQ(file.topics[1].lernbereich, std::nullopt);
    ASSERT_EQ(file.tests.size(), 1);
    EXPECT_EQ(file.tests[0].fach, u"Mathe"_s);
    EXPECT_EQ(file.tests[0].week, WeekRef::calendar(41));
    ASSERT_EQ(file.dates.size(), 1);
    EXPECT_EQ(file.dates[0].titel, u"Wandertag"_s);
    // What the export writes has to be read back without complaints.
    EXPECT_TRUE(file.problems.isEmpty());

    // Into the next school year: same weeks relative to the holidays, old subject ids and links on the topics.
    const YearPlanFile next = await(
        repository->carryOver(klasse, schoolYearRows(2024, Bundesland::bayern), schoolYearRows(2025, Bundesland::bayern)));
    ASSERT_EQ(next.topics.size(), 2);
    EXPECT_EQ(next.topics[0].fachId, u"mathe"_s);
    ASSERT_TRUE(next.topics[0].link);
    EXPECT_EQ(next.topics[0].link->id, u"seq-laengen"_s);
    // Prepared for the new year with the same subject, the link comes along unchanged.
    const SchoolYearCalendar nextYear(schoolYearRows(2025, Bundesland::bayern), 2025);
    const auto in = await(repository->prepareImport(nextYear, next, {{u"Mathe"_s, u"mathe"_s}, {u"Deutsch"_s, u"deutsch"_s}}));
    ASSERT_EQ(in.topics.size(), 2);
    // The link still points to the sequence. A link found through the area text would have the
    // level lernbereich.
    EXPECT_EQ(in.topics[0].link->level, YearTopicLevel::sequenz);
}

TEST_F(YearPlanImportTest, ClassesWithPlansNewestSchoolYearFirst) {
    job([](sql::Session& s) {
        const DateTime t = DateTime::local(2024, 9, 1);
        // Sort index 0 would put this class near the front; it is listed last because the school
        // year is compared first.
        s.insert(KlassenCompanion::insert(u"k-alt"_s, t, {.title = u"4a"_s, .sortIndex = 0, .schuljahr = u"2023/2024"_s}));
        s.insert(KlassenCompanion::insert(u"k-leer"_s, t, {.title = u"7c"_s, .sortIndex = 2, .schuljahr = u"2024/2025"_s}));
        s.insert(KlassenCompanion::insert(u"k-weg"_s, t, {.title = u"8d"_s, .sortIndex = 3, .schuljahr = u"2024/2025"_s}));
    });
    topic(u"k5a"_s, u"mathe"_s, kw(40, 2024), kw(40, 2024));
    date(u"k5a"_s, std::nullopt, kw(40, 2024));
    topic(u"k6b"_s, u"mathe"_s, kw(40, 2024), kw(40, 2024));
    topic(u"k-alt"_s, u"mathe"_s, kw(40, 2023), kw(40, 2023));
    topic(u"k-leer"_s, u"mathe"_s, kw(40, 2024), kw(40, 2024));
    // A class whose entries have all been cleared no longer has a plan and drops out of the list.
    await(repository->clearPlan(u"k-leer"_s));
    topic(u"k-weg"_s, u"mathe"_s, kw(40, 2024), kw(40, 2024));
    // This class still had a topic when it was removed, so its absence below is due to the removal
    // of the class.
    await(repository->removeClass(u"k-weg"_s));

    QStringList listed;
    for (const auto& c : await(repository->classesWithPlans())) listed << c.klasse.title + u"="_s + QString::number(c.count);
    // Within 2024/2025 the sort index puts 6b before 5a. The 2 for 5a is one topic and one event.
    EXPECT_EQ(listed, (QStringList{u"6b=1"_s, u"5a=2"_s, u"4a=1"_s}));
}
