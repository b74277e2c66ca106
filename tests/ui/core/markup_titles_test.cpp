// Titles that look like markup, from the database, on every page, drop-down and dialog that shows them:
// shown as written, nothing fetched, no crash.

#include "app_page_test.h"
#include "local_http_server.h"
#include "sync_fakes.h"

#include "data/repositories/auth_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/material_repository.h"
#include "data/repositories/profile_repository.h"
#include "data/repositories/timetable_repository.h"
#include "data/repositories/week_plan_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"
#include "domain/iso_week.h"
#include "ui/core/routing/app_routes.h"
#include "ui/features/lessons/view_models/class_binder_model.h"
#include "ui/features/lessons/view_models/contents_sheet_model.h"
#include "ui/features/lessons/view_models/lessons_page_model.h"

#include <QQuickTextDocument>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Reports feedback as enabled and open and drops what is sent, so the settings page can offer its
// feedback dialog without a real service behind it.
class QuietFeedback final : public FeedbackRepository {
public:
    QFuture<bool> isEnabled() override { return QtFuture::makeReadyFuture(true); }
    QFuture<FeedbackState> check(const QString&) override { return QtFuture::makeReadyFuture(FeedbackState{FeedbackOpen{}}); }
    QFuture<void> send(const QString&, const FeedbackMessage&) override { return async::done(); }
    QFuture<void> forget(const QString&) override { return async::done(); }
};

// The app on Wednesday 8 October 2025 (KW 41), signed in, over a database whose every title is markup.
class MarkupTitles : public AppPageTest<> {
protected:
    // The server and the fakes belong to the fixture, so they outlast app.reset() and serve both
    // rounds. The server's request list is not emptied in between: one fetch fails the step in
    // which it happens and the steps after it.
    LocalHttpServer server;
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();

    // A title of that kind: bold, a link and an image from the loopback server, which counts what is fetched.
    QString title(const QString& kind) const {
        // title(u"Fach"_s) begins `Fach <b>fett</b>`, and its image is called Fach.png, so a
        // request seen by the server tells which title was read as markup. The arguments go in
        // together in one arg() call, so a percent sign in one of them is not taken for a place
        // marker.
        return u"%1 <b>fett</b> <a href=\"%2\">Link</a><img src=\"%3\">"_s.arg(
            kind, server.url(u"/link"_s).toString(), server.url(u"/"_s + kind + u".png"_s).toString());
    }

    void start(QSize window, const QString& theme) {
        // Set before startApp, so that the app finds a signed-in user when it starts. The user
        // carries a markup text too, which the profile step looks for.
        auth->user = AppUser{u"u1"_s, title(u"Adresse"_s), std::nullopt, true};
        AppOptions options;
        options.window = window;
        options.themeMode = theme;
        options.extra = {
            firebaseAvailableProvider.overrideWithValue(true),
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
            remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(store)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(std::make_shared<FakeLifecycle>())),
            feedbackRepositoryProvider.overrideWithValue(std::static_pointer_cast<FeedbackRepository>(std::make_shared<QuietFeedback>())),
        };
        // The seeded timetable slots and the plan entry are on weekday 3, and the plan is for week
        // 41. Another date would take them off the today page and out of the current week.
        startApp(std::move(options), fixedClock(DateTime::local(2025, 10, 8, 9)));
    }

    // Two classes (one of a school year whose label is markup too), a subject with a path down to a
    // lesson, a special period, the timetable, this week's plan and the year plan.
    void seed() {
        const DateTime t = DateTime::local(2025, 9, 1, 12);
        // Rows go in parent first, from subject to lesson, so an id that a row refers to has
        // already been inserted.
        job([&, t](sql::Session& s) {
            s.insert(KlassenCompanion::insert(u"k4"_s, t, {.title = title(u"Klasse"_s), .sortIndex = 0,
                                                            .schuljahr = u"2025/2026"_s, .stufen = u"4"_s}));
            // Here the school year carries the markup and the title is plain: the steps about past
            // years and carrying over look for "2024/2025" as written.
            s.insert(KlassenCompanion::insert(u"kalt"_s, t, {.title = u"4b"_s, .sortIndex = 1,
                                                              .schuljahr = title(u"2024/2025"_s), .stufen = u"4"_s}));
            // No school year on purpose: as a source for carrying over, this class leads to the
            // snack bar instead of the import.
            s.insert(KlassenCompanion::insert(u"kkurs"_s, t, {.title = title(u"Kurs"_s), .sortIndex = 2, .stufen = u"4"_s}));
            s.insert(FaecherCompanion::insert(u"fach"_s, t, {.title = title(u"Fach"_s), .color = 0xFF1E88E5, .klassenstufe = 4}));
            s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"fach"_s, {.title = title(u"Lernbereich"_s)}));
            s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s, {.title = title(u"Sequenz"_s)}));
            s.insert(EinheitenCompanion::insert(u"einheit"_s, t, u"seq"_s,
                                                {.title = title(u"Einheit"_s), .inhalt = title(u"Einheitstext"_s)}));
            s.insert(StundenCompanion::insert(u"stunde"_s, t, {.title = title(u"Stunde"_s), .einheitId = u"einheit"_s,
                                                               .inhaltText = title(u"Stundentext"_s)}));
            s.insert(SonderstundenCompanion::insert(u"sonder"_s, t, {.title = title(u"Sonderzeit"_s), .color = 0xFF8E24AA}));
            // `from` and `to` are Mondays. The topic of k4 runs from week 40 to week 42 and so
            // covers the current week 41.
            const auto topic = [&](const char* id, const char* klasse, DateTime from, DateTime to, const QString& titel) {
                s.insert(JahresplanThemenCompanion::insert(QString::fromUtf8(id), t, QString::fromUtf8(klasse), u"fach"_s,
                                                           from, to, {.titel = titel}));
            };
            topic("thema", "k4", mondayOfIsoWeek(2025, 40), mondayOfIsoWeek(2025, 42), title(u"Thema"_s));
            topic("kursthema", "kkurs", mondayOfIsoWeek(2025, 40), mondayOfIsoWeek(2025, 40), u"Lesen"_s);
            topic("altthema", "kalt", mondayOfIsoWeek(2024, 40), mondayOfIsoWeek(2024, 42), title(u"Altthema"_s));
            // The test and the appointment both fall in week 41, so the week's margin and the
            // today page have them to show. The first names a subject, the second none.
            s.insert(JahresplanTermineCompanion::insert(u"probe"_s, t, u"k4"_s, mondayOfIsoWeek(2025, 41),
                                                        {.fachId = u"fach"_s, .titel = title(u"Probe"_s), .art = u"probe"_s}));
            s.insert(JahresplanTermineCompanion::insert(u"termin"_s, t, u"k4"_s, mondayOfIsoWeek(2025, 41),
                                                        {.titel = title(u"Termin"_s), .art = u"termin"_s}));
        });
        await(c().read(profileRepositoryProvider)->setName(title(u"Profil"_s)));
        auto timetable = c().read(timetableRepositoryProvider);
        slot = await(timetable->addSlot({.position = 0, .weekday = 3, .fachId = u"fach"_s, .klasseId = u"k4"_s}));
        await(timetable->addSlot({.position = 1, .weekday = 3, .sonderstundeId = u"sonder"_s}));
        auto weeks = c().read(weekPlanRepositoryProvider);
        const QString week = await(weeks->createWeek({.fromTimetable = true, .week = 41, .year = 2025}));
        // Position 2 keeps the entry apart from the two timetable slots of the same day, at
        // positions 0 and 1.
        entry = await(weeks->addEntry({.position = 2, .weekday = 3, .wochenplanId = week, .fachId = u"fach"_s,
                                       .klasseId = u"k4"_s, .stundeId = u"stunde"_s}));
        await(c().read(materialRepositoryProvider)->add(title(u"Material"_s), ContentOwner{u"stunde"_s, true}));
    }
    // Ids that seed() gets back from the repositories and walk() needs for the lesson's route and
    // the slot's card. They stay valid for the second round, which runs on the same data.
    QString entry, slot;

    // ---- Reading back what the items show

    // Every text item in the window (popups and kept pages included, hidden ones too) either shows its text
    // as written or shows markup the program built with the data escaped. Returns what the shown ones show.
    QStringList shownTexts(const QString& step) {
        QStringList shown;
        QList<QQuickItem*> all{app->window()->contentItem()};
        // Collects the tree level by level while the list grows. It goes by index because
        // appending can move the list's storage, which would invalidate iterators.
        for (qsizetype i = 0; i < all.size(); ++i) all += all[i]->childItems();
        const QString img = u"<img src=\""_s + server.url(u"/"_s).toString();
        const QString link = u"<a href=\""_s + server.url(u"/link"_s).toString();
        for (QQuickItem* it : all) {
            const bool edit = it->inherits("QQuickTextEdit");
            if (!edit && !it->inherits("QQuickText") && !it->inherits("QQuickTextInput")) continue;
            const QString text = it->property("text").toString();
            // A text input has no textFormat property and shows its text as it is, so it counts as
            // plain.
            const int format = it->inherits("QQuickTextInput") ? int(Qt::PlainText) : it->property("textFormat").toInt();
            // Text.StyledText is 4; Text.AutoText is rich when the text looks like it.
            const bool rich = format == Qt::RichText || format == Qt::MarkdownText || format == 4 ||
                              (format == Qt::AutoText && Qt::mightBeRichText(text));
            const QString where = step + u": "_s + QString::fromUtf8(it->metaObject()->className()) + u" "_s + it->objectName() +
                                  u" in "_s + (it->parentItem() ? QString::fromUtf8(it->parentItem()->metaObject()->className()) : QString());
            // Hidden items are checked as well. Escaped data reads `&lt;img src=` in the markup
            // and does not match; a raw tag with the server's address means that a title went in
            // unescaped.
            if (rich) {
                EXPECT_FALSE(text.contains(img) || text.contains(link)) << "read as markup: " << where.toStdString() << "\n"
                                                                        << text.toStdString();
            }
            // From here on it is about what can be seen, so a title in a hidden, kept page does
            // not count as shown.
            if (!AppHarness::shown(it)) continue;
            if (!rich) {
                shown << text;
            } else if (edit) {
                // The document gives the text as read; the text property of a rich text edit would
                // give its HTML.
                if (auto* doc = it->property("textDocument").value<QQuickTextDocument*>()) shown << doc->textDocument()->toPlainText();
            } else {
                // Turns the markup back into the text a reader sees: `&lt;b&gt;fett` becomes
                // `<b>fett`, which can be compared with the title as written.
                QTextDocument doc;
                doc.setHtml(text);
                shown << doc.toPlainText();
            }
        }
        return shown;
    }
    // The step shows each of these titles as written, and nothing was fetched.
    void expectLiteral(const QString& step, const QStringList& titleKinds) {
        // Gives late bindings time to settle and a wrongly started image request time to reach the
        // server before the requests are looked at.
        QTest::qWait(150);
        const QStringList shown = shownTexts(step);
        for (const QString& kind : titleKinds) {
            // Its start as written is enough: some places cut a long title or break it into lines.
            const QString start = kind + u" <b>fett"_s;
            // simplified() turns line breaks and runs of spaces into single spaces, so "Klasse"
            // and "<b>fett" on two lines still match "Klasse <b>fett".
            const bool found = std::any_of(shown.begin(), shown.end(), [&](const QString& s) { return s.simplified().contains(start); });
            EXPECT_TRUE(found) << step.toStdString() << ": " << kind.toStdString() << " not shown as written";
        }
        // The message is built only on failure, when the list has at least one request, so first()
        // is not called on an empty list.
        EXPECT_TRUE(server.requests.isEmpty()) << step.toStdString() << ": fetched " << server.requests.first().target.toStdString();
    }

    // Waits until the page is shown, not merely created, then lets the change of page settle. A
    // failed ASSERT ends this method alone; walk() goes on with its next step.
    void go(const QString& path, const QString& pageName) {
        c().read(routerProvider)->go(path);
        ASSERT_TRUE(processEventsUntil([&] { return item(pageName) && AppHarness::shown(item(pageName)); }, 10000)) << pageName.toStdString();
        QTest::qWait(300);
    }
    // The popup (menu, dialog, sheet) of that name once it is open.
    QObject* popup(const QString& name) {
        QObject* found = nullptr;
        processEventsUntil([&] {
            // A popup is an object but not a visual item, so the search goes through the object
            // tree. `opened` turns true once the opening transition has finished; null comes back
            // if that does not happen in time.
            for (QObject* o : app->window()->contentItem()->findChildren<QObject*>(name))
                if (o->property("opened").toBool()) found = o;
            return found != nullptr;
        });
        return found;
    }
    // Every page, its drop-downs and the dialogs that show the titles.
    void walk(const QString& round) {
        SCOPED_TRACE(round.toStdString());
        // The round is part of the screenshot's name, so the narrow pictures do not overwrite the
        // wide ones.
        const auto step = [&](const QString& name, const QStringList& titles) {
            expectLiteral(round + u" "_s + name, titles);
            app->shot(u"markup-"_s + round + u"-"_s + name);
        };
        go(appRoutePath(AppRoute::weekPlan), u"weekPlanPage"_s);
        tap(u"weekMarginButton"_s);
        step(u"week-margin"_s, {u"Klasse"_s, u"Fach"_s, u"Probe"_s, u"Termin"_s, u"Material"_s});
        closePopups();
        go(DetailRoute::lesson(entry), u"lessonDetailPage"_s);
        step(u"lesson"_s, {u"Klasse"_s, u"Fach"_s, u"Stunde"_s, u"Stundentext"_s});

        go(appRoutePath(AppRoute::today), u"todayPage"_s);
        step(u"today"_s, {u"Klasse"_s, u"Fach"_s, u"Stunde"_s, u"Sonderzeit"_s, u"Probe"_s, u"Termin"_s});

        go(appRoutePath(AppRoute::lessons), u"lessonsPage"_s);
        auto* lessons = item(u"lessonsPage"_s)->property("model").value<LessonsPageModel*>();
        ASSERT_TRUE(lessons);
        lessons->chooseStufe(4);
        // Looks the binder up anew at each call and gives null while it is not shown, so it can
        // serve as a condition to wait for and does not hold on to an item that has been replaced.
        const auto binder = [&] {
            auto* b = item(u"classBinder"_s);
            return b && AppHarness::shown(b) ? b->property("model").value<ClassBinderModel*>() : nullptr;
        };
        // The wait for a non-empty list also guards the access to the first card further down.
        ASSERT_TRUE(processEventsUntil([&] { return binder() && binder()->cardsLoaded() && !binder()->cards().isEmpty(); }));
        step(u"library"_s, {u"Fach"_s});
        const auto sheet = [&] {
            auto* s = item(u"contentsSheet"_s);
            return s && AppHarness::shown(s) ? s->property("model").value<ContentsSheetModel*>() : nullptr;
        };
        // Goes one level deeper through the first line of the sheet. The seed has one Lernbereich
        // with one Sequenz, so the first line is the one wanted.
        const auto openFirst = [&](const QString& level) {
            ASSERT_TRUE(processEventsUntil([&] { return sheet() && sheet()->loaded() && !sheet()->lines().isEmpty(); }));
            lessons->open(level, sheet()->lines()[0].toMap().value(u"node"_s));
        };
        lessons->openSubject(4, binder()->cards()[0].toMap().value(u"node"_s));
        openFirst(u"lernbereich"_s);
        openFirst(u"sequenz"_s);
        ASSERT_TRUE(processEventsUntil([&] { return sheet() && sheet()->loaded() && sheet()->lines().size() == 1; }));
        step(u"library-sequence"_s, {u"Fach"_s, u"Lernbereich"_s, u"Sequenz"_s});

        go(DetailRoute::sequenceDocument(u"seq"_s), u"sequenceDocumentPage"_s);
        step(u"sequence-document"_s, {u"Fach"_s, u"Lernbereich"_s, u"Sequenz"_s, u"Einheit"_s, u"Einheitstext"_s, u"Stunde"_s});

        go(appRoutePath(AppRoute::teachingMaterial), u"teachingMaterialPage"_s);
        step(u"material"_s, {u"Material"_s, u"Klasse"_s});

        go(appRoutePath(AppRoute::yearPlan), u"yearPlanPage"_s);
        step(u"yearplan"_s, {u"Klasse"_s, u"Fach"_s, u"Thema"_s, u"Probe"_s, u"Termin"_s});
        hover(u"yearTopicCard:thema"_s);
        step(u"yearplan-tooltip"_s, {u"Thema"_s});
        tap(u"yearPlanClassBox"_s);
        step(u"yearplan-classes"_s, {u"Klasse"_s});
        closePopups();
        tap(u"schoolYearBox"_s);
        step(u"yearplan-years"_s, {u"2024/2025"_s});
        // The past school year: its class's plan under the notice that names the year.
        tapDropDownItem(title(u"2024/2025"_s));
        // The notice shows that the page has changed to the past year; without the wait the step
        // could read the plan of the year before the choice.
        ASSERT_TRUE(processEventsUntil([&] {
            auto* notice = shownItem(u"yearPlanNoticeText"_s);
            return notice && notice->property("text").toString().contains(u"ist vorbei"_s);
        }));
        step(u"yearplan-past"_s, {u"2024/2025"_s});
        tap(u"schoolYearBox"_s);
        tapDropDownItem(u"2025/2026"_s);
        // Back in the current year, the topic's card is the sign that the plan of k4 is there
        // again, which the next steps work on.
        ASSERT_TRUE(processEventsUntil([&] { return shownItem(u"yearTopicCard:thema"_s) != nullptr; }));
        tap(u"yearPlanSubjectsButton"_s);
        ASSERT_TRUE(popup(u"yearPlanSubjectChoice"_s));
        step(u"yearplan-subjects"_s, {u"Klasse"_s, u"Fach"_s});
        closePopups();
        // The question is opened and then dismissed with Escape, not confirmed: the later steps
        // and the second round still need the plan.
        exchange(u"clear"_s);
        ASSERT_TRUE(popup(u"confirmationDialog"_s));
        step(u"yearplan-clear"_s, {u"Klasse"_s});
        closePopups();
        exchange(u"carryOver"_s);
        ASSERT_TRUE(popup(u"yearPlanCarrySource"_s));
        step(u"yearplan-carry"_s, {u"2024/2025"_s, u"Kurs"_s});
        // A source without a school year: the snack bar names it.
        tap(u"carrySource:kkurs"_s);
        ASSERT_TRUE(processEventsUntil([&] { return messenger()->showing(); }));
        step(u"yearplan-snackbar"_s, {u"Kurs"_s});
        // Taken away at once, so that its text does not count as shown in the steps that follow.
        messenger()->hideCurrent();
        exchange(u"carryOver"_s);
        ASSERT_TRUE(popup(u"yearPlanCarrySource"_s));
        tap(u"carrySource:kalt"_s);
        // The subject box appears before its choices are complete, so the wait is for more than
        // one of them, with a longer limit of 20 seconds.
        ASSERT_TRUE(processEventsUntil([&] {
            auto* p = shownItem(u"yearPlanImportSubject0"_s);
            return p && p->property("count").toInt() > 1;
        }, 20000));
        step(u"yearplan-import"_s, {u"Klasse"_s, u"2024/2025"_s, u"Fach"_s});
        tap(u"yearPlanImportSubject0"_s);
        step(u"yearplan-import-subjects"_s, {u"Fach"_s});
        // Escape is meant for the open drop-down; the import behind it is then left through its
        // own close button, without importing.
        closePopups();
        tap(u"yearPlanImportClose"_s);

        go(appRoutePath(AppRoute::timetable), u"timetablePage"_s);
        step(u"timetable"_s, {u"Klasse"_s, u"Fach"_s, u"Sonderzeit"_s});
        tap(u"slotCard:"_s + slot);
        ASSERT_TRUE(processEventsUntil([&] { return shownItem(u"slotSheet"_s) != nullptr; }));
        QTest::qWait(300);
        step(u"timetable-slot"_s, {u"Klasse"_s, u"Fach"_s});
        closePopups();
        tap(u"schoolYearBox"_s);
        step(u"timetable-years"_s, {u"2024/2025"_s});
        closePopups();
        tap(u"timetableClasses"_s);
        ASSERT_TRUE(popup(u"classesDialog"_s));
        step(u"classes"_s, {u"Klasse"_s});
        closePopups();

        go(appRoutePath(AppRoute::settings), u"settingsPage"_s);
        step(u"settings"_s, {u"Profil"_s, u"Sonderzeit"_s});
        tap(u"feedbackTile"_s);
        ASSERT_TRUE(popup(u"feedbackDialog"_s));
        step(u"feedback"_s, {u"Profil"_s});
        closePopups();
        go(appRoutePath(AppRoute::settings) + u"/profil"_s, u"profilePage"_s);
        step(u"profile"_s, {u"Profil"_s, u"Adresse"_s});
    }
    // The key is the end of the menu entry's object name: "clear" taps yearPlanExchange_clear.
    void exchange(const QString& key) {
        tap(u"yearPlanExchangeMenu"_s);
        tap(u"yearPlanExchange_"_s + key);
    }
    // The shown item of that name (kept pages hold hidden ones of the same name).
    QQuickItem* shownItem(const QString& name) {
        // Goes on past hidden items of the same name and gives null if none is shown, so callers
        // can poll it until the right one appears.
        QList<QQuickItem*> items{app->window()->contentItem()};
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i]->objectName() == name && AppHarness::shown(items[i])) return items[i];
            items << items[i]->childItems();
        }
        return nullptr;
    }
    // Scrolls the page that holds the item until the item is in view.
    static void bringIntoView(QQuickItem* it) {
        for (QQuickItem* p = it->parentItem(); p; p = p->parentItem()) {
            // Scrolls the nearest flickable around the item and no outer one. An item at 900 in a
            // view 700 high moves contentY from 0 to 884, which leaves it 16 below the top edge;
            // the result does not go below 0.
            if (!p->inherits("QQuickFlickable")) continue;
            const QRectF r = it->mapRectToItem(p, it->boundingRect());
            if (r.top() < 0 || r.bottom() > p->height()) {
                p->setProperty("contentY", std::max(0.0, p->property("contentY").toDouble() + r.top() - 16));
                QTest::qWait(200);
            }
            return;
        }
    }
    // Looks the item up twice: scrolling moves it and may replace it, so the click uses the
    // position found after the scroll.
    void tap(const QString& name) {
        if (QQuickItem* it = waitUntilClickable([&] { return shownItem(name); })) bringIntoView(it);
        QQuickItem* it = waitUntilClickable([&] { return shownItem(name); });
        ASSERT_TRUE(it) << name.toStdString() << " is not shown";
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(it));
        QTest::qWait(200);
    }
    // Chooses the item of the open drop-down whose text is that.
    void tapDropDownItem(const QString& text) {
        QQuickItem* found = waitUntilClickable([&]() -> QQuickItem* {
            QList<QQuickItem*> items{app->window()->contentItem()};
            for (qsizetype i = 0; i < items.size(); ++i) {
                QQuickItem* it = items[i];
                // The class name of a QML type carries a generated suffix, so its beginning is
                // compared. The text must match as a whole, markup included.
                if (QString::fromUtf8(it->metaObject()->className()).startsWith(u"DropDownItem"_s) &&
                    it->property("text").toString() == text && AppHarness::shown(it))
                    return it;
                items << it->childItems();
            }
            return nullptr;
        });
        ASSERT_TRUE(found) << text.toStdString() << " is not in the list";
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, centreOf(found));
        QTest::qWait(300);
    }
    // Points just inside the item's top left corner and rests there long enough for the tooltip to
    // appear.
    void hover(const QString& name) {
        QQuickItem* it = waitUntilClickable([&] { return shownItem(name); });
        ASSERT_TRUE(it) << name.toStdString() << " is not shown";
        QTest::mouseMove(app->window(), it->mapToScene({8, 8}).toPoint());
        QTest::qWait(900);
    }
    // Sends a single Escape to the window, then waits for the closing transition, so that the
    // popup neither covers the next click nor counts as shown.
    void closePopups() {
        QTest::keyClick(app->window(), Qt::Key_Escape);
        QTest::qWait(300);
    }
};

}  // namespace

// Seeding needs the running app's repositories, so it comes after the first start. The second
// round starts the app again, narrow and dark, without seeding: it relies on the data of the
// first, which is why walk() must leave that data as it found it.
TEST_F(MarkupTitles, AreShownAsWrittenEverywhereAndFetchNothing) {
    start({1280, 800}, u"light"_s);
    seed();
    walk(u"wide"_s);
    app.reset();
    start({560, 800}, u"dark"_s);
    walk(u"narrow"_s);
}
