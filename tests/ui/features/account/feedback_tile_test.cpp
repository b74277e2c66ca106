/*
 * Checks the feedback entry on the settings page: when it shows, which subtitle it has and where a
 * tap leads. Each start builds the whole app anew with three things chosen by the test: whether
 * the backend is available, whether feedback is switched on, and who is signed in. Fakes take the
 * place of the account, store, timers, lifecycle and feedback services, so that no case depends on
 * a real backend.
 */
#include "../settings/settings_fixture.h"
#include "sync_fakes.h"

#include "data/repositories/feedback_repository.h"
#include "data/services/firebase/firebase_available.h"
#include "data/services/sync/sync_controller.h"

using namespace Qt::StringLiterals;

class FeedbackTileTest : public SettingsPageTest {
protected:
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();

    void startWith(bool available, AsyncValue<bool> enabled, std::optional<AppUser> user, QSize window = {1280, 800},
                   const QString& theme = u"light"_s) {
        // The former app goes before the user changes, so it cannot react to the new one. This
        // also lets a test start several times. The account fake is the only one kept between
        // starts; the others are made anew.
        app.reset();
        auth->user = std::move(user);
        start(window, theme,
              {
                  firebaseAvailableProvider.overrideWithValue(available),
                  feedbackEnabledProvider.overrideWithValue(enabled),
                  authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
                  remoteStoreProvider.overrideWithValue(std::static_pointer_cast<RemoteStore>(std::make_shared<FakeStore>())),
                  timerSourceProvider.overrideWithValue(std::static_pointer_cast<TimerSource>(std::make_shared<FakeTimers>())),
                  appLifecycleProvider.overrideWithValue(
                      std::static_pointer_cast<AppLifecycle>(std::make_shared<FakeLifecycle>())),
                  feedbackRepositoryProvider.overrideWithValue(
                      std::static_pointer_cast<FeedbackRepository>(std::make_shared<FakeFeedback>())),
              });
    }
    bool tileShown() { return AppHarness::shown(item(u"feedbackTile"_s)); }
};

namespace {

AppUser userWith(bool confirmed) { return AppUser{u"u1"_s, u"anna.berg@example.org"_s, std::nullopt, confirmed}; }

}  // namespace

// The entry shows only while the backend runs and feedback is switched on; its subtitle follows the user.
TEST_F(FeedbackTileTest, ShowsWhenSwitchedOnWithTheUsersSubtitle) {
    struct Case {
        const char* name;
        bool available;
        AsyncValue<bool> enabled;
        std::optional<AppUser> user;
        QString subtitle;  // empty: no entry
    };
    // The first three cases have a confirmed user and one condition unmet each, so only that
    // condition can hide the entry. A value still loading counts as not switched on. The last
    // three differ only in the user, and so only in the subtitle.
    const Case cases[] = {
        {"unavailable", false, AsyncValue<bool>::data(true), userWith(true), {}},
        {"switched-off", true, AsyncValue<bool>::data(false), userWith(true), {}},
        {"still-reading", true, AsyncValue<bool>::loading(), userWith(true), {}},
        {"signed-out", true, AsyncValue<bool>::data(true), std::nullopt, u"Melde dich an, um Feedback zu senden."_s},
        {"unconfirmed", true, AsyncValue<bool>::data(true), userWith(false),
         u"Bestätige zuerst deine E-Mail-Adresse, um Feedback zu senden."_s},
        {"confirmed", true, AsyncValue<bool>::data(true), userWith(true),
         u"Fehler gefunden oder eine Idee? Schreib es direkt an den Entwickler."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWith(c.available, c.enabled, c.user);
        reveal(u"aboutSection"_s);
        if (c.subtitle.isEmpty()) {
            // Read once, after the section was reached: an absence cannot be waited for as the
            // presence below is.
            EXPECT_FALSE(tileShown());
        } else {
            ASSERT_TRUE(processEventsUntil([&] { return tileShown(); }));
            EXPECT_EQ(item(u"feedbackTileSubtitle"_s)->property("text").toString(), c.subtitle);
            reveal(u"feedbackTile"_s);
            app->shot(u"feedback-tile-"_s + QString::fromLatin1(c.name));
        }
    }
}

// A teacher who cannot send yet is taken to the profile page; a confirmed one gets the dialog.
TEST_F(FeedbackTileTest, TapLeadsToTheProfileOrTheDialog) {
    startWith(true, AsyncValue<bool>::data(true), userWith(false), {390, 844}, u"dark"_s);
    reveal(u"feedbackTile"_s);
    app->shot(u"feedback-tile-unconfirmed-narrow-dark"_s);
    clickShown(u"feedbackTile"_s);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(item(u"profilePage"_s)); }));
    // The route is checked as well as the page, so the tap must really have navigated.
    EXPECT_EQ(c().read(routerProvider)->location(), u"/einstellungen/profil"_s);

    // A fresh app with a confirmed user, back at the default wide window and light theme, since
    // the first one now stands on the profile page.
    startWith(true, AsyncValue<bool>::data(true), userWith(true));
    clickShown(u"feedbackTile"_s);
    EXPECT_NE(opened(u"feedbackDialog"_s), nullptr);
}
