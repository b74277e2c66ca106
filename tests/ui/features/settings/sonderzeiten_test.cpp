/*
 * Drives the special periods card of the settings page in a running app, and calls the suggestion
 * function once directly. Most tests put rows in through the repository and wait until the card
 * shows them, then click, type and press keys as a user would. Results are checked in three
 * places: the texts on the card, the rows read back from the database, and the message bar. Since
 * writes and the card's refresh finish later than the action that starts them, a check on them
 * follows a processEventsUntil that waits for the expected state.
 */
#include "settings_fixture.h"

#include "data/repositories/sonderstunden_repository.h"
#include "ui/core/theme/theme_data.h"
#include "ui/features/settings/view_models/sonderzeiten_card_model.h"
#include "ui/shared/sonderzeiten/sonderzeit_dialog.h"

using namespace Qt::StringLiterals;

namespace {

class SpecialPeriodsTest : public SettingsPageTest {
protected:
    SpecialPeriodRepository& periods() { return *c().read(specialPeriodRepositoryProvider); }
    SpecialPeriodsCardModel* card() const {
        auto* it = app->find(u"specialPeriodsCard"_s);
        return it ? it->property("model").value<SpecialPeriodsCardModel*>() : nullptr;
    }
    // Counts up from index 0 until an item is missing, so it relies on the lines being numbered
    // without a gap. It returns the text on screen: a period without a title comes back as "–",
    // not as an empty string.
    QStringList shownTitles() {
        QStringList out;
        for (int i = 0; auto* t = item(u"specialPeriodTitle_"_s + QString::number(i)); ++i) out << t->property("text").toString();
        return out;
    }
    // Reads the database and not the card, so it shows whether a change was really written. Tests
    // address rows by position, with at(1) or last(), and thus depend on the order loadAll gives.
    QList<SonderstundeRow> stored() { return await(periods().loadAll()); }
    // Probes a fixed list of six titles and keeps those whose chip exists and is visible, in the
    // order of this list. A chip with any other title would go unnoticed here.
    QStringList chips() {
        QStringList out;
        for (const QString& s : {u"Konferenz"_s, u"Sprechstunde"_s, u"Teamsitzung"_s, u"Elterngespräch"_s, u"Fortbildung"_s,
                                 u"Vertretungsbereitschaft"_s})
            if (auto* chip = item(u"suggestion_"_s + s); chip && AppHarness::shown(chip)) out << s;
        return out;
    }
    QQuickItem* save() { return item(u"specialPeriodSave"_s); }
};

}  // namespace

TEST(SpecialPeriodSuggestions, LeaveOutTheTitlesInUseWhateverTheirCase) {
    // "konferenz" takes out "Konferenz" despite the small letter, "Chor" matches no suggestion and
    // changes nothing, and the four left over keep their order.
    EXPECT_EQ(specialPeriodSuggestions({u"konferenz"_s, u"Fortbildung"_s, u"Chor"_s}),
              QStringList({u"Sprechstunde"_s, u"Teamsitzung"_s, u"Elterngespräch"_s, u"Vertretungsbereitschaft"_s}));
    EXPECT_TRUE(specialPeriodSuggestions({u"KONFERENZ"_s, u"sprechstunde"_s, u"Teamsitzung"_s, u"elterngespräch"_s,
                                          u"Fortbildung"_s, u"Vertretungsbereitschaft"_s})
                    .isEmpty());
}

// None, then three: one without a colour (outline-variant dot) and one without a title ("–").
TEST_F(SpecialPeriodsTest, TheCardListsThePeriodsInTheirOrder) {
    for (const QString& theme : {u"light"_s, u"dark"_s}) {
        start({1280, 800}, theme);
        reveal(u"specialPeriodsCard"_s);
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"specialPeriodsEmpty"_s)); }));
        EXPECT_EQ(item(u"specialPeriodsEmpty"_s)->property("text").toString(), u"Noch keine Sonderstunden angelegt."_s);
        app->shot(u"special-periods-none-"_s + theme);
        // Each add is awaited before the next starts, because the titles are expected in the order
        // of these calls.
        await(periods().add(0xFF1E88E5, u"Konferenz"_s));
        await(periods().add(std::nullopt, u"Sprechstunde"_s));
        await(periods().add(0xFFE53935, u""_s));
        // The rows were written past the user interface, so the card has to notice the change by
        // itself; this waits for that.
        ASSERT_TRUE(processEventsUntil([&] { return shownTitles() == QStringList({u"Konferenz"_s, u"Sprechstunde"_s, u"–"_s}); }));
        EXPECT_FALSE(AppHarness::shown(item(u"specialPeriodsEmpty"_s)));
        const ThemeData t = theme == u"dark"_s ? AppTheme::dark() : AppTheme::light();
        // Index 1 is "Sprechstunde", stored with std::nullopt as its colour, so the dot must take
        // the theme's colour, which differs by round.
        EXPECT_EQ(item(u"specialPeriodDot_1"_s)->property("color").value<QColor>(), t.colors.outlineVariant);
        EXPECT_EQ(item(u"specialPeriodDot_0"_s)->property("color").value<QColor>(), QColor::fromRgba(0xFF1E88E5));
        QTest::qWait(200);
        app->shot(u"special-periods-three-"_s + theme);
        // The next round expects the empty text again before it adds anything, so no row may be
        // left over from this one.
        for (const auto& p : stored()) await(periods().remove(p.id));
        app.reset();
    }
}

// A new period: the suggestions not yet used, a tap on one fills the name, and "Speichern" adds it with
// the colour offered for new periods.
TEST_F(SpecialPeriodsTest, TheNewDialogOffersTheUnusedSuggestions) {
    start();
    // The small letter is deliberate: the "Konferenz" chip must be missing below although the case
    // differs.
    await(periods().add(0xFF77808A, u"konferenz"_s));
    await(periods().add(0xFF424A54, u"Fortbildung"_s));
    // Asked while the same two rows are stored that the dialog will find, since a third row could
    // change the answer.
    const qint64 offered = await(periods().colourForNew());
    ASSERT_TRUE(processEventsUntil([&] { return shownTitles().size() == 2; }));
    clickShown(u"addSpecialPeriod"_s);
    QObject* dialog = opened(u"specialPeriodDialog"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("title").toString(), u"Neue Sonderstunde"_s);
    EXPECT_EQ(chips(), QStringList({u"Sprechstunde"_s, u"Teamsitzung"_s, u"Elterngespräch"_s, u"Vertretungsbereitschaft"_s}));
    EXPECT_EQ(focusItem(), item(u"specialPeriodNameInput"_s));
    app->shot(u"special-period-new"_s);
    // The tap only fills the name field; the row is written by the click on save that follows.
    click(u"suggestion_Teamsitzung"_s);
    EXPECT_EQ(item(u"specialPeriodName"_s)->property("text").toString(), u"Teamsitzung"_s);
    click(u"specialPeriodSave"_s);
    ASSERT_TRUE(closed(u"specialPeriodDialog"_s));
    // A closed dialog does not prove that the write is done, so the third row is awaited before
    // last() is read.
    ASSERT_TRUE(processEventsUntil([&] { return stored().size() == 3; }));
    EXPECT_EQ(stored().last().title, u"Teamsitzung"_s);
    EXPECT_EQ(stored().last().color, offered);
}

// Adding trims the name; editing keeps the id and the place and shows no suggestions; removing hides
// the line and "Rückgängig" brings it back where it was.
TEST_F(SpecialPeriodsTest, AddEditRemoveAndUndo) {
    start();
    await(periods().add(0xFF77808A, u"Konferenz"_s));
    ASSERT_TRUE(processEventsUntil([&] { return shownTitles().size() == 1; }));

    clickShown(u"addSpecialPeriod"_s);
    ASSERT_TRUE(opened(u"specialPeriodDialog"_s));
    // Typed without a click into the field first, so this needs the name input to have the focus
    // when the dialog opens.
    typeText(u"  Chor  "_s);
    key(Qt::Key_Return);
    ASSERT_TRUE(closed(u"specialPeriodDialog"_s));
    ASSERT_TRUE(processEventsUntil([&] { return shownTitles() == QStringList({u"Konferenz"_s, u"Chor"_s}); }));
    // A copy from before the edit, against which id, place, colour and time are compared
    // afterwards.
    const SonderstundeRow chor = stored().at(1);
    EXPECT_EQ(chor.title, u"Chor"_s);

    click(u"specialPeriod_1"_s);
    QObject* dialog = opened(u"specialPeriodDialog"_s);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->property("title").toString(), u"Sonderstunde bearbeiten"_s);
    // Only "Konferenz" is in use, so five suggestions would be free; that none is shown comes from
    // editing, not from a used-up list.
    EXPECT_TRUE(chips().isEmpty());
    EXPECT_EQ(item(u"specialPeriodName"_s)->property("text").toString(), u"Chor"_s);
    app->shot(u"special-period-edit"_s);
    // Selects the old "Chor" so that the typed name replaces it instead of being added to it.
    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
    typeText(u"Schulchor"_s);
    click(u"swatch0"_s);  // blau
    click(u"specialPeriodSave"_s);
    ASSERT_TRUE(closed(u"specialPeriodDialog"_s));
    ASSERT_TRUE(processEventsUntil([&] { return stored().at(1).title == u"Schulchor"_s; }));
    const SonderstundeRow edited = stored().at(1);
    EXPECT_EQ(edited.id, chor.id);
    EXPECT_EQ(edited.sortIndex, chor.sortIndex);
    // Holds only as long as swatch0 is not the colour that the new period was given when it was
    // added.
    EXPECT_NE(edited.color, chor.color);
    EXPECT_GT(edited.updatedAt, chor.updatedAt);

    click(u"specialPeriodRemove_0"_s);
    ASSERT_TRUE(processEventsUntil([&] { return shownTitles() == QStringList({u"Schulchor"_s}); }));
    EXPECT_EQ(messenger()->text(), u"„Konferenz“ entfernt. Wo sie schon eingetragen ist, bleibt sie stehen."_s);
    EXPECT_EQ(messenger()->actionLabel(), u"Rückgängig"_s);
    EXPECT_EQ(messenger()->durationMs(), 5000);
    // "Konferenz" must return ahead of "Schulchor". Had undo added it as a new last row, the order
    // would be the other way round.
    messenger()->triggerAction();
    ASSERT_TRUE(processEventsUntil([&] { return shownTitles() == QStringList({u"Konferenz"_s, u"Schulchor"_s}); }));
}

// A name of blanks only: "Speichern" stays disabled, Enter does nothing and a click beside the dialog keeps
// it; Escape closes without a write.
TEST_F(SpecialPeriodsTest, ANameOfBlanksCannotBeSaved) {
    start();
    clickShown(u"addSpecialPeriod"_s);
    ASSERT_TRUE(opened(u"specialPeriodDialog"_s));
    typeText(u"   "_s);
    EXPECT_FALSE(save()->isEnabled());
    key(Qt::Key_Return);
    // Nothing is expected to happen, so there is no state to wait for; the fixed pause gives a
    // wrongly closing dialog the time to do so.
    QTest::qWait(300);
    EXPECT_TRUE(popup(u"specialPeriodDialog"_s));
    // Something typed: a click beside the dialog loses nothing.
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(300);
    EXPECT_TRUE(popup(u"specialPeriodDialog"_s));
    key(Qt::Key_Escape);
    ASSERT_TRUE(closed(u"specialPeriodDialog"_s));
    EXPECT_TRUE(stored().isEmpty());
}

// A write that fails (and the list that cannot be read) is told.
TEST_F(SpecialPeriodsTest, FailuresAreTold) {
    start();
    await(periods().add(0xFF77808A, u"Konferenz"_s));
    ASSERT_TRUE(processEventsUntil([&] { return shownTitles().size() == 1; }));
    // From here on an UPDATE of the table aborts, while reading still works. The trigger comes
    // after the add so that the period is stored and shown first. Removing fails on it, which
    // means that removing is an update of the row.
    job([](sql::Session& s) {
        s.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON sonderstunden BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"_s);
    });
    clickShown(u"specialPeriodRemove_0"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing(); }));
    EXPECT_TRUE(messenger()->text().startsWith(u"Nicht gespeichert: "_s)) << messenger()->text().toStdString();
    // The trigger's own text, "Datenträger voll", must not reach the user. SQLite reports
    // RAISE(ABORT) as a constraint error, and the message is the wording for that kind of error.
    EXPECT_EQ(messenger()->text(), u"Nicht gespeichert: Die Änderung passt nicht zu den gespeicherten Daten."_s);
    // The failed removal must leave the line on the card.
    EXPECT_EQ(shownTitles(), QStringList{u"Konferenz"_s});
}
