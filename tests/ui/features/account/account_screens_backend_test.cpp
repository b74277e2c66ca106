// The profile page's account card and the sign-in dialog against the local emulators: the real account
// service, sync and store. Each test has accounts of its own; the fixture checks that no log line of a test
// holds a password, a token or the key.

#include "../../../accounts/account_fixture.h"
#include "image_compare.h"
#include "../../core/app_page_test.h"
#include "../../core/components/qml_harness.h"
#include "sync_controller_access.h"
#include "sync_fakes.h"

#include "data/repositories/content_repository.h"
#include "data/repositories/feedback_repository.h"
#include "data/repositories/profile_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/firebase/firebase_setup.h"
#include "data/services/firebase/remote_store.h"
#include "data/services/sync/sync_controller.h"
#include "platform/async/timer_source.h"
#include "platform/desktop/app_lifecycle.h"
#include "platform/firebase/firestore_client.h"
#include "ui/core/routing/app_routes.h"

#include <QBuffer>
#include <QImage>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {
const QString kEmulatorPassword = u"geheim-123"_s;  // the password of EmulatorAccount::create

// The emulator lets "owner" pass every rule: the test's hand on the maker's documents.
class OwnerTokens final : public IdTokenSource {
public:
    QFuture<QString> idToken() override { return QtFuture::makeReadyFuture(u"owner"_s); }
};
}  // namespace

// The app's own timers, except that while `holdPushes` is set a change's push (its debounce, seconds long)
// is not started by the clock: only leaving the app (or an erase) settles it. A test that needs a change
// the account has not had yet cannot rely on that timer not firing on a busy machine.
class HoldablePushTimers final : public TimerSource {
public:
    bool holdPushes = false;
    std::unique_ptr<TimerHandle> start(std::chrono::milliseconds interval, bool periodic, std::function<void()> fire) override {
        if (holdPushes && !periodic && interval >= std::chrono::seconds(1)) return std::make_unique<Held>();
        return real_->start(interval, periodic, std::move(fire));
    }
    void microtask(std::function<void()> task) override { real_->microtask(std::move(task)); }

private:
    struct Held final : TimerHandle {
        bool isActive() const override { return true; }
    };
    std::shared_ptr<TimerSource> real_ = qtTimerSource();
};

class AccountScreensBackendTest : public AppPageTest<AccountBackendTest> {
protected:
    std::shared_ptr<FirebaseAuthRepository> auth;
    std::shared_ptr<FakeLifecycle> lifecycle = std::make_shared<FakeLifecycle>();
    std::shared_ptr<HoldablePushTimers> timers = std::make_shared<HoldablePushTimers>();
    // The app's store endpoints; a test that changes the maker's switch takes a project of its own.
    FirebaseEndpoints storeEndpoints;

    void SetUp() override {
        AppPageTest<AccountBackendTest>::SetUp();
        storeEndpoints = endpoints;
    }

    // The app on the profile page, signed out, over the emulators.
    void openProfile(QSize window = {1280, 800}) {
        if (!auth) auth = repository();
        AppOptions options;
        options.window = window;
        options.extra = {
            firebaseAvailableProvider.overrideWithValue(true),
            firebaseEndpointsProvider.overrideWithValue(storeEndpoints),
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(lifecycle)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
        };
        startApp(std::move(options), clock());
        c().read(routerProvider)->go(appRoutePath(AppRoute::settings) + u"/profil"_s);
        ASSERT_TRUE(processEventsUntil([&] { return shown(auth->service()->currentUser() ? u"accountSignedIn"_s : u"accountSignedOut"_s); },
                                       20'000));
    }
    bool shown(const QString& name) { return AppHarness::shown(item(name)); }
    QString text(const QString& name) { return item(name) ? item(name)->property("text").toString() : QString(); }
    void type(const QString& field, const QString& value) {
        click(field);
        item(field)->setProperty("text", QString());
        typeText(app->window(), value);
    }
    // Opens the dialog from the card and fills the e-mail form.
    void signInForm(const QString& email, const QString& password) {
        click(u"accountSignIn"_s);
        ASSERT_TRUE(waitUntilClickable([&] { return item(u"signInEmail"_s); }));
        type(u"signInEmail"_s, email);
        type(u"signInPassword"_s, password);
    }
    bool dialogGone() { return processEventsUntil([&] { return !item(u"signInDialog"_s); }, 30'000); }
    void rememberTokens() {
        if (auth->service()->currentUser()) extraSecrets << await(auth->service()->idToken(false), 30'000);
    }
    bool snack(const QString& expected) {
        return processEventsUntil([&] { return messenger() && messenger()->text() == expected; }, 30'000);
    }
    SyncController& sync() { return *c().read(syncControllerProvider); }
    ContentRepository& content() { return *c().read(contentRepositoryProvider); }
    QStringList classTitles() {
        QStringList out;
        for (const KlasseRow& k : await(content().klassen(kYear), 30'000)) out << k.title;
        out.sort();
        return out;
    }
    // Waits until the sync has come to rest: no run in progress or queued and no change waiting for its
    // push. Hiding the app sends a waiting change at once, as it does in the program.
    bool syncAtRest() {
        lifecycle->send(LifecycleEvent::hidden);
        return processEventsUntil([&] { return SyncControllerAccess::atRest(sync()); }, 60'000);
    }
    // Signs the app in as `account` and waits until the sign-in's first run (and what it queued) has ended.
    void signInAs(const EmulatorAccount& account) {
        await(auth->signInWithEmail(account.email(), kEmulatorPassword), 30'000);
        rememberTokens();
        ASSERT_TRUE(processEventsUntil([&] { return firstRunEnded(); }, 60'000));
        ASSERT_TRUE(syncAtRest());
    }
    // A run of the current sign-in has ended: a fresh sign-in's idle status has no time yet.
    bool firstRunEnded() {
        const SyncStatus status = sync().status();
        return status.lastSync || status.phase == SyncPhase::otherAccount || status.phase == SyncPhase::failed;
    }
    // Adds a class and waits until the sync has pushed it and come to rest.
    void addSyncedClass(const QString& title) {
        await(content().add(ContentLevel::klasse, title, {.schuljahr = kYear, .stufen = {7}}), 30'000);
        ASSERT_TRUE(syncAtRest());
        ASSERT_EQ(sync().status().phase, SyncPhase::idle);
    }
    void signOut() {
        await(auth->signOut(), 30'000);
        ASSERT_TRUE(processEventsUntil([&] { return sync().status().phase == SyncPhase::signedOut; }, 30'000));
        // A run still under way for the account ends without a word.
        ASSERT_TRUE(syncAtRest());
        ASSERT_EQ(sync().status().phase, SyncPhase::signedOut);
    }
    static inline const QString kYear = QStringLiteral("2024/2025");
};

// Registering in the dialog signs in unconfirmed; confirming in the "mail program" and coming back to the
// app confirms the card by itself and starts the sync; "Abmelden" signs out at once.
TEST_F(AccountScreensBackendTest, RegisterConfirmOnResumeAndSignOut) {
    openProfile();
    const QString email = newEmail();
    click(u"accountSignIn"_s);
    ASSERT_TRUE(waitUntilClickable([&] { return item(u"signInSwitchMode"_s); }));
    click(u"signInSwitchMode"_s);
    type(u"signInEmail"_s, email);
    type(u"signInPassword"_s, kPassword);
    type(u"signInRepetition"_s, kPassword);
    click(u"signInSubmit"_s);
    ASSERT_TRUE(dialogGone());
    rememberTokens();

    ASSERT_TRUE(processEventsUntil([&] { return shown(u"accountUnconfirmed"_s); }, 30'000));
    EXPECT_EQ(text(u"accountAddress"_s), email);
    EXPECT_TRUE(shown(u"syncWaitingForConfirmation"_s));
    app->shot(u"account-backend-unconfirmed"_s);

    // The confirmation mail is asked for after the sign-up answered: its code may come a moment later.
    QStringList codes = oobCodes(email, "VERIFY_EMAIL");
    for (int tries = 0; codes.isEmpty() && tries < 300; ++tries) {
        QTest::qWait(100);
        codes = oobCodes(email, "VERIFY_EMAIL");
    }
    ASSERT_FALSE(codes.isEmpty()) << "no confirmation code for " << email.toStdString();
    applyCode(codes.first());
    lifecycle->send(LifecycleEvent::resumed);
    ASSERT_TRUE(processEventsUntil([&] { return !shown(u"accountUnconfirmed"_s); }, 30'000));
    ASSERT_TRUE(processEventsUntil([&] { return text(u"syncStatusText"_s).startsWith(u"Zuletzt abgeglichen um "_s); }, 60'000))
        << text(u"syncStatusText"_s).toStdString();
    rememberTokens();
    app->shot(u"account-backend-synced"_s);

    click(u"accountSignOut"_s);
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"accountSignedOut"_s); }, 30'000));
    EXPECT_FALSE(auth->service()->currentUser());
}

// A wrong password is told in German, logged with the failure's text only; the reset notice is the same
// with and without an account; the right password then signs in.
TEST_F(AccountScreensBackendTest, WrongPasswordAndNeutralResetNotice) {
    const auto account = EmulatorAccount::create(endpoints, true);
    extraSecrets << account->currentToken() << account->refreshToken();
    const QString wrong = u"falsch-Passwort-9"_s;
    extraSecrets << wrong;
    openProfile({390, 844});
    signInForm(account->email(), wrong);
    click(u"signInSubmit"_s);
    ASSERT_TRUE(processEventsUntil([&] { return !text(u"signInMessage"_s).isEmpty(); }, 30'000));
    EXPECT_EQ(text(u"signInMessage"_s), u"E-Mail-Adresse oder Passwort stimmen nicht."_s);
    app->shot(u"account-backend-wrong-password"_s);
    const QStringList lines = logs.captured();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.startsWith(u"Anmeldung (SignInMethod.email) fehlgeschlagen: "_s);
    })) << lines.join(u'\n').toStdString();

    QStringList notices;
    for (const QString& address : {account->email(), newEmail()}) {
        type(u"signInEmail"_s, address);
        item(u"signInMessage"_s)->setProperty("text", QString());
        click(u"signInForgot"_s);
        ASSERT_TRUE(processEventsUntil([&] { return text(u"signInMessage"_s).startsWith(u"Falls es ein Konto"_s); }, 30'000))
            << text(u"signInMessage"_s).toStdString();
        notices << text(u"signInMessage"_s);
    }
    EXPECT_EQ(notices.value(0), notices.value(1));

    type(u"signInEmail"_s, account->email());
    type(u"signInPassword"_s, kEmulatorPassword);
    click(u"signInSubmit"_s);
    ASSERT_TRUE(dialogGone());
    rememberTokens();
    EXPECT_TRUE(processEventsUntil([&] { return text(u"accountAddress"_s) == account->email(); }, 30'000));
}

// Deleting needs a sign-in of the last 240 s: later it is refused with the German advice and the account
// stays; right after a fresh sign-in it is deleted and the card is signed out.
TEST_F(AccountScreensBackendTest, DeletionNeedsAFreshSignIn) {
    const auto account = EmulatorAccount::create(endpoints, true);
    extraSecrets << account->currentToken() << account->refreshToken();
    openProfile();
    signInForm(account->email(), kEmulatorPassword);
    click(u"signInSubmit"_s);
    ASSERT_TRUE(dialogGone());
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"accountDelete"_s); }, 30'000));
    rememberTokens();
    const QString token = await(auth->service()->idToken(false), 30'000);

    const auto last = auth->service()->currentUser()->lastSignInMicros;
    ASSERT_TRUE(last);
    now = DateTime::fromMicrosecondsSinceEpoch(*last).addSeconds(241);
    click(u"accountDelete"_s);
    ASSERT_TRUE(waitUntilClickable([&] { return item(u"confirmationConfirm"_s); }));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(snack(u"Zum Löschen muss die Anmeldung ganz frisch sein. Bitte melde dich ab und wieder an, und lösche das "
                      "Konto dann gleich."_s));
    EXPECT_EQ(lookupError(token), QString()) << "the account is still there";
    EXPECT_TRUE(shown(u"accountSignedIn"_s));

    now = DateTime::fromMicrosecondsSinceEpoch(*last).addSeconds(10);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"accountDelete"_s)->isEnabled(); }, 30'000));
    click(u"accountDelete"_s);
    ASSERT_TRUE(waitUntilClickable([&] { return item(u"confirmationConfirm"_s); }));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(snack(u"Das Konto ist gelöscht. Die Daten auf diesem Gerät sind noch da."_s));
    EXPECT_TRUE(processEventsUntil([&] { return shown(u"accountSignedOut"_s); }, 30'000));
    EXPECT_NE(lookupError(token), QString()) << "the account is gone";
}

// Feedback from the settings page: sent with the thanks; a second dialog within 600 s is told to wait; a
// send refused by the switch keeps the text and says so.
TEST_F(AccountScreensBackendTest, FeedbackSentThenTooSoon) {
    if (IsSkipped()) return;
    // The switch is one document for the whole emulator: this test has a project of its own.
    storeEndpoints.projectId = u"demo-mirvo-"_s + QUuid::createUuid().toString(QUuid::Id128).left(12);
    FirestoreClient admin(storeEndpoints, std::make_shared<FirebaseHttp>(std::make_shared<OwnerTokens>()));
    const auto setSwitch = [&](bool on) {
        FirestoreWrite w = FirestoreWrite::update(u"config/feedback"_s, Json{{"enabled", on}});
        w.merge = false;
        await(admin.commit({w}), 30'000);
    };
    setSwitch(true);
    const auto account = EmulatorAccount::create(endpoints, true);
    extraSecrets << account->currentToken() << account->refreshToken();
    auth = repository();
    await(auth->signInWithEmail(account->email(), kEmulatorPassword), 30'000);
    rememberTokens();
    openProfile();
    c().read(routerProvider)->go(appRoutePath(AppRoute::settings));
    auto* scroll = item(u"settingsScroll"_s);
    ASSERT_NE(scroll, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"feedbackTile"_s); }, 30'000));
    // The tile is the page's last: the cards above it grow while the account syncs, so it is scrolled to
    // before each press.
    const auto toTheEnd = [&] {
        scroll->setProperty("contentY", std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height()));
        QTest::qWait(50);
    };
    toTheEnd();

    // Switched off after the dialog opened: the send is refused, the text stays.
    const auto where = [&] {
        auto* tile = item(u"feedbackTile"_s);
        const QRectF r = tile ? tile->mapRectToScene(tile->boundingRect()) : QRectF();
        return QStringLiteral("tile %1,%2 %3x%4 scroll %5/%6 dialog %7 checking %8 state '%9'")
            .arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
            .arg(scroll->property("contentY").toDouble()).arg(scroll->property("contentHeight").toDouble())
            .arg(item(u"feedbackDialog"_s) != nullptr).arg(shown(u"feedbackChecking"_s)).arg(text(u"feedbackStateText"_s))
            .toStdString();
    };
    const std::string before = where();
    click(u"feedbackTile"_s);
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"feedbackMessage"_s); }, 30'000)) << before << " / " << where();
    click(u"feedbackMessage"_s);
    typeText(app->window(), u"Der Export hängt."_s);
    setSwitch(false);
    click(u"feedbackSend"_s);
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"feedbackError"_s); }, 30'000));
    EXPECT_EQ(text(u"feedbackError"_s), u"Feedback ist gerade ausgeschaltet. Bitte versuch es später noch einmal."_s);
    EXPECT_EQ(text(u"feedbackMessage"_s), u"Der Export hängt."_s);

    setSwitch(true);
    click(u"feedbackSend"_s);
    ASSERT_TRUE(snack(u"Danke für dein Feedback!"_s));
    ASSERT_TRUE(processEventsUntil([&] { return !item(u"feedbackMessage"_s); }, 30'000));

    toTheEnd();
    click(u"feedbackTile"_s);
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"feedbackStateText"_s); }, 30'000));
    EXPECT_EQ(text(u"feedbackStateText"_s), u"Du hast gerade erst Feedback gesendet. In 10 Minuten geht es wieder."_s);
    app->shot(u"account-backend-feedback-too-soon"_s);
}

// Erasing the device while signed in empties every table and then loads the account's rows again.
TEST_F(AccountScreensBackendTest, EraseWhileSignedInLoadsTheAccountAgain) {
    const auto account = EmulatorAccount::create(endpoints, true);
    extraSecrets << account->currentToken() << account->refreshToken();
    auth = repository();
    openProfile();
    signInAs(*account);
    addSyncedClass(u"7a"_s);

    c().read(routerProvider)->go(appRoutePath(AppRoute::settings));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"eraseData"_s) != nullptr; }, 30'000));
    auto* scroll = item(u"settingsScroll"_s);
    const QPointF at = item(u"eraseData"_s)->mapToItem(scroll->property("contentItem").value<QQuickItem*>(), QPointF(0, 0));
    scroll->setProperty("contentY", std::clamp(at.y() - scroll->height() / 3, 0.0,
                                               std::max(0.0, scroll->property("contentHeight").toDouble() - scroll->height())));
    QTest::qWait(100);
    click(u"eraseData"_s);
    ASSERT_TRUE(waitUntilClickable([&] { return item(u"confirmationConfirm"_s); }));
    EXPECT_TRUE(text(u"confirmationText"_s).contains(u"aus deinem Konto neu geladen"_s)) << text(u"confirmationText"_s).toStdString();
    // A class added a moment ago, before its push is due: the erase takes it, the account never had it.
    timers->holdPushes = true;
    await(content().add(ContentLevel::klasse, u"nur hier"_s, {.schuljahr = kYear, .stufen = {5}}), 30'000);
    ASSERT_EQ(classTitles(), QStringList({u"7a"_s, u"nur hier"_s}));
    click(u"confirmationConfirm"_s);
    // Every table emptied, then the account's rows loaded again.
    ASSERT_TRUE(processEventsUntil([&] { return classTitles() == QStringList{u"7a"_s}; }, 60'000)) << classTitles().join(u", "_s).toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return sync().status().phase == SyncPhase::idle; }, 60'000));
    app->shot(u"account-backend-erased-reloaded"_s);
}

// Account B signs in on a device that holds account A's data: nothing is synced and the card says so;
// "Daten von diesem Gerät entfernen", confirmed, erases A's rows and loads B's.
TEST_F(AccountScreensBackendTest, OtherAccountIsForgottenAndTheNewOneLoaded) {
    const auto a = EmulatorAccount::create(endpoints, true);
    const auto b = EmulatorAccount::create(endpoints, true);
    extraSecrets << a->currentToken() << a->refreshToken() << b->currentToken() << b->refreshToken();
    auth = repository();
    openProfile();
    // B's class is in B's account (pushed from this device, whose data is then erased while signed out).
    signInAs(*b);
    addSyncedClass(u"B-Klasse"_s);
    signOut();
    await(sync().eraseDeviceData(), 30'000);
    ASSERT_TRUE(classTitles().isEmpty());
    // Now the device holds A's data.
    signInAs(*a);
    addSyncedClass(u"A-Klasse"_s);
    signOut();

    signInAs(*b);
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"syncOtherAccount"_s); }, 60'000));
    EXPECT_EQ(sync().status().phase, SyncPhase::otherAccount);
    EXPECT_EQ(classTitles(), QStringList{u"A-Klasse"_s}) << "nothing of A's is taken over or changed";
    app->shot(u"account-backend-other-account"_s);

    click(u"syncForgetDevice"_s);
    ASSERT_TRUE(waitUntilClickable([&] { return item(u"confirmationConfirm"_s); }));
    click(u"confirmationConfirm"_s);
    ASSERT_TRUE(processEventsUntil([&] { return classTitles() == QStringList{u"B-Klasse"_s}; }, 60'000))
        << classTitles().join(u", "_s).toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return text(u"syncStatusText"_s).startsWith(u"Zuletzt abgeglichen um "_s); }, 60'000))
        << text(u"syncStatusText"_s).toStdString();
    EXPECT_FALSE(shown(u"syncOtherAccount"_s));
    app->shot(u"account-backend-other-account-loaded"_s);

    // A's account still holds its class: forgetting touched only this device.
    signOut();
    await(sync().eraseDeviceData(), 30'000);
    signInAs(*a);
    ASSERT_TRUE(processEventsUntil([&] { return classTitles() == QStringList{u"A-Klasse"_s}; }, 60'000))
        << classTitles().join(u", "_s).toStdString();
}

// Signing out and in again with the same account keeps the teacher's name and picture, here and on the
// account: the profile card made by the sign-in writes nothing back that the teacher did not type.
TEST_F(AccountScreensBackendTest, NameAndPictureSurviveSigningOutAndIn) {
    const auto account = EmulatorAccount::create(endpoints, true);
    extraSecrets << account->currentToken() << account->refreshToken();
    auth = repository();
    openProfile();
    signInAs(*account);
    const QString name = u"Klassenleitung 4a"_s;
    ASSERT_TRUE(processEventsUntil([&] { return shown(u"profileName"_s); }, 30'000));
    click(u"profileName"_s);
    typeText(app->window(), name);
    // A click beside the field (on the page's header) takes the focus out of it, which saves the name.
    auto* page = item(u"profilePage"_s);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, page->mapToScene(QPointF(page->width() - 40, 32)).toPoint());
    const auto row = [&] { return c().read(profileProvider).valueOrNull().value_or(std::nullopt); };
    ASSERT_TRUE(processEventsUntil([&] { return row() && row()->anzeigename == name; }, 30'000));
    await(c().read(profileRepositoryProvider)->setPicture(filledPng(64, 64, Qt::darkCyan)), 30'000);
    ASSERT_TRUE(syncAtRest());
    const ProfilRow stored = *row();
    ASSERT_TRUE(stored.bild);

    const auto onTheAccount = [&] {
        FirestoreRemoteStore remote(std::make_shared<FirestoreClient>(storeEndpoints, std::make_shared<FirebaseHttp>(account)));
        const RemoteChanges docs = await(remote.changedSince(account->uid(), u"profil"_s, std::nullopt), 30'000);
        return docs.rows.isEmpty() ? Json() : docs.rows.first().data;
    };
    const auto expectStored = [&](const char* when) {
        SCOPED_TRACE(when);
        ASSERT_TRUE(row());
        EXPECT_EQ(row()->anzeigename, name);
        EXPECT_EQ(row()->bild, stored.bild);
        EXPECT_EQ(row()->updatedAt, stored.updatedAt);
        const Json doc = onTheAccount();
        EXPECT_EQ(QString::fromStdString(doc.value("anzeigename", std::string("(fehlt)"))), name);
        EXPECT_EQ(QString::fromStdString(doc.value("bild", std::string("(fehlt)"))), stored.bild.value_or(QString()));
    };
    expectStored("before signing out");

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click(u"accountSignOut"_s);
        ASSERT_TRUE(processEventsUntil([&] { return shown(u"accountSignedOut"_s); }, 30'000));
        ASSERT_TRUE(syncAtRest());
        signInForm(account->email(), kEmulatorPassword);
        click(u"signInSubmit"_s);
        ASSERT_TRUE(dialogGone());
        rememberTokens();
        ASSERT_TRUE(processEventsUntil([&] { return shown(u"profileName"_s) && firstRunEnded(); }, 60'000));
        ASSERT_TRUE(syncAtRest());
        EXPECT_EQ(text(u"profileNameInput"_s), name);
        expectStored("signed in again");
    }
}
