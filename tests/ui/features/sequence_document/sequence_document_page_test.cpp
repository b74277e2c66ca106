/*
 * Runs the sequence page inside the app over a temporary database and checks both its model and
 * the items on screen. A test starts the app first, because seeding and opening go through its
 * container, then seeds and opens the page. The debounce timers are replaced by ones the test
 * fires, so a database write reaches the page after tick has run them. The print service is a
 * fake, and the document repository either counts its loads or leaves them for the test to answer,
 * which makes reloads and late answers repeatable.
 */
#include "../../core/app_page_test.h"
#include "await.h"
#include "data/repositories/change_counter.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/sequence_document_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/report/sequence_pdf.h"
#include "fake_print_service.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/sequence_document/view_models/sequence_document_model.h"

#include <QPromise>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Debounce timers that fire when the test says so.
class TimerBank {
public:
    // The place where a timer leaves its callback. Timer and bank share it, so the bank can look
    // into it whether or not the timer still exists.
    struct Slot {
        std::function<void()> pending;
    };
    class Timer final : public DebounceTimer {
    public:
        explicit Timer(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
        // The bank keeps the slot after the timer is gone. Clearing it here keeps fire from
        // calling into an owner that has been destroyed.
        ~Timer() override { slot_->pending = {}; }
        // Starting again replaces the waiting callback, as a debounce does: three starts before
        // one fire lead to a single call.
        void start(std::function<void()> onTimeout) override { slot_->pending = std::move(onTimeout); }
        void stop() override { slot_->pending = {}; }

    private:
        std::shared_ptr<Slot> slot_;
    };

    // The returned factory holds the bank by shared pointer, so the bank lives as long as the app
    // may ask for timers. Each call adds one slot, and slots stay in the list after their timer is
    // gone.
    static DebounceTimerFactory factory(const std::shared_ptr<TimerBank>& bank) {
        return [bank]() -> std::unique_ptr<DebounceTimer> {
            bank->held.push_back(std::make_shared<Slot>());
            return std::make_unique<Timer>(bank->held.back());
        };
    }
    bool anyPending() const {
        return std::any_of(held.begin(), held.end(), [](const auto& s) { return bool(s->pending); });
    }
    // Each callback is taken out of its slot before it runs. If it starts its timer again, the new
    // callback stays in the slot for the next fire instead of being wiped afterwards.
    void fire() {
        for (const auto& s : held)
            if (auto f = std::exchange(s->pending, {})) f();
    }

    std::vector<std::shared_ptr<Slot>> held;
};

// Loads the test answers by hand, in any order.
struct HeldLoads {
    // In the order in which the loads were asked for: index 0 is the page's first load, index 2
    // its third. Entries stay after being answered, so the size is also the number of loads so
    // far.
    std::vector<std::shared_ptr<QPromise<std::optional<SequenceDocument>>>> pending;
    // The result alone does not complete the future; finish does, and both are needed before the
    // page can react. An index for which no load was asked makes at throw, which fails the test.
    void answer(std::size_t i, std::optional<SequenceDocument> doc) {
        pending.at(i)->addResult(std::move(doc));
        pending.at(i)->finish();
    }
    // Stores the exception in the future, where it is thrown again for whoever takes the result.
    // The text in why is what the page is later expected to show as the reason.
    void fail(std::size_t i, const char* why) {
        pending.at(i)->setException(std::make_exception_ptr(std::runtime_error(why)));
        pending.at(i)->finish();
    }
};

// Replaces load alone; everything else is inherited and works on the real database.
class HeldRepository final : public SequenceDocumentRepository {
public:
    HeldRepository(AppDatabase& db, Clock clock, std::shared_ptr<HeldLoads> held)
        : SequenceDocumentRepository(db, std::move(clock)), held_(std::move(held)) {}
    // Ignores the id and returns a future that has started but has no result, so the page stays in
    // its loading state until the test calls answer or fail.
    QFuture<std::optional<SequenceDocument>> load(const QString&) const override {
        auto promise = std::make_shared<QPromise<std::optional<SequenceDocument>>>();
        promise->start();
        held_->pending.push_back(promise);
        return promise->future();
    }

private:
    std::shared_ptr<HeldLoads> held_;
};

// Counts the real repository's loads.
class CountingRepository final : public SequenceDocumentRepository {
public:
    CountingRepository(AppDatabase& db, Clock clock, std::shared_ptr<int> count)
        : SequenceDocumentRepository(db, std::move(clock)), count_(std::move(count)) {}
    QFuture<std::optional<SequenceDocument>> load(const QString& id) const override {
        // Counts when the load is asked for, not when it ends, so an unwanted reload shows in the
        // count even while it is still running.
        ++*count_;
        return SequenceDocumentRepository::load(id);
    }

private:
    std::shared_ptr<int> count_;
};

const QString kSeq = u"seq"_s;

// The sequence page over a temporary database on Wednesday 8 October 2025 (week 41): "Wir schreiben
// Geschichten" (Deutsch, grade 3, Texte verfassen) with unit "Ideen sammeln" (lessons 1 and 2), a lesson
// directly in the sequence (3) and unit "Überarbeiten" (lesson 4 without title).
class SequencePage : public AppPageTest<> {
protected:
    // GoogleTest builds a new fixture for each test, so timers, printer and count start fresh.
    // They are shared pointers because the provider overrides keep their own hold on them.
    std::shared_ptr<TimerBank> timers = std::make_shared<TimerBank>();
    std::shared_ptr<FakePrintService> printer = std::make_shared<FakePrintService>();
    std::shared_ptr<int> loads = std::make_shared<int>(0);

    // Window size and theme have defaults that suit most tests. The clock stands still at 9:00 on
    // the day the seeded week belongs to.
    void start(QSize window = {1280, 800}, QString themeMode = u"light"_s, std::vector<state::Override> extra = {}) {
        AppOptions options;
        options.window = window;
        options.themeMode = themeMode;
        options.extra = {contentChangesTimerProvider.overrideWithValue(TimerBank::factory(timers)),
                         printServiceProvider.overrideWithValue(std::shared_ptr<PrintService>(printer))};
        // The counting repository is installed only when the test passes no overrides of its own,
        // so a test that brings a repository does not override the same provider twice. With any
        // extra override, loads stays at 0.
        if (extra.empty()) {
            auto count = loads;
            options.extra.push_back(sequenceDocumentRepositoryProvider.overrideWith([count](state::Ref& ref) {
                return std::shared_ptr<SequenceDocumentRepository>(
                    std::make_shared<CountingRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider), count));
            }));
        }
        for (auto& o : extra) options.extra.push_back(std::move(o));
        startApp(options, fixedClock(DateTime::local(2025, 10, 8, 9)));
    }
    void open(const QString& id = kSeq) {
        // Leaves the page that may still be open and waits until it has gone. Otherwise the second
        // wait would succeed at once with the old page's model. Both waits throw because an ASSERT
        // would return from this helper alone and let the test run on.
        c().read(routerProvider)->go(u"/stunden"_s);
        if (!processEventsUntil([&] { return model() == nullptr; })) throw std::runtime_error("the last page stayed");
        c().read(routerProvider)->push(DetailRoute::sequenceDocument(id));
        if (!processEventsUntil([&] { return model() != nullptr; })) throw std::runtime_error("no sequence page");
    }
    // Null as long as no sequence page exists, which open uses to tell leaving from arriving. The
    // other helpers use the result without a check, so they need an open page.
    SequenceDocumentModel* model() const {
        auto* p = app->find(u"sequenceDocumentPage"_s);
        return p ? p->property("model").value<SequenceDocumentModel*>() : nullptr;
    }
    // Looks the item up anew on each round, since it may not have been created yet when the wait
    // begins. Returns false when the time runs out.
    bool shown(const QString& name) { return processEventsUntil([&] { return AppHarness::shown(item(name)); }); }
    // The menu is looked for among the eye button's child objects. It counts as closed when the
    // button or the menu is not there.
    bool menuOpen() {
        QQuickItem* eye = item(u"sequenceFields"_s);
        QObject* menu = eye ? eye->findChild<QObject*>(u"sequenceFieldsMenu"_s) : nullptr;
        return menu && menu->property("opened").toBool();
    }

    void seed() {
        const DateTime t = DateTime::local(2025, 9, 1, 12);
        job([t](sql::Session& s) {
            s.insert(FachRow{.id = u"f"_s, .updatedAt = t, .title = u"Deutsch"_s, .color = 0xFFE53935, .klassenstufe = 3});
            s.insert(LernbereichRow{.id = u"lb"_s, .updatedAt = t, .title = u"Texte verfassen"_s, .fachId = u"f"_s});
            s.insert(SequenzRow{.id = kSeq, .updatedAt = t, .title = u"Wir schreiben Geschichten"_s, .lernbereichId = u"lb"_s});
            // The "\r\n" is deliberate: the sheet is expected to show this text with a plain "\n".
            // The sort indices 0, 1 and 2 run through units and loose lessons alike, which puts
            // st3 between e1 and e2.
            s.insert(EinheitRow{.id = u"e1"_s, .updatedAt = t, .title = u"Ideen sammeln"_s, .sortIndex = 0, .sequenzId = kSeq,
                                .inhalt = u"Cluster und Mindmap\r\nErzählkern finden"_s});
            // Has a text in each of its own fields and gets its notebook entry and materials
            // below, so that lesson 1 can show all nine fields.
            s.insert(StundeRow{.id = u"st1"_s, .updatedAt = t, .title = u"Was ist eine Geschichte?"_s, .sortIndex = 0,
                               .einheitId = u"e1"_s, .inhaltText = u"Geschichten vorlesen\nMerkmale sammeln"_s,
                               .hausaufgabeText = u"Arbeitsheft S. 14"_s,
                               .schuelerbeobachtungText = u"Mia erzählt flüssig."_s,
                               .differenzierungText = u"Satzanfänge als Hilfe"_s, .fachbegriffe = u"Einleitung, Schluss"_s,
                               .aue = u"Reimkette"_s, .psy = u"Fingerspiel"_s});
            s.insert(StundeRow{.id = u"st2"_s, .updatedAt = t, .title = u"Der Erzählkern"_s, .sortIndex = 1,
                               .einheitId = u"e1"_s, .inhaltText = u"Erzählkern an der Tafel"_s});
            // Hangs on the sequence itself instead of a unit, so the sheet has to give it a
            // "loose" row of its own.
            s.insert(StundeRow{.id = u"st3"_s, .updatedAt = t, .title = u"Schreibkonferenz"_s, .sortIndex = 1,
                               .sequenzId = kSeq, .inhaltText = u"In Gruppen zu dritt"_s});
            s.insert(EinheitRow{.id = u"e2"_s, .updatedAt = t, .title = u"Überarbeiten"_s, .sortIndex = 2, .sequenzId = kSeq});
            // Left without a title to make the sheet fall back to a dash, as in "4 –".
            s.insert(StundeRow{.id = u"st4"_s, .updatedAt = t, .sortIndex = 0, .einheitId = u"e2"_s,
                               .inhaltText = u"Checkliste"_s});
            s.insert(HefteintragRow{.id = u"h1"_s, .updatedAt = t, .elementId = u"st1"_s,
                                    .plainText = u"Eine Geschichte hat Anfang, Mitte und Ende."_s});
        });
        auto& materials = *c().read(materialRepositoryProvider);
        for (const QString& m : {u"Arbeitsblatt Cluster"_s, u"Bildkarten"_s, u"Wortspeicher"_s})
            await(materials.add(m, ContentOwner{u"st1"_s, true}));
        // Lessons 1 and 3 are planned in week 41 and get "KW 41" on the sheet; lessons 2 and 4
        // stay unplanned and show no week.
        auto& weeks = *c().read(weekPlanRepositoryProvider);
        const QString week = await(weeks.createWeek({.fromTimetable = false, .week = 41, .year = 2025}));
        await(weeks.addEntry({.weekday = 2, .wochenplanId = week, .stundeId = u"st1"_s}));
        await(weeks.addEntry({.position = 1, .weekday = 3, .wochenplanId = week, .stundeId = u"st3"_s}));
        // The ticks of these writes are done with.
        drainEvents();
        // Uses up the callbacks left by the writes above. If they stayed, the next tick would find
        // a timer waiting before its own write had been noticed.
        timers->fire();
    }

    // "kind:number title [week] {field labels}" per row.
    QStringList rows() const {
        QStringList out;
        for (const auto& r : model()->rows()->rows()) {
            if (r.kind != sequence_sheet::Row::lesson) {
                out << (r.kind == sequence_sheet::Row::unit ? u"unit "_s + r.unitTitle : u"loose"_s);
                continue;
            }
            QStringList labels;
            for (const QVariant& f : r.fields) labels << f.toMap().value(u"label"_s).toString();
            // The number is filled in first, then title, week and labels in one call. The one call
            // matters: a title that contained something like "%3" would otherwise be taken for a
            // placeholder. Lesson 2 becomes "2 Der Erzählkern {INHALT}", with no gap for the
            // missing week.
            out << u"%1 %2%3%4"_s.arg(r.number).arg(r.title, r.weekLabel.isEmpty() ? QString() : u" "_s + r.weekLabel,
                                         labels.isEmpty() ? QString() : u" {"_s + labels.join(u',') + u'}');
        }
        return out;
    }
    // Texts of one lesson in the order of its visible fields, so an index shifts when a field is
    // switched off. The list is empty when no lesson has that number.
    QStringList fieldTexts(int lessonNumber) const {
        for (const auto& r : model()->rows()->rows())
            if (r.kind == sequence_sheet::Row::lesson && r.number == lessonNumber) {
                QStringList out;
                for (const QVariant& f : r.fields) out << f.toMap().value(u"text"_s).toString();
                return out;
            }
        return {};
    }
    // After a write, the change ticks' timers run, and the page answers.
    void tick() {
        // The write's notice has to arrive first and start a timer; firing earlier would run
        // nothing. The reload that follows is asynchronous, so a caller still has to wait for the
        // new content.
        drainEvents();
        ASSERT_TRUE(processEventsUntil([&] { return timers->anyPending(); }));
        timers->fire();
    }
    // Reads the stored row rather than the page's model, so a test can tell what was written from
    // what is displayed.
    EinstellungenRow settingsRow() { return await(c().read(settingsRepositoryProvider)->loadOnce()); }
    // Writes all nine switches at once. With a page open it also waits until the model has taken
    // them over, so rows can be read right after; without one it ends when the write is done.
    void showFields(const DocumentFields& f) {
        await(c().read(settingsRepositoryProvider)
                  ->updateForDevice({.dokuZeigeInhalt = f.content, .dokuZeigeHausaufgabe = f.homework,
                                     .dokuZeigeMaterial = f.material, .dokuZeigeDifferenzierung = f.differentiation,
                                     .dokuZeigeFachbegriffe = f.terms, .dokuZeigeAue = f.warmUp, .dokuZeigePsy = f.psy,
                                     .dokuZeigeHefteintrag = f.notebookEntry, .dokuZeigeSchuelerbeobachtung = f.observation}));
        if (model()) {
            ASSERT_TRUE(processEventsUntil([&] { return model()->fields() == f; }));
        }
    }
    // Resizes the window so that the page is `width` wide.
    void pageWidth(int width) {
        QQuickItem* page = item(u"sequenceDocumentPage"_s);
        // The shell's rail may change with the window: measure again after the first step.
        for (int attempt = 0; attempt < 3 && int(page->width()) != width; ++attempt) {
            // What the shell takes beside the page. With a window of 1280 and a page of 1200, for
            // instance, it is 80, so a page of 600 needs a window of 680. If the rail changes at
            // that size, the next round measures the new rest.
            const int rest = app->window()->width() - int(page->width());
            app->resize({width + rest, app->window()->height()});
            QTest::qWait(200);
        }
        ASSERT_EQ(int(page->width()), width);
        QTest::qWait(250);
    }
};

// The observation is the one field that is off by default, so switching it on shows all nine.
const DocumentFields kAll = DocumentFields{}.copyWith({.observation = true});

}  // namespace

TEST_F(SequencePage, TheSequenceAsOneSheet) {
    start();
    seed();
    // Set before the page opens, so the first sheet already has every field.
    showFields(kAll);
    open();
    ASSERT_TRUE(shown(u"sequenceSheet"_s));
    EXPECT_EQ(model()->header(), u"Klasse 3 · Deutsch · Texte verfassen"_s);
    EXPECT_EQ(model()->title(), u"Wir schreiben Geschichten"_s);
    EXPECT_EQ(model()->countText(), u"4 Stunden"_s);
    EXPECT_EQ(model()->subjectColor(), QColor::fromRgba(0xFFE53935));
    // Lesson 3 stands directly in the sequence between the units; the numbers run on.
    const QString all = u" {INHALT,HEFTEINTRAG,HAUSAUFGABE,MATERIAL,DIFFERENZIERUNG,FACHBEGRIFFE,AUFWÄRMÜBUNG,PSYCHOMOTORIK,SCHÜLERBEOBACHTUNG}"_s;
    // Units and loose lessons take a row of their own without a number. The count does not start
    // again in the second unit, so its lesson is 4. Fields without text leave no label, hence the
    // lone INHALT in lessons 2 to 4.
    EXPECT_EQ(rows(), (QStringList{u"unit Ideen sammeln"_s, u"1 Was ist eine Geschichte? KW 41"_s + all,
                                   u"2 Der Erzählkern {INHALT}"_s, u"loose"_s, u"3 Schreibkonferenz KW 41 {INHALT}"_s,
                                   u"unit Überarbeiten"_s, u"4 – {INHALT}"_s}));
    // Index 3 is MATERIAL, after content, notebook entry and homework. The materials form one text
    // with a bullet per line, in the order in which they were added.
    EXPECT_EQ(fieldTexts(1).at(3), u"• Arbeitsblatt Cluster\n• Bildkarten\n• Wortspeicher"_s);
    EXPECT_EQ(model()->rows()->rows().first().unitText, u"Cluster und Mindmap\nErzählkern finden"_s);

    // On screen: the header line, the unit's title in the subject colour, the observation's label in the
    // notebook ink, the wide sheet with its holes.
    EXPECT_EQ(item(u"sequenceHeaderText"_s)->property("text").toString(), u"Klasse 3 · Deutsch · Texte verfassen"_s);
    QQuickItem* observation = item(u"sequenceField:observation"_s);
    ASSERT_TRUE(observation);
    const auto* label = observation->findChild<QQuickItem*>(u"sequenceFieldLabel"_s);
    EXPECT_EQ(label->property("color").value<QColor>(), QColor::fromRgba(0xFF3E2D4F));
    EXPECT_EQ(item(u"sequenceField:content"_s)->findChild<QQuickItem*>(u"sequenceFieldLabel"_s)->property("text").toString(),
              u"INHALT"_s);
    QQuickItem* paper = item(u"sequencePaper"_s);
    // The sheet's top edge, with its tape, shows below the header.
    QQuickItem* sheetList = item(u"sequenceSheet"_s);
    EXPECT_EQ(paper->mapToItem(sheetList, QPointF(0, 0)).y(), 20)
        << "paper y " << paper->y() << " contentY " << sheetList->property("contentY").toDouble() << " originY "
        << sheetList->property("originY").toDouble();
    EXPECT_EQ(paper->property("margin").toDouble(), 64);
    EXPECT_EQ(paper->property("holes").toInt(), 3);
    EXPECT_LE(paper->width(), 820);
    QTest::qWait(300);
    app->shot(u"sequence-wide"_s);

    // The layout switches at a page width of 600, tested on both sides: at 600 the wide margin of
    // 64 remains, at 599 it drops to 28 and the punched holes go. The width that counts is the
    // page's, not the window's.
    pageWidth(600);
    EXPECT_EQ(paper->property("margin").toDouble(), 64);
    app->shot(u"sequence-600"_s);
    pageWidth(599);
    EXPECT_EQ(paper->property("margin").toDouble(), 28);
    EXPECT_EQ(paper->property("holes").toInt(), 0);
    app->shot(u"sequence-599"_s);
}

TEST_F(SequencePage, DarkAndWithoutSubjectColour) {
    start({1280, 800}, u"dark"_s);
    seed();
    // Removes colour and grade before the page opens, so no tick is needed. The header then has to
    // leave out "Klasse 3" together with its separator.
    job([](sql::Session& s) { s.exec(u"UPDATE faecher SET color = NULL, klassenstufe = NULL"_s); });
    open();
    ASSERT_TRUE(shown(u"sequenceSheet"_s));
    EXPECT_FALSE(model()->subjectColor().isValid());
    EXPECT_EQ(model()->header(), u"Deutsch · Texte verfassen"_s);
    // Tape, underline, unit titles and numbers take the theme's colour for subjects without one.
    auto* page = item(u"sequenceDocumentPage"_s);
    // Taken from the page instead of written out, so the test checks that the four parts share one
    // colour and stays valid when the theme changes.
    const QColor unnamed = page->property("subjectColor").value<QColor>();
    EXPECT_EQ(item(u"sequencePaper"_s)->property("tapeColor").value<QColor>(), unnamed);
    EXPECT_EQ(item(u"sequenceUnderline"_s)->property("color").value<QColor>(), unnamed);
    EXPECT_EQ(item(u"sequenceUnitTitle"_s)->property("color").value<QColor>(), unnamed);
    EXPECT_EQ(item(u"sequenceLessonNumber"_s)->property("color").value<QColor>(), unnamed);
    QTest::qWait(300);
    app->shot(u"sequence-dark-no-colour"_s);
}

TEST_F(SequencePage, EachSwitchWritesItsColumnAndTheMenuStaysOpen) {
    start();
    seed();
    open();
    ASSERT_TRUE(shown(u"sequenceFields"_s));
    const int loadsBefore = *loads;
    // The whole row is kept, so the later comparison also notices a change in a column that no
    // switch belongs to.
    const EinstellungenRow before = settingsRow();
    EXPECT_FALSE(before.dokuZeigeSchuelerbeobachtung);  // off by default

    click(u"sequenceFields"_s);
    ASSERT_TRUE(processEventsUntil([&] { return menuOpen(); }));
    click(u"sequenceSwitch:Inhalt"_s);
    // Waits for each switch to arrive in the model before clicking the next, so the second write
    // starts from the result of the first.
    ASSERT_TRUE(processEventsUntil([&] { return !model()->fields().content; }));
    click(u"sequenceSwitch:Schülerbeobachtung"_s);
    ASSERT_TRUE(processEventsUntil([&] { return model()->fields().observation; }));
    EXPECT_TRUE(menuOpen());
    EinstellungenRow expected = before;
    expected.dokuZeigeInhalt = false;
    expected.dokuZeigeSchuelerbeobachtung = true;
    EXPECT_EQ(settingsRow(), expected);  // only the two columns, updated_at unchanged
    // The switches stand in the same order as the fields on the sheet: index 0 is the content,
    // index 8 the observation.
    EXPECT_EQ(model()->fieldSwitches().at(0).toMap().value(u"checked"_s), false);
    EXPECT_EQ(model()->fieldSwitches().at(8).toMap().value(u"checked"_s), true);
    EXPECT_FALSE(rows().at(1).contains(u"INHALT"_s));
    EXPECT_TRUE(rows().at(1).endsWith(u"SCHÜLERBEOBACHTUNG}"_s));
    EXPECT_EQ(*loads, loadsBefore);  // the sheet followed without a load
    QTest::qWait(300);
    app->shot(u"sequence-fields-menu"_s);

    // The eye closes it again.
    click(u"sequenceFields"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !menuOpen(); }));

    // Every switch off: the lessons keep only their heads.
    showFields({false, false, false, false, false, false, false, false, false});
    EXPECT_EQ(rows(), (QStringList{u"unit Ideen sammeln"_s, u"1 Was ist eine Geschichte? KW 41"_s, u"2 Der Erzählkern"_s,
                                   u"loose"_s, u"3 Schreibkonferenz KW 41"_s, u"unit Überarbeiten"_s, u"4 –"_s}));
    EXPECT_EQ(*loads, loadsBefore);
    QTest::qWait(300);
    app->shot(u"sequence-all-off"_s);

    // A write the database refuses: named in the snack bar, and the menu shows the stored value.
    job([](sql::Session& s) {
        // ABORT undoes the refused update and reports a constraint error. The trigger's own word
        // "gesperrt" does not reach the user; the snack bar gives the general sentence for data
        // that does not fit.
        s.exec(u"CREATE TRIGGER no_settings BEFORE UPDATE ON einstellungen BEGIN SELECT RAISE(ABORT, 'gesperrt'); END"_s);
    });
    click(u"sequenceFields"_s);
    ASSERT_TRUE(processEventsUntil([&] { return menuOpen(); }));
    click(u"sequenceSwitch:Hausaufgabe"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messenger()->text().startsWith(u"Nicht gespeichert: "_s); }))
        << messenger()->text().toStdString();
    EXPECT_EQ(messenger()->text(), u"Nicht gespeichert: Die Änderung passt nicht zu den gespeicherten Daten."_s);
    // Homework was already off after showFields, so the click tried to turn it on. Off in the
    // model, in the switch and in the row means that nothing of the refused write remained.
    EXPECT_FALSE(model()->fields().homework);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"sequenceSwitch:Hausaufgabe"_s) != nullptr; }));
    EXPECT_FALSE(item(u"sequenceSwitch:Hausaufgabe"_s)->property("checked").toBool());
    EXPECT_FALSE(settingsRow().dokuZeigeHausaufgabe);
}

TEST_F(SequencePage, ChangesShowAfterTheirTickAndKeepTheOtherLessons) {
    start();
    seed();
    open();
    ASSERT_TRUE(shown(u"sequenceRow:s0:1"_s));
    // The item pointers are kept to compare later: the same pointer after a reload means the row
    // was updated in place and not built again.
    QQuickItem* first = item(u"sequenceRow:s0:1"_s);
    QQuickItem* second = item(u"sequenceRow:s0:2"_s);
    // Scrolled a little: a reload keeps the place.
    QQuickItem* sheet = item(u"sequenceSheet"_s);
    // A list view's content need not begin at 0, so the offset is counted from originY.
    const double scrolled = sheet->property("originY").toDouble() + 150;
    sheet->setProperty("contentY", scrolled);

    auto& content = *c().read(contentRepositoryProvider);
    await(content.rename(u"st2"_s, ContentLevel::stunde, u"Der Kern einer Geschichte"_s));
    tick();
    ASSERT_TRUE(processEventsUntil([&] { return rows().at(2).startsWith(u"2 Der Kern einer Geschichte"_s); }));
    EXPECT_EQ(item(u"sequenceRow:s0:1"_s), first);
    EXPECT_EQ(item(u"sequenceRow:s0:2"_s), second);
    // Gives a late layout time to move the list, so that the check does not pass merely because it
    // came too early.
    QTest::qWait(100);
    EXPECT_EQ(sheet->property("contentY").toDouble(), scrolled);

    // A material and a notebook entry tick no content change; the page follows them all the same.
    await(c().read(materialRepositoryProvider)->add(u"Lesetext"_s, ContentOwner{u"st3"_s, true}));
    tick();
    ASSERT_TRUE(processEventsUntil([&] { return fieldTexts(3).contains(u"• Lesetext"_s); }));
    // Written straight to the table, past the repositories, so the page has to learn of it from
    // the database's own change notice.
    job([](sql::Session& s) {
        s.insert(HefteintragRow{.id = u"h4"_s, .updatedAt = DateTime::local(2025, 10, 8, 9), .elementId = u"st4"_s,
                                .plainText = u"Checkliste ins Heft"_s});
    });
    tick();
    ASSERT_TRUE(processEventsUntil([&] { return fieldTexts(4).contains(u"Checkliste ins Heft"_s); }));
    EXPECT_EQ(item(u"sequenceRow:s0:1"_s), first);

    // Deleting the sequence: the page says it is gone.
    await(content.remove(kSeq, ContentLevel::sequenz));
    tick();
    ASSERT_TRUE(shown(u"sequenceGone"_s));
    // Without a document there is nothing to print, so the button must be disabled and not just do
    // nothing.
    EXPECT_FALSE(item(u"sequencePrint"_s)->isEnabled());
    QTest::qWait(200);
    app->shot(u"sequence-gone"_s);
}

TEST_F(SequencePage, AnUnknownIdAndASequenceWithoutLessons) {
    start();
    seed();
    open(u"gibt-es-nicht"_s);
    ASSERT_TRUE(shown(u"sequenceGone"_s));
    // An id that was never stored ends in the same state as a deleted sequence, and no header from
    // an earlier page is left.
    EXPECT_EQ(model()->header(), QString());

    job([](sql::Session& s) {
        s.insert(SequenzRow{.id = u"leer"_s, .updatedAt = DateTime::local(2025, 9, 1), .title = u"Gedichte"_s,
                            .lernbereichId = u"lb"_s});
    });
    // This sequence exists but is empty, which is different from being gone: the sheet appears
    // with a count of 0 and a sentence in place of the lessons.
    open(u"leer"_s);
    ASSERT_TRUE(shown(u"sequenceNoLessons"_s));
    EXPECT_EQ(model()->countText(), u"0 Stunden"_s);
    EXPECT_EQ(item(u"sequenceNoLessons"_s)->property("text").toString(), u"Diese Sequenz hat noch keine Stunden."_s);
    QTest::qWait(200);
    app->shot(u"sequence-no-lessons"_s);
}

// The sheet shows light text items; the selectable text is made under the pointer, drawn just as they
// were (spaces as typed), and selects by mouse and keyboard.
TEST_F(SequencePage, TheTextUnderThePointerIsSelectableAndLooksTheSame) {
    start();
    QTest::mouseMove(app->window(), {5, 795});  // away from the sheet
    seed();
    job([](sql::Session& s) {
        // Three blanks in a row would show if the light text collapsed them and the editor did
        // not. The break is written as char(10) because SQLite string literals know no escapes.
        s.exec(u"UPDATE stunden SET inhalt_text = 'Geschichten   vorlesen' || char(10) || 'Merkmale sammeln' WHERE id = 'st1'"_s);
    });
    open();
    ASSERT_TRUE(shown(u"sequenceField:content"_s));
    QQuickItem* text = item(u"sequenceField:content"_s)->findChild<QQuickItem*>(u"sequenceFieldText"_s);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->findChild<QQuickItem*>(u"sequenceFieldEditor"_s), nullptr);
    EXPECT_EQ(text->height(), 40);  // two lines of 20
    // The pointer comes to rest over the text, and the sheet scrolls under it: the texts stay light.
    QTest::mouseMove(app->window(), centreOf(text));
    QQuickItem* sheet = item(u"sequenceSheet"_s);
    const double top = sheet->property("contentY").toDouble();
    // Ends at 0.0, so the text is back in its old place and the picture taken next can be compared
    // with the later one.
    for (double dy : {20.0, 40.0, 0.0}) {
        sheet->setProperty("contentY", top + dy);
        QTest::qWait(100);
    }
    EXPECT_EQ(sheet->findChild<QQuickItem*>(u"sequenceFieldEditor"_s), nullptr);
    QTest::qWait(200);
    // Both pictures are cut with this same rectangle, so a shift of a single pixel between the
    // light text and the editor makes them differ.
    const QRect area = text->mapRectToScene(QRectF(0, 0, text->width(), text->height())).toAlignedRect();
    const QImage before = app->window()->grabWindow().copy(area);

    // The pointer moving over it makes it selectable.
    QTest::mouseMove(app->window(), centreOf(text, {8, 0}));
    QQuickItem* editor = nullptr;
    // The assignment inside the condition is intended: it keeps the editor once it appears and
    // ends the wait at the same time.
    ASSERT_TRUE(processEventsUntil([&] { return (editor = text->findChild<QQuickItem*>(u"sequenceFieldEditor"_s)); }));
    QTest::qWait(300);
    EXPECT_EQ(text->height(), 40);
    const QImage after = app->window()->grabWindow().copy(area);
    EXPECT_TRUE(after == before) << "the selectable text is drawn elsewhere";

    // A double click takes a word; a drag from the first line into the second takes both.
    const QPoint topLeft = text->mapToScene(QPointF(0, 0)).toPoint();
    // Lines are 20 high, so y 10 hits the middle of the first line and y 30, used for the drag,
    // the middle of the second.
    QTest::mouseDClick(app->window(), Qt::LeftButton, {}, topLeft + QPoint(20, 10));
    ASSERT_TRUE(processEventsUntil([&] { return editor->property("selectedText").toString() == u"Geschichten"_s; }))
        << editor->property("selectedText").toString().toStdString();
    EXPECT_TRUE(editor->hasActiveFocus());
    // Extends the selected word to the end of its line. The result must still have all three
    // blanks, so the selection returns the text as typed.
    QTest::keyClick(app->window(), Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(editor->property("selectedText").toString(), u"Geschichten   vorlesen"_s);
    QTest::mousePress(app->window(), Qt::LeftButton, {}, topLeft + QPoint(1, 10));
    // The drag ends inside the second line's first word, so the check asks for its beginning,
    // "Merk", and not for the whole line.
    QTest::mouseMove(app->window(), topLeft + QPoint(60, 30));
    QTest::mouseRelease(app->window(), Qt::LeftButton, {}, topLeft + QPoint(60, 30));
    const QString dragged = editor->property("selectedText").toString();
    EXPECT_TRUE(dragged.startsWith(u"Geschichten   vorlesen"_s) && dragged.contains(u"Merk"_s)) << dragged.toStdString();
}

TEST_F(SequencePage, PrintsThroughThePrintService) {
    start();
    seed();
    open();
    ASSERT_TRUE(shown(u"sequenceSheet"_s));
    // Letter size in points, deliberately different from the A4 the page asks for, so the test can
    // see which of the two the finished document follows.
    PdfPageFormat letter;
    letter.width = 612;
    letter.height = 792;
    printer->printerFormat = letter;
    click(u"sequencePrint"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !printer->printedJob.isEmpty(); }));
    EXPECT_EQ(printer->printedJob, u"Wir schreiben Geschichten"_s);
    EXPECT_EQ(printer->askedFormat, PdfPageFormat::a4());
    // A4 in points: 210 mm / 25.4 * 72 is 595.28, and a margin of 20 mm gives 56.69.
    EXPECT_DOUBLE_EQ(printer->askedFormat.width, 595.28);
    EXPECT_DOUBLE_EQ(printer->askedFormat.marginTop, 56.69);
    const QByteArray pdf = await(printer->laidOut, 60000);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The page box must have the size the printer answered with. Latin-1 turns each byte into one
    // character, so the binary parts of the PDF do not disturb the search, and the pattern accepts
    // 612 as well as 612.0.
    EXPECT_TRUE(QString::fromLatin1(pdf).contains(QRegularExpression(u"/MediaBox \\[0 0 612(\\.0+)? 792(\\.0+)?\\]"_s)));
    EXPECT_EQ(messenger()->text(), QString());

    // A page the document cannot be laid out on, a dialog that fails, a print service that throws.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
    };
    PdfPageFormat label;
    label.width = 60;
    label.height = 40;
    // The order matters, since each entry starts from the printer state the one before has left:
    // "fails" first removes the small format, and "throws" first turns the plain failure off
    // again.
    const Case cases[] = {
        {"too small", [&] { printer->printerFormat = label; }, u"Das Papierformat ist zu klein für dieses Dokument."_s},
        {"fails", [&] { printer->printerFormat.reset(); printer->printFails = true; },
         u"Die Sequenz konnte nicht gedruckt werden."_s},
        {"throws", [&] { printer->printFails = false; printer->printThrows = true; },
         u"Die Sequenz konnte nicht gedruckt werden."_s},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The last two cases expect the same message. Unless the old one is cleared first, the
        // wait below would be satisfied by the message of the previous case.
        messenger()->hideCurrent();
        ASSERT_TRUE(processEventsUntil([&] { return !messenger()->showing(); }));
        k.arrange();
        click(u"sequencePrint"_s);
        ASSERT_TRUE(processEventsUntil([&] { return messenger()->text() == k.message; }, 60000));
    }
    QTest::qWait(200);
    app->shot(u"sequence-print-failed"_s);
}

TEST_F(SequencePage, OnlyTheNewestLoadShowsAndFailuresSaySo) {
    auto held = std::make_shared<HeldLoads>();
    start({1280, 800}, u"light"_s,
          {sequenceDocumentRepositoryProvider.overrideWith([held](state::Ref& ref) {
              return std::shared_ptr<SequenceDocumentRepository>(
                  std::make_shared<HeldRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider), held));
          })});
    open();
    // Opening the page asks for exactly one load, which stays unanswered. Nothing is seeded here,
    // because the documents come from the test's own answers.
    ASSERT_TRUE(processEventsUntil([&] { return held->pending.size() == 1; }));
    EXPECT_TRUE(AppHarness::shown(item(u"sequenceLoading"_s)));
    // A first load that fails says why instead of spinning for good.
    held->fail(0, "Datenbank gesperrt");
    ASSERT_TRUE(shown(u"sequenceLoadError"_s));
    EXPECT_EQ(item(u"sequenceLoadErrorReason"_s)->property("text").toString(), u"Datenbank gesperrt"_s);
    EXPECT_FALSE(AppHarness::shown(item(u"sequenceLoading"_s)));
    QTest::qWait(200);
    app->shot(u"sequence-load-error"_s);

    // Two reloads; the later answers first and stays.
    const auto reload = [&](std::size_t count) {
        // The class has nothing to do with the sequence; any write that ticks will do to cause a
        // reload. The count goes into the id, so repeated calls do not collide: "k2", "k3", "k4".
        job([count](sql::Session& s) {
            s.insert(KlasseRow{.id = u"k%1"_s.arg(count), .updatedAt = DateTime::local(2025, 10, 8, 9), .title = u"x"_s});
        });
        tick();
        // Waits until this reload has been asked for, which ties the count to an index: after
        // reload(3) the newest load is pending[2].
        ASSERT_TRUE(processEventsUntil([&] { return held->pending.size() == count; }));
    };
    reload(2);
    reload(3);
    SequenceDocument older, newer;
    older.title = u"alt"_s;
    newer.title = u"neu"_s;
    // Index 2 is the third and newest load, index 1 the one before it. Answering in this order
    // shows that the page goes by when a load was asked for and not by when it arrived.
    held->answer(2, newer);
    ASSERT_TRUE(processEventsUntil([&] { return model()->title() == u"neu"_s; }));
    held->answer(1, older);
    // A fixed wait, because the expected outcome is that nothing changes, and there is no
    // condition to wait for.
    QTest::qWait(100);
    EXPECT_EQ(model()->title(), u"neu"_s);
    EXPECT_TRUE(model()->errorText().isEmpty());

    // A reload that fails keeps the document and says so in the snack bar.
    reload(4);
    held->fail(3, "Platte voll");
    ASSERT_TRUE(processEventsUntil(
        [&] { return messenger()->text() == u"Die Sequenz konnte nicht geladen werden. Platte voll"_s; }));
    // Unlike the failed first load, which had nothing to show and gave way to the error view, a
    // failed reload leaves the last good document on the sheet.
    EXPECT_EQ(model()->title(), u"neu"_s);
    EXPECT_TRUE(AppHarness::shown(item(u"sequenceSheet"_s)));
}
