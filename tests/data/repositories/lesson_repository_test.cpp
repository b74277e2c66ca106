/*
 * Exercises the way a lesson is opened and saved in the editor, either from the library or through
 * an entry of the week plan. Opening yields an EditableLesson whose id and isLibraryLesson flag
 * say which row a later save() writes: the library lesson or the entry itself. An entry shows its
 * library lesson until it has its own version, and its own texts after that. The tests change rows
 * through the repositories or directly by SQL, reopen the entry, and compare both the texts and
 * the context around them. The last test covers the provider, which delivers a snapshot that has
 * to be invalidated to see later writes.
 */
#include "data/repositories/lesson_repository.h"
#include "week_plan_fixture.h"

using namespace Qt::StringLiterals;

// The fixture's library (st1..st3 directly under the sequence "seq" of Mathe) plus a unit "e1" with three
// lessons; week 3 of 2025 holds the entries.
class LessonTest : public WeekPlanFixture {
protected:
    // The base fixture comes first because the updates and inserts below need its rows for 'seq'
    // and 'mathe'. The sequence's new title and the subject's level 5 give the context tests
    // values they can recognise.
    void SetUp() override {
        WeekPlanFixture::SetUp();
        const DateTime t = DateTime::local(2024, 9, 1, 12);
        job([t](sql::Session& s) {
            s.exec(u"UPDATE sequenzen SET title = 'Brüche' WHERE id = 'seq'"_s);
            s.exec(u"UPDATE faecher SET klassenstufe = 5 WHERE id = 'mathe'"_s);
            s.insert(EinheitenCompanion::insert(u"e1"_s, t, u"seq"_s, {.title = u"Erweitern"_s}));
            // For i = 2 this gives the id "u2", the title "Erweitern 2", the text "Text 2" and
            // sort index 2. The lessons' colour differs from the 0xFF1E88E5 expected for the
            // subject, so a test can tell which of the two was used.
            for (int i = 1; i <= 3; ++i)
                s.insert(StundenCompanion::insert(u"u%1"_s.arg(i), t,
                                                  {.title = u"Erweitern %1"_s.arg(i), .color = 0xFF00FF00, .sortIndex = i, .einheitId = u"e1"_s,
                                                   .inhaltDelta = u"[{\"insert\":\"Text %1\\n\"}]"_s.arg(i), .inhaltText = u"Text %1"_s.arg(i),
                                                   .fachbegriffe = u"Nenner"_s}));
        });
        createWeek();
    }

    LessonRepository& lessons() { return *container.read(lessonRepositoryProvider); }
    std::optional<EditableLesson> forEntry(const QString& id) { return await(lessons().loadForEntry(id)); }
    // Doesn't filter on deletedAt, so tests can also compare the row of a removed lesson. The id
    // must exist, since the first row is taken without a check.
    StundeRow lessonRow(const QString& id) { return rowsOf(db().stunden(), u"WHERE id = '"_s + id + u"'"_s).at(0); }

    // Puts the tag into each text with a different prefix, so a value that lands in the wrong
    // column shows up in a comparison. Only the content can carry a delta; the other rich fields
    // have plain text alone.
    static LessonFields fields(const QString& tag, std::optional<QString> delta = std::nullopt) {
        return {.title = u"Titel "_s + tag,
                .content = {delta, u"Inhalt "_s + tag},
                .homework = {std::nullopt, u"HA "_s + tag},
                .differentiation = {std::nullopt, u"Diff "_s + tag},
                .observation = {std::nullopt, u"Beob "_s + tag},
                .technicalTerms = u"Begriffe "_s + tag,
                .warmUp = u"AÜ "_s + tag,
                .psych = u"Psy "_s + tag};
    }
    // Filled by position, so the order must stay that of the members of LessonFields. Several
    // neighbours have the same type, and a swap among them would still compile.
    static LessonFields fieldsOf(const EditableLesson& l) {
        return {l.title, l.content, l.homework, l.differentiation, l.observation, l.technicalTerms, l.warmUp, l.psych};
    }
    // An entry of Mathe 5a on Monday in period `position` showing lesson `lesson`.
    QString placed(const QString& lesson, int position = 1, int weekday = 1) {
        return add(weekday, position, std::nullopt, kWeek, lesson);
    }
    // Writes the entry's columns directly instead of going through makeWeekVersion(). No delta is
    // set, which is why the opened content is expected to have a null delta beside its text.
    void ownVersion(const QString& entryId, const QString& tag) {
        update(WochenplanItemsCompanion{.updatedAt = *now,
                                        .eigenerStundeTitle = u"Eigen "_s + tag,
                                        .eigenerInhaltText = u"Eigener Inhalt "_s + tag,
                                        .fachbegriffe = u"Eigene Begriffe"_s,
                                        .eigeneFassung = true},
               entryId);
    }
};

TEST_F(LessonTest, AnEntryOpensItsLibraryLessonUntilItKeepsItsOwnVersion) {
    const QString entryId = placed(u"u2"_s);
    // A second entry for the same lesson. It raises the number of placements to 2 and later shows
    // that saving one entry's own version leaves the other entry alone.
    const QString elsewhere = placed(u"u2"_s, 3, 4);

    // Showing the library lesson: its id and texts, the entry's heading and slot, the lesson's context.
    const EditableLesson shown = *forEntry(entryId);
    EXPECT_EQ(shown.id, u"u2"_s);
    EXPECT_TRUE(shown.isLibraryLesson);
    EXPECT_EQ(shown.lessonId, u"u2"_s);
    EXPECT_EQ(shown.entryId, entryId);
    EXPECT_FALSE(shown.isWeekVersion);
    EXPECT_EQ(shown.title, u"Erweitern 2"_s);
    EXPECT_EQ(shown.path, u"5a · Mathe"_s);
    EXPECT_EQ(shown.content, (RichFieldValue{u"[{\"insert\":\"Text 2\\n\"}]"_s, u"Text 2"_s}));
    EXPECT_EQ(shown.technicalTerms, u"Nenner"_s);
    const LessonContext& context = *shown.context;
    EXPECT_EQ(context.klasse, u"5a"_s);
    EXPECT_EQ(context.subjectTitle, u"Mathe"_s);
    EXPECT_EQ(context.subjectStufe, 5);
    // The colour of the subject, not the 0xFF00FF00 stored with the lesson.
    EXPECT_EQ(context.color, 0xFF1E88E5);
    EXPECT_EQ(context.unitTitle, u"Erweitern"_s);
    EXPECT_EQ(context.index, 2);
    EXPECT_EQ(context.count, 3);
    EXPECT_EQ(context.placements.size(), 2);
    ASSERT_TRUE(context.slot);
    EXPECT_EQ(context.slot->entryId, entryId);
    EXPECT_EQ(context.slot->placement.position, 1);
    EXPECT_EQ(context.slot->classStufen, (QList<int>{3, 4}));

    // Saving what the editor opened writes the library lesson.
    await(lessons().save(shown.id, shown.isLibraryLesson, fields(u"L"_s)));
    EXPECT_EQ(lessonRow(u"u2"_s).inhaltText, u"Inhalt L"_s);
    EXPECT_EQ(entry(entryId).eigenerInhaltText, QString());

    // Its own version: the entry's id and texts, the library lesson's context (all placements, its number).
    ownVersion(entryId, u"A"_s);
    const EditableLesson own = *forEntry(entryId);
    EXPECT_EQ(own.id, entryId);
    EXPECT_FALSE(own.isLibraryLesson);
    EXPECT_EQ(own.lessonId, u"u2"_s);
    EXPECT_TRUE(own.isWeekVersion);
    EXPECT_EQ(own.title, u"Eigen A"_s);
    EXPECT_EQ(own.content, (RichFieldValue{std::nullopt, u"Eigener Inhalt A"_s}));
    EXPECT_EQ(own.technicalTerms, u"Eigene Begriffe"_s);
    EXPECT_EQ(own.context->placements.size(), 2);
    EXPECT_EQ(own.context->index, 2);
    EXPECT_EQ(own.context->slot->entryId, entryId);

    // The same call now carries the entry's id and false, so only this entry changes. The lesson
    // keeps "Inhalt L" from the save before.
    await(lessons().save(own.id, own.isLibraryLesson, fields(u"E"_s)));
    EXPECT_TRUE(entry(entryId).eigeneFassung);
    EXPECT_EQ(entry(entryId).eigenerInhaltText, u"Inhalt E"_s);
    EXPECT_EQ(lessonRow(u"u2"_s).inhaltText, u"Inhalt L"_s);
    EXPECT_EQ(entry(elsewhere).eigenerInhaltText, QString());

    // A removed or unknown entry opens nothing, and so does a removed library lesson from the library.
    await(repository().removeEntry(elsewhere));
    EXPECT_EQ(forEntry(elsewhere), std::nullopt);
    EXPECT_EQ(forEntry(u"fehlt"_s), std::nullopt);
    update(StundenCompanion{.updatedAt = *now, .deletedAt = *now}, u"u3"_s);
    EXPECT_EQ(await(lessons().loadLesson(u"u3"_s)), std::nullopt);
}

TEST_F(LessonTest, AnEntryWhoseLessonWasRemovedOpensAndSavesWhatTheWeekShows) {
    const QString entryId = placed(u"u1"_s);
    update(StundenCompanion{.updatedAt = *now, .deletedAt = *now}, u"u1"_s);
    // Taken after the removal, so the comparison further down also covers deletedAt and updatedAt:
    // saving must neither revive the removed lesson nor touch it.
    const StundeRow removed = lessonRow(u"u1"_s);

    const EditableLesson opened = *forEntry(entryId);
    EXPECT_EQ(opened.id, entryId);
    EXPECT_FALSE(opened.isLibraryLesson);
    // With its lesson removed the entry has no lesson id any more, but the texts still come from
    // the removed row. The editor thus opens what the week shows, while a save goes to the entry.
    EXPECT_EQ(opened.lessonId, std::nullopt);
    EXPECT_FALSE(opened.isWeekVersion);
    EXPECT_EQ(opened.title, u"Erweitern 1"_s);
    EXPECT_EQ(opened.content, (RichFieldValue{removed.inhaltDelta, u"Text 1"_s}));
    EXPECT_EQ(opened.technicalTerms, u"Nenner"_s);
    // The entry's own context: no unit number, the placement of its slot.
    EXPECT_EQ(opened.context->unitTitle, QString());
    EXPECT_EQ(opened.context->index, std::nullopt);
    EXPECT_EQ(opened.context->placements, QList<LessonPlacement>{opened.context->slot->placement});

    // Only the title is changed; the other fields go back just as they were opened. That is how
    // "Text 1" moves from the removed lesson into the entry and is still shown in the week
    // afterwards.
    await(lessons().save(opened.id, opened.isLibraryLesson, fieldsOf(opened).copyWith({.title = u"Erweitern neu"_s})));
    const WochenplanItemRow saved = entry(entryId);
    EXPECT_TRUE(saved.eigeneFassung);
    EXPECT_EQ(saved.eigenerStundeTitle, u"Erweitern neu"_s);
    EXPECT_EQ(lessonRow(u"u1"_s), removed);  // the library lesson stays as it was
    const WeekEntry inWeek = load()->days.at(0).entries.at(0);
    EXPECT_EQ(inWeek.subtitle(), u"Erweitern neu"_s);
    EXPECT_EQ(inWeek.content(), u"Text 1"_s);

    // Reopened: the saved version, still without a library lesson.
    const EditableLesson again = *forEntry(entryId);
    EXPECT_EQ(again.title, u"Erweitern neu"_s);
    // The row has eigeneFassung set, yet the opened lesson doesn't count as a week version,
    // because no library lesson is left for it to be a version of.
    EXPECT_FALSE(again.isWeekVersion);
}

TEST_F(LessonTest, AnEntryWithoutLessonHasTheEntrysOwnContext) {
    const QString bare = await(repository().addEntry({.color = 0xFF123456, .position = 2, .title = u"Ausflug"_s, .weekday = 2, .wochenplanId = kWeek}));
    const QString special = await(repository().addEntry({.position = 3, .weekday = 2, .wochenplanId = kWeek, .klasseId = u"k5a"_s,
                                                         .sonderstundeId = u"ag"_s}));
    struct Case {
        QString entryId;
        QString path, klasse, subjectTitle;
        std::optional<qint64> color;
        bool isSpecial;
    };
    // The three ways an entry can do without a lesson. The first has neither class nor subject, so
    // its path is empty and its title and colour are its own. The second is a special lesson
    // without a colour. The third takes its title and colour from the subject. None of them
    // reports a level, although Mathe has level 5 here.
    for (const Case& c : {Case{bare, u""_s, u""_s, u"Ausflug"_s, 0xFF123456, false},
                          Case{special, u"5a · Chor-AG"_s, u"5a"_s, u"Chor-AG"_s, std::nullopt, true},
                          Case{add(2, 4), u"5a · Mathe"_s, u"5a"_s, u"Mathe"_s, 0xFF1E88E5, false}}) {
        SCOPED_TRACE(c.subjectTitle.toStdString());
        const EditableLesson l = *forEntry(c.entryId);
        EXPECT_EQ(l.id, c.entryId);
        EXPECT_FALSE(l.isLibraryLesson);
        EXPECT_EQ(l.lessonId, std::nullopt);
        EXPECT_EQ(l.path, c.path);
        EXPECT_EQ(l.context->klasse, c.klasse);
        EXPECT_EQ(l.context->subjectTitle, c.subjectTitle);
        EXPECT_EQ(l.context->subjectStufe, std::nullopt);
        EXPECT_EQ(l.context->color, c.color);
        EXPECT_EQ(l.context->slot->isSpecial, c.isSpecial);
        // Without a library lesson there are no other places to look for, so the entry's own slot
        // is the only placement.
        EXPECT_EQ(l.context->placements.size(), 1);
    }
    // Without a library lesson saving writes the entry, without making it an own version.
    await(lessons().save(bare, false, fields(u"B"_s)));
    EXPECT_EQ(entry(bare).eigenerStundeTitle, u"Titel B"_s);
    EXPECT_FALSE(entry(bare).eigeneFassung);
}

TEST_F(LessonTest, WeekVersionsAreMadeDiscardedAndAdoptedAllOrNothing) {
    const QString entryId = placed(u"u1"_s);
    const StundeRow before = lessonRow(u"u1"_s);

    // Moves the clock on first, so that the check of updatedAt below can only pass if making the
    // version stamps the row anew.
    tick();
    await(lessons().makeWeekVersion(entryId, fields(u"W"_s, u"[]"_s)));
    WochenplanItemRow row = entry(entryId);
    EXPECT_TRUE(row.eigeneFassung);
    EXPECT_EQ(row.eigenerStundeTitle, u"Titel W"_s);
    EXPECT_EQ(row.eigenerInhaltDelta, u"[]"_s);
    EXPECT_EQ(row.psy, u"Psy W"_s);
    EXPECT_EQ(row.title, u"Mathe"_s);  // the entry's own columns stay
    EXPECT_EQ(row.updatedAt, *now);
    EXPECT_EQ(lessonRow(u"u1"_s), before);

    // Discarding clears the flag and leaves the texts in their columns. The flag alone decides
    // what is shown, so the entry opens u1 again.
    await(lessons().discardWeekVersion(entryId));
    row = entry(entryId);
    EXPECT_FALSE(row.eigeneFassung);
    EXPECT_EQ(row.eigenerStundeTitle, u"Titel W"_s);  // kept, no longer shown
    EXPECT_EQ(forEntry(entryId)->id, u"u1"_s);

    // A write that fails halfway leaves both rows as they were.
    await(lessons().makeWeekVersion(entryId, fields(u"W"_s)));
    job([](sql::Session& s) {
        // RAISE(ABORT) makes SQLite fail any update of an entry. Adopting writes the lesson and
        // clears the entry's flag, so one of its two writes now fails. The unchanged lesson row
        // shows that both belong to one transaction, whichever of them runs first.
        s.exec(u"CREATE TRIGGER no_entry_writes BEFORE UPDATE ON wochenplan_items BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"_s);
    });
    EXPECT_ANY_THROW(await(lessons().adoptWeekVersion(entryId, fields(u"W"_s), u"u1"_s)));
    EXPECT_EQ(lessonRow(u"u1"_s), before);
    EXPECT_TRUE(entry(entryId).eigeneFassung);

    job([](sql::Session& s) { s.exec(u"DROP TRIGGER no_entry_writes"_s); });
    await(lessons().adoptWeekVersion(entryId, fields(u"W"_s), u"u1"_s));
    const StundeRow adopted = lessonRow(u"u1"_s);
    EXPECT_EQ(adopted.title, u"Titel W"_s);
    EXPECT_EQ(adopted.inhaltDelta, std::nullopt);  // a null delta writes NULL
    EXPECT_EQ(adopted.differenzierungText, u"Diff W"_s);
    // Adopting replaces the texts only. The sort index and the colour are not part of
    // LessonFields, so the lesson keeps its place in the unit.
    EXPECT_EQ(adopted.sortIndex, before.sortIndex);
    EXPECT_EQ(adopted.color, before.color);
    EXPECT_FALSE(entry(entryId).eigeneFassung);
}

TEST_F(LessonTest, TheContextWalksUpToTheSubject) {
    // Dereferences the lesson and its context without a check, so it is only for lessons that are
    // known to open.
    const auto context = [this](const QString& lessonId) { return *await(lessons().loadLesson(lessonId))->context; };

    // Directly under the sequence: no number, the sequence's title.
    const LessonContext direct = context(u"st1"_s);
    EXPECT_EQ(direct.unitTitle, u"Brüche"_s);
    EXPECT_EQ(direct.index, std::nullopt);
    EXPECT_EQ(direct.count, std::nullopt);
    EXPECT_EQ(direct.subjectTitle, u"Mathe"_s);
    EXPECT_EQ(direct.klasse, QString());
    EXPECT_EQ(direct.slot, std::nullopt);
    EXPECT_TRUE(direct.placements.isEmpty());

    // A removed sibling does not count; removed rows above are still read.
    update(StundenCompanion{.updatedAt = *now, .deletedAt = *now}, u"u1"_s);
    update(FaecherCompanion{.updatedAt = *now, .deletedAt = *now}, u"mathe"_s);
    // With u1 removed the unit still has u2 and u3. So u3 becomes number 2 of 2, although its sort
    // index is still 3: the number is counted, not read from the column.
    const LessonContext inUnit = context(u"u3"_s);
    EXPECT_EQ(inUnit.index, 2);
    EXPECT_EQ(inUnit.count, 2);
    EXPECT_EQ(inUnit.subjectTitle, u"Mathe"_s);

    // A missing unit row ends the walk: empty titles, the lesson's own colour.
    job([](sql::Session& s) {
        s.exec(u"PRAGMA foreign_keys = OFF"_s);
        s.exec(u"UPDATE stunden SET einheit_id = 'weg' WHERE id = 'u2'"_s);
        s.exec(u"PRAGMA foreign_keys = ON"_s);
    });
    const LessonContext lost = context(u"u2"_s);
    EXPECT_EQ(lost.unitTitle, QString());
    EXPECT_EQ(lost.subjectTitle, QString());
    EXPECT_EQ(lost.subjectStufe, std::nullopt);
    EXPECT_EQ(lost.color, 0xFF00FF00);
    EXPECT_EQ(lost.index, 1);  // numbered among the lessons that name the same unit
    EXPECT_EQ(lost.count, 1);
}

TEST_F(LessonTest, TheSlotTellsDoublePeriodsNeighboursAndContinuations) {
    // Loads the entry afresh on each call, so a slot always reflects the writes made just before.
    // The entry must exist and have a slot.
    const auto slotOf = [this](const QString& entryId) { return *forEntry(entryId)->context->slot; };

    // Six periods per day without a settings row: the last position cannot become a double period.
    ASSERT_TRUE(rowsOf(db().einstellungen()).empty());
    // Positions count from 0, so with six periods position 5 is the last one and has no following
    // period to grow into.
    const QString last = add(1, 5);
    EXPECT_EQ(slotOf(last).doubleBlock, DoubleBlock::lastPeriod);
    const QString early = add(1, 2);
    EXPECT_EQ(slotOf(early).doubleBlock, std::nullopt);
    // Takes the period right after position 2. The reason changes to nextTaken, and it goes away
    // again once this entry is removed.
    const QString next = add(1, 3);
    EXPECT_EQ(slotOf(early).doubleBlock, DoubleBlock::nextTaken);
    await(repository().removeEntry(next));
    EXPECT_EQ(slotOf(early).doubleBlock, std::nullopt);

    // With eight periods a day position 5 is free to grow.
    job([t = *now](sql::Session& s) { s.insert(EinstellungenCompanion::insert(t)); });
    // The last position is now 7. Position 5 therefore has a free period 6 behind it, and the same
    // entry that was blocked above no longer is.
    job([](sql::Session& s) { s.exec(u"UPDATE einstellungen SET stunden_pro_tag = 8"_s); });
    EXPECT_EQ(slotOf(last).doubleBlock, std::nullopt);

    // Another lane of the period with a lesson counts as planned; an empty one does not.
    const QString lane3 = add(2, 1, 3);
    const QString lane4 = add(2, 1, 4);
    EXPECT_FALSE(slotOf(lane3).othersPlanned);
    EXPECT_EQ(slotOf(lane3).stufe, 3);
    // Only lane 4 gets a lesson. So lane 3 sees another planned lane, while lane 4 sees only the
    // empty lane 3: an entry's own lesson doesn't count for itself.
    update(WochenplanItemsCompanion{.updatedAt = *now, .stundeId = u"st2"_s}, lane4);
    EXPECT_TRUE(slotOf(lane3).othersPlanned);
    EXPECT_FALSE(slotOf(lane4).othersPlanned);

    // Continued in: the earliest by date, then by period; continues from: the source's placement.
    const QString week4 = createWeek(std::nullopt, false, 4);
    const QString source = add(1, 0);
    const QString laterWeek = add(1, 0, std::nullopt, week4);
    const QString samedayLate = add(3, 4);
    const QString samedayEarly = add(3, 1);
    for (const QString& id : {laterWeek, samedayLate, samedayEarly})
        update(WochenplanItemsCompanion{.updatedAt = *now, .fortsetzungVon = source}, id);
    // Three entries continue the source: Monday of week 4 in period 0, and Wednesday of week 3 in
    // periods 4 and 1. Wednesday of week 3 comes first by date although the Monday entry has the
    // lower period, and of its two entries period 1 wins. Comparing by period first would give the
    // entry of week 4.
    const EntrySlot sourceSlot = slotOf(source);
    ASSERT_TRUE(sourceSlot.continuedIn);
    EXPECT_EQ(sourceSlot.continuedIn->position, 1);
    EXPECT_EQ(sourceSlot.continuedIn->date, slotOf(samedayEarly).placement.date);
    EXPECT_EQ(slotOf(laterWeek).continuesFrom, sourceSlot.placement);
    // The link runs one way for each entry: the later one names its source, but nothing continues
    // the later one.
    EXPECT_EQ(slotOf(laterWeek).continuedIn, std::nullopt);
    EXPECT_EQ(sourceSlot.weekSwap, std::nullopt);  // no week type
}

TEST_F(LessonTest, TheProviderLoadsOnceAndGoesWithItsLastListener) {
    const QString entryId = placed(u"u1"_s);
    Deliveries<std::optional<EditableLesson>> seen;
    // The key names the entry, not the lesson. The delivered id is still u1, because the entry
    // shows its library lesson.
    auto subscription = container.listen<AsyncValue<std::optional<EditableLesson>>>(
        editableLessonProvider({entryId, false}), [&](const auto& v) { seen.values.push_back(v); }, true);
    ASSERT_TRUE(seen.waitForData(1));
    EXPECT_EQ(seen.lastData()->id, u"u1"_s);

    await(lessons().save(u"u1"_s, true, fields(u"P"_s)));
    // Lets pending events through before counting, so that a delivery caused by the save would
    // have arrived by now.
    drainEvents();
    EXPECT_EQ(seen.dataCount(), 1);  // a snapshot: the editor reloads
    container.invalidate(editableLessonProvider({entryId, false}));
    ASSERT_TRUE(seen.waitForData(2));
    EXPECT_EQ(seen.lastData()->title, u"Titel P"_s);

    subscription.reset();
    EXPECT_FALSE(container.exists(editableLessonProvider({entryId, false})));
}
