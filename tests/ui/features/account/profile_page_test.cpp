#include "../../core/app_page_test.h"
#include "image_compare.h"
#include "../../core/components/qml_harness.h"
#include "fake_file_dialogs.h"
#include "sync_fakes.h"

#include "data/repositories/profile_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/shell/navigation_shell_model.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

class ProfilePageTest : public AppPageTest<> {
protected:
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    std::shared_ptr<FakeFileDialogs> files = std::make_shared<FakeFileDialogs>();
    std::shared_ptr<FakeStore> store = std::make_shared<FakeStore>();
    std::shared_ptr<FakeTimers> timers = std::make_shared<FakeTimers>();

    void start(std::optional<AppUser> user, QSize window = {1200, 800}, const QString& theme = u"light"_s,
               bool available = true, std::vector<state::Override> more = {}) {
        auth->user = std::move(user);
        AppOptions options;
        options.window = window;
        options.themeMode = theme;
        options.extra = {
            firebaseAvailableProvider.overrideWithValue(available),
            remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(store)),
            timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(timers)),
            appLifecycleProvider.overrideWithValue(std::static_pointer_cast<AppLifecycle>(std::make_shared<FakeLifecycle>())),
            fileDialogsProvider.overrideWithValue(std::static_pointer_cast<FileDialogs>(files)),
        };
        // Without the backend the program's own offline account service stands in: it offers no sign-in.
        if (available) options.extra.push_back(authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)));
        options.extra.insert(options.extra.end(), more.begin(), more.end());
        startApp(std::move(options), fixedClock(DateTime::local(2025, 3, 10, 14, 5)));
    }
    void openProfile() {
        c().read(routerProvider)->go(appRoutePath(AppRoute::settings) + u"/profil"_s);
        ASSERT_TRUE(processEventsUntil([&] { return item(u"profilePage"_s) && AppHarness::shown(item(u"profilePage"_s)); }));
        QTest::qWait(300);
    }
    std::optional<ProfilRow> row() { return c().read(profileProvider).valueOrNull().value_or(std::nullopt); }
    QString railInitials() {
        auto* button = item(u"profileButton"_s);
        for (auto* child : button->findChildren<QQuickItem*>())
            if (child->objectName() == u"avatarInitials"_s && AppHarness::shown(child)) return child->property("text").toString();
        return {};
    }
};

AppUser confirmedTeacher() { return AppUser{u"u1"_s, u"anna.berg@example.org"_s, std::nullopt, true}; }

// The shown picture of the avatar inside `holder`, if it shows one.
QQuickItem* shownPicture(QQuickItem* holder) {
    if (!holder) return nullptr;
    for (auto* child : holder->findChildren<QQuickItem*>())
        if (child->objectName() == u"avatarPicture"_s && AppHarness::shown(child)) return child;
    return nullptr;
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

}  // namespace

// Signed out: no profile card, the account card alone; the rail shows the person icon.
TEST_F(ProfilePageTest, SignedOutShowsOnlyTheAccount) {
    start(std::nullopt);
    openProfile();
    EXPECT_FALSE(AppHarness::shown(item(u"profileCard"_s)));
    EXPECT_TRUE(AppHarness::shown(item(u"accountSection"_s)));
    EXPECT_EQ(railInitials(), QString());
    app->shot(u"profile-signed-out"_s);
}

// The name is saved when the field loses the focus by Tab, and when the page goes by keyboard while the
// field still holds changed text; the rail's initials follow the stored name.
TEST_F(ProfilePageTest, TypedNameIsSavedOnLeaving) {
    start(confirmedTeacher());
    openProfile();
    EXPECT_EQ(railInitials(), u"AB"_s);
    auto* field = item(u"profileName"_s);
    ASSERT_NE(field, nullptr);
    click(field);
    typeText(app->window(), u"Frau K."_s);
    QTest::keyClick(app->window(), Qt::Key_Tab);
    ASSERT_TRUE(processEventsUntil([&] {
        auto r = row();
        return r && r->anzeigename == u"Frau K."_s;
    }));
    ASSERT_TRUE(processEventsUntil([&] { return railInitials() == u"FK"_s; }));
    app->shot(u"profile-signed-in-wide"_s);

    // Typed, then the page left without the field losing the focus first.
    click(field);
    field->setProperty("text", QString());
    typeText(app->window(), u"Herr M."_s);
    auto* shell = app->window()->findChild<NavigationShellModel*>();
    ASSERT_NE(shell, nullptr);
    shell->goToBranch(0);
    ASSERT_TRUE(processEventsUntil([&] {
        auto r = row();
        return r && r->anzeigename == u"Herr M."_s;
    }));
}

// The name field writes back only what the teacher typed after the stored name arrived: the card made
// anew by a sign-in writes nothing (nor does it touch the picture), and a name that arrives from
// elsewhere while the field holds the focus untouched is shown and never overwritten on leaving.
TEST_F(ProfilePageTest, TheNameFieldSavesOnlyWhatTheTeacherTyped) {
    start(confirmedTeacher());
    openProfile();
    const auto repository = c().read(profileRepositoryProvider);
    await(repository->setName(u"Klassenleitung 4a"_s));
    await(repository->setPicture(filledPng(64, 64, Qt::darkCyan)));
    ASSERT_TRUE(processEventsUntil([&] { return item(u"profileNameInput"_s)->property("text").toString() == u"Klassenleitung 4a"_s; }));
    ASSERT_TRUE(processEventsUntil([&] { return row() && row()->bild; }));
    const ProfilRow stored = *row();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auth->set(std::nullopt);
        ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(item(u"profileCard"_s)); }));
        auth->set(confirmedTeacher());
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"profileCard"_s)); }));
        QTest::qWait(300);
        ASSERT_TRUE(row());
        EXPECT_EQ(row()->anzeigename, stored.anzeigename);
        EXPECT_EQ(row()->bild, stored.bild);
        EXPECT_EQ(row()->updatedAt, stored.updatedAt);
        EXPECT_EQ(item(u"profileNameInput"_s)->property("text").toString(), u"Klassenleitung 4a"_s);
    }

    // In the field without typing; a name from another device arrives meanwhile; then a click beside it.
    click(u"profileName"_s);
    ASSERT_TRUE(processEventsUntil([&] { return item(u"profileNameInput"_s)->hasActiveFocus(); }));
    await(repository->setName(u"Frau K."_s));
    EXPECT_TRUE(processEventsUntil([&] { return item(u"profileNameInput"_s)->property("text").toString() == u"Frau K."_s; }));
    click(u"accountSection"_s, Qt::LeftButton, QPointF(0, -item(u"accountSection"_s)->height() / 2 + 4));
    ASSERT_TRUE(processEventsUntil([&] { return !item(u"profileNameInput"_s)->hasActiveFocus(); }));
    QTest::qWait(300);
    EXPECT_EQ(row()->anzeigename, u"Frau K."_s);

    // Typed, the typed name is saved, also where it equals what the field was filled with before.
    click(u"profileName"_s);
    QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
    typeText(app->window(), u"Klassenleitung 4a"_s);
    QTest::keyClick(app->window(), Qt::Key_Tab);
    ASSERT_TRUE(processEventsUntil([&] { return row()->anzeigename == u"Klassenleitung 4a"_s; }));
}

// A name typed before the stored profile arrived is saved only once it has (the stored name then
// known), and stays in the field; a field filled later without typing writes nothing on leaving.
TEST_F(ProfilePageTest, TheNameFieldWaitsForTheStoredName) {
    using Profile = AsyncValue<std::optional<ProfilRow>>;
    start(confirmedTeacher(), {1200, 800}, u"light"_s, true, {profileProvider.overrideWithValue(Profile::loading())});
    openProfile();
    const auto written = [&] {
        return job([](sql::Session& s) {
            QStringList out;
            for (const auto& r : s.select(u"SELECT anzeigename FROM profil"_s)) out << r.text(u"anzeigename"_s);
            return out;
        });
    };
    auto* input = item(u"profileNameInput"_s);
    ASSERT_NE(input, nullptr);
    click(u"profileName"_s);
    typeText(app->window(), u"Frau K."_s);
    QTest::keyClick(app->window(), Qt::Key_Tab);
    QTest::qWait(200);
    EXPECT_EQ(written(), QStringList());

    ProfilRow stored;
    stored.id = u"profil"_s;
    stored.anzeigename = u"Klassenleitung 4a"_s;
    c().setState(profileProvider, Profile::data(stored));
    ASSERT_TRUE(processEventsUntil([&] { return written() == QStringList{u"Frau K."_s}; })) << written().join(u", "_s).toStdString();
    EXPECT_EQ(input->property("text").toString(), u"Frau K."_s);

    // Loading again, then another name arrives: shown, and leaving without typing writes nothing.
    c().setState(profileProvider, Profile::loading());
    stored.anzeigename = u"Herr M."_s;
    c().setState(profileProvider, Profile::data(stored));
    ASSERT_TRUE(processEventsUntil([&] { return input->property("text").toString() == u"Herr M."_s; }));
    click(u"profileName"_s);
    QTest::keyClick(app->window(), Qt::Key_Tab);
    c().read(routerProvider)->go(appRoutePath(AppRoute::settings));
    QTest::qWait(200);
    EXPECT_EQ(written(), QStringList{u"Frau K."_s});
}

// A picture file is read and stored; a file over 40 MiB is refused by its size with the German text.
TEST_F(ProfilePageTest, ChoosesAPictureAndRefusesAHugeFile) {
    start(confirmedTeacher(), {390, 844});
    openProfile();
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString png = dir.file(u"bild.png"_s);
    ASSERT_TRUE(image.save(png));
    files->openPath = png;
    click(u"choosePicture"_s);
    ASSERT_TRUE(processEventsUntil([&] {
        auto r = row();
        return r && r->bild.has_value();
    }));
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"removePicture"_s)); }));
    EXPECT_EQ(item(u"choosePicture"_s)->property("text").toString(), u"Bild ändern"_s);
    app->shot(u"profile-picture-narrow"_s);

    const QString huge = dir.file(u"riesig.png"_s);
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(40LL * 1024 * 1024 + 1));
    }
    const auto before = row()->bild;
    files->openPath = huge;
    click(u"choosePicture"_s);
    ASSERT_TRUE(processEventsUntil([&] { return messenger() && messenger()->property("text").toString().contains(u"als Bild"_s); }));
    EXPECT_EQ(messenger()->property("text").toString(), u"Diese Datei lässt sich nicht als Bild lesen."_s);
    EXPECT_EQ(row()->bild, before);
}

// The account card in each state of the account and the sync, light and wide or dark and narrow.
TEST_F(ProfilePageTest, AccountCardShowsEveryState) {
    AppUser unconfirmed = confirmedTeacher();
    unconfirmed.emailVerified = false;
    struct Case {
        const char* name;
        bool available;
        std::optional<AppUser> user;
        QString storeFailure;  // the code every store call fails with
        bool holdRun;
        QString shown;    // the part of the card that shows
        QString status;   // the start of the status line's text, if any
    };
    const Case cases[] = {
        {"unavailable", false, std::nullopt, {}, false, u"accountUnavailable"_s, {}},
        {"signed-out", true, std::nullopt, {}, false, u"accountSignedOut"_s, {}},
        {"unconfirmed", true, unconfirmed, {}, false, u"syncWaitingForConfirmation"_s, {}},
        {"idle", true, confirmedTeacher(), {}, false, u"syncNowButton"_s, u"Zuletzt abgeglichen um 14:05 Uhr."_s},
        {"syncing", true, confirmedTeacher(), {}, true, u"syncStatusLine"_s, u"Wird abgeglichen …"_s},
        {"offline", true, confirmedTeacher(), u"unavailable"_s, false, u"syncNowButton"_s, u"Keine Verbindung. Deine Änderungen"_s},
        {"denied", true, confirmedTeacher(), u"permission-denied"_s, false, u"syncNowButton"_s, u"Kein Zugriff auf die Daten im Konto."_s},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool dark = n++ % 2 == 1;
        app.reset();
        store = std::make_shared<FakeStore>();
        timers = std::make_shared<FakeTimers>();
        if (!c.storeFailure.isEmpty()) store->failure = [code = c.storeFailure](const QString&) { return code; };
        if (c.holdRun) {
            store->gate = std::make_shared<QPromise<void>>();
            store->gate->start();
        }
        start(c.user, dark ? QSize(390, 844) : QSize(1280, 800), dark ? u"dark"_s : u"light"_s, c.available);
        openProfile();
        timers->runMicrotasks();
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(c.shown)); }));
        if (!c.status.isEmpty()) {
            EXPECT_TRUE(processEventsUntil([&] {
                auto* line = item(u"syncStatusText"_s);
                return line && AppHarness::shown(line) && line->property("text").toString().startsWith(c.status);
            })) << (item(u"syncStatusText"_s) ? item(u"syncStatusText"_s)->property("text").toString().toStdString() : "");
        }
        app->shot(u"account-card-"_s + QString::fromLatin1(c.name) + (dark ? u"-dark-narrow"_s : u"-light-wide"_s));
        if (store->gate) std::exchange(store->gate, nullptr)->finish();
    }
}

// While the chosen file is still being read the ring shows over the avatar and both picture buttons are
// off; once stored, the picture replaces the initials in the rail (wide) and in the "Mehr" sheet (narrow).
TEST_F(ProfilePageTest, BusyRingThenThePictureInRailAndMoreSheet) {
    struct Case {
        const char* name;
        QSize window;
        QString theme;
    };
    const QColor paint(0x1b, 0x8a, 0x5a);
    for (const Case& c : {Case{"wide-light", {1280, 800}, u"light"_s}, Case{"narrow-dark", {390, 844}, u"dark"_s}}) {
        SCOPED_TRACE(c.name);
        app.reset();
        files = std::make_shared<FakeFileDialogs>();
        start(confirmedTeacher(), c.window, c.theme);
        openProfile();
        // A named pipe holds the read until the test writes the picture into it.
        const QString pipe = dir.file(u"bild-%1.png"_s.arg(QString::fromLatin1(c.name)));
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        files->openPath = pipe;
        click(u"choosePicture"_s);
        ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"pictureBusy"_s)); }));
        EXPECT_FALSE(item(u"choosePicture"_s)->isEnabled());
        const QRectF ring = item(u"pictureBusy"_s)->mapRectToScene(item(u"pictureBusy"_s)->boundingRect());
        const QRectF avatar = item(u"profileCardAvatar"_s)->mapRectToScene(item(u"profileCardAvatar"_s)->boundingRect());
        EXPECT_EQ(ring.size(), QSizeF(96, 96));
        EXPECT_LE(std::abs(ring.center().x() - avatar.center().x()), 1.0);
        EXPECT_LE(std::abs(ring.center().y() - avatar.center().y()), 1.0);
        QTest::qWait(200);
        app->shot(u"profile-busy-"_s + QString::fromLatin1(c.name));

        const QByteArray png = filledPng(64, 64, paint);
        {
            QFile writer(pipe);
            ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
            writer.write(png);
        }
        ASSERT_TRUE(processEventsUntil([&] {
            auto r = row();
            return r && r->bild.has_value();
        }));
        ASSERT_TRUE(processEventsUntil([&] { return !AppHarness::shown(item(u"pictureBusy"_s)); }));

        QQuickItem* holder = nullptr;
        if (c.window.width() >= 600) {
            holder = item(u"profileButton"_s);
        } else {
            click(u"destination:Mehr"_s);
            QTest::qWait(400);
            holder = item(u"moreProfile"_s);
        }
        ASSERT_TRUE(holder && AppHarness::shown(holder));
        QQuickItem* picture = nullptr;
        ASSERT_TRUE(processEventsUntil([&] { return (picture = shownPicture(holder)) != nullptr; }));
        QTest::qWait(100);
        const QImage shot = app->shot(u"avatar-picture-"_s + QString::fromLatin1(c.name));
        const QPointF middle = picture->mapToScene(QPointF(picture->width() / 2, picture->height() / 2));
        EXPECT_TRUE(near(shot.pixelColor(middle.toPoint()), paint)) << shot.pixelColor(middle.toPoint()).name().toStdString();
        EXPECT_EQ(picture->width(), c.window.width() >= 600 ? 40 : 28);
    }
}
