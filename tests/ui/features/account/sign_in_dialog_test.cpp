/*
 * Opens the sign-in dialog over a small themed QML page and checks what it shows, what it asks of
 * the account service and what it answers. Each test builds a DialogFixture, which puts a
 * ScriptedAuth behind authRepositoryProvider, then opens the dialog and types and clicks by object
 * name. The outcome is read from the recorded calls and from the future showSignInDialog returned,
 * which gives false after a cancel and true after a registration. Whatever a test scripts in the
 * service has to be in place before the step that uses it.
 */
#include "../../core/components/qml_harness.h"

#include "data/repositories/auth_repository.h"
#include "platform/async/coroutine.h"
#include "ui/features/account/view_models/sign_in_dialog_model.h"

#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// open() finds the item named "page" and opens the dialog from it, so the name must stay. The
// fixture writes `dark` from C++, and the binding on AppTheme.data then switches the theme the
// dialog is expected to take from its caller.
const QByteArray kSignInPage = R"(
import QtQuick
import Mirvo

Window {
    width: 800
    height: 700
    visible: true
    property bool dark: false
    Rectangle {
        objectName: "page"
        anchors.fill: parent
        AppTheme.data: dark ? AppTheme.dark() : AppTheme.light()
        color: AppTheme.colors.surface
    }
}
)";

// An account service that offers the test's methods, records each call with its address, and answers
// e-mail sign-ins from a promise the test holds.
class ScriptedAuth final : public AuthRepository {
public:
    QList<SignInMethod> offered{SignInMethod::email};
    QStringList calls;
    // Null lets a sign-in succeed at once. When set, the sign-in stays open until the test calls
    // finish(), which holds the dialog in its busy state.
    std::shared_ptr<QPromise<void>> pending;

    state::Subscription watchUser(UserListener onUser, ErrorListener) override {
        // Reports "no user" once, before returning, and never again: the dialog learns of a
        // finished sign-in only through the future of its own call.
        onUser(std::nullopt);
        return {};
    }
    QList<SignInMethod> methods() const override { return offered; }
    QFuture<void> signInWithEmail(const QString& email, const QString& password) override {
        calls << u"signIn "_s + email + u" "_s + password;
        if (!pending) return async::done();
        // A started promise makes its future count as running, so the dialog sees work under way
        // and not a finished call.
        pending->start();
        return pending->future();
    }
    QFuture<void> registerWithEmail(const QString& email, const QString& password) override {
        calls << u"register "_s + email + u" "_s + password;
        return async::done();
    }
    QFuture<void> sendPasswordReset(const QString& email) override {
        calls << u"reset "_s + email;
        // The reset fails as for an address without an account, so the neutral notice is tested on
        // the very path where a careless message would tell the two apart.
        return async::failed<void>(std::make_exception_ptr(AuthFailure(AuthFailureReason::wrongCredentials)));
    }
    QFuture<void> sendEmailVerification() override { return async::done(); }
    QFuture<void> refreshUser() override { return async::done(); }
    QFuture<void> signInWith(SignInMethod) override {
        calls << u"provider"_s;
        return async::done();
    }
    QFuture<void> signOut() override { return async::done(); }
    QFuture<void> ensureRecentSignIn() override { return async::done(); }
    QFuture<void> deleteAccount() override { return async::done(); }
    QFuture<void> ensureFreshToken(bool) override { return async::done(); }
};

// Members are destroyed in reverse order, so the harness, which holds a bare pointer to the
// container, goes before the container does.
struct DialogFixture {
    std::shared_ptr<ScriptedAuth> auth = std::make_shared<ScriptedAuth>();
    std::unique_ptr<state::ProviderContainer> container;
    std::unique_ptr<QmlHarness> h;
    QFuture<bool> answer;

    explicit DialogFixture(QList<SignInMethod> methods, QSize window = {800, 700}, bool dark = false) {
        // Set before the container and the window exist, so the dialog's first look at the service
        // already finds the test's methods.
        auth->offered = std::move(methods);
        container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
            authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth))});
        h = std::make_unique<QmlHarness>(kSignInPage, container.get());
        h->window()->resize(window);
        h->window()->setProperty("dark", dark);
    }
    bool open() {
        // The answer is kept because it outlives the dialog: tests close the dialog first and then
        // wait for this future.
        answer = showSignInDialog(h->find(u"page"_s));
        return waitForOpened(*h, u"signInDialog"_s) != nullptr;
    }
    QQuickItem* item(const QString& name) { return h->find(name); }
    void click(const QString& name) {
        QQuickItem* it = item(name);
        // A fatal gtest assertion needs a void function and leaves only that function, so after a
        // missing item the test itself goes on with its next line.
        ASSERT_NE(it, nullptr) << name.toStdString();
        QTest::mouseClick(h->window(), Qt::LeftButton, {}, it->mapToScene({it->width() / 2, it->height() / 2}).toPoint());
        QTest::qWait(50);
    }
    // Typing goes in at the cursor and replaces nothing: "abcdefgh" followed by "1" leaves
    // "abcdefgh1". A test that wants a fresh value empties the field through setProperty first.
    void type(const QString& field, const QString& text) {
        QQuickItem* it = item(field);
        ASSERT_NE(it, nullptr) << field.toStdString();
        it->forceActiveFocus();
        typeText(h->window(), text);
    }
    bool shown(const QString& name) {
        for (QQuickItem* it = item(name); it; it = it->parentItem())
            if (!it->isVisible()) return false;
        // For an item that was never created the loop does not run and this line gives false, so
        // absent and hidden count alike.
        return item(name) != nullptr;
    }
};

}  // namespace

// Only the offered methods show; the "oder" divider whenever a provider is offered.
TEST(SignInDialog, ShowsOnlyTheOfferedMethods) {
    struct Case {
        const char* name;
        QList<SignInMethod> methods;
        bool google, divider, email;
    };
    const Case cases[] = {
        {"email", {SignInMethod::email}, false, false, true},
        {"google-and-email", {SignInMethod::google, SignInMethod::email}, true, true, true},
        {"google", {SignInMethod::google}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture per case, as the methods are fixed when it is built.
        DialogFixture f(c.methods);
        ASSERT_TRUE(f.h->ok());
        ASSERT_TRUE(f.open());
        QTest::qWait(100);
        EXPECT_EQ(f.shown(u"signInGoogle"_s), c.google);
        EXPECT_EQ(f.shown(u"signInDivider"_s), c.divider);
        EXPECT_EQ(f.shown(u"signInEmail"_s), c.email);
        f.h->shot(u"sign-in-"_s + QString::fromLatin1(c.name));
        f.click(u"signInCancel"_s);
        ASSERT_TRUE(waitUntil([&] { return f.answer.isFinished(); }));
        EXPECT_FALSE(f.answer.result());
    }
}

// Blank fields are told, not sent; "Passwort vergessen?" gives the same notice whether or not the address
// has an account.
TEST(SignInDialog, BlanksAreToldAndTheResetNoticeIsNeutral) {
    DialogFixture f({SignInMethod::email});
    ASSERT_TRUE(f.open());
    f.click(u"signInSubmit"_s);
    EXPECT_EQ(f.item(u"signInMessage"_s)->property("text").toString(), u"Bitte gib E-Mail-Adresse und Passwort ein."_s);
    // Spaces alone must count as blank, although the password is now filled in.
    f.type(u"signInEmail"_s, u"   "_s);
    f.type(u"signInPassword"_s, u"geheim12"_s);
    f.click(u"signInSubmit"_s);
    // Covers both presses above, the one with empty fields and the one with a blank address.
    EXPECT_TRUE(f.auth->calls.isEmpty());

    // Removes the three spaces, which would otherwise stand before the address in the recorded
    // call.
    f.item(u"signInEmail"_s)->setProperty("text", QString());
    f.type(u"signInEmail"_s, u"niemand@example.org"_s);
    f.click(u"signInForgot"_s);
    ASSERT_TRUE(waitUntil([&] { return f.item(u"signInMessage"_s)->property("text").toString().startsWith(u"Falls es ein Konto"_s); }));
    EXPECT_EQ(f.auth->calls, QStringList{u"reset niemand@example.org"_s});
    f.h->shot(u"sign-in-reset-notice"_s);
}

// Register mode: the rules show what the typed password meets, the mismatch is told, and only a password
// meeting every rule, typed twice alike, enables "Konto erstellen". Switching back empties the repetition.
TEST(SignInDialog, RegisterModeEnablesOnlyAReadyPassword) {
    DialogFixture f({SignInMethod::email});
    ASSERT_TRUE(f.open());
    f.click(u"signInSwitchMode"_s);
    ASSERT_TRUE(f.shown(u"passwordRules"_s));
    f.type(u"signInEmail"_s, u"neu@example.org"_s);
    // Eight letters without a digit meet rules 0 and 1 but not rule 2, and one unmet rule keeps
    // the button off.
    f.type(u"signInPassword"_s, u"abcdefgh"_s);
    QTest::qWait(50);
    EXPECT_TRUE(f.item(u"passwordRule0"_s)->property("met").toBool());
    EXPECT_TRUE(f.item(u"passwordRule1"_s)->property("met").toBool());
    EXPECT_FALSE(f.item(u"passwordRule2"_s)->property("met").toBool());
    EXPECT_FALSE(f.item(u"signInSubmit"_s)->isEnabled());
    f.type(u"signInPassword"_s, u"1"_s);
    // The password is now "abcdefgh1" and differs from the repetition in its last character only,
    // so the mismatch alone holds the button back.
    f.type(u"signInRepetition"_s, u"abcdefgh2"_s);
    QTest::qWait(50);
    EXPECT_TRUE(f.shown(u"signInMismatch"_s));
    EXPECT_FALSE(f.item(u"signInSubmit"_s)->isEnabled());
    f.h->shot(u"sign-in-register-mismatch"_s);

    f.item(u"signInRepetition"_s)->setProperty("text", QString());
    f.type(u"signInRepetition"_s, u"abcdefgh1"_s);
    QTest::qWait(50);
    EXPECT_FALSE(f.shown(u"signInMismatch"_s));
    ASSERT_TRUE(f.item(u"signInSubmit"_s)->isEnabled());
    f.click(u"signInSubmit"_s);
    ASSERT_TRUE(waitUntil([&] { return f.answer.isFinished(); }));
    EXPECT_TRUE(f.answer.result());
    // Exactly one entry: registering is not followed by a separate sign-in call.
    EXPECT_EQ(f.auth->calls, QStringList{u"register neu@example.org abcdefgh1"_s});
}

// "Abbrechen" while a sign-in is on its way answers false at once; its late success changes nothing.
TEST(SignInDialog, CancelWhileBusyAnswersFalse) {
    DialogFixture f({SignInMethod::email});
    f.auth->pending = std::make_shared<QPromise<void>>();
    ASSERT_TRUE(f.open());
    f.type(u"signInEmail"_s, u"a@example.org"_s);
    f.type(u"signInPassword"_s, u"geheim12"_s);
    f.click(u"signInSubmit"_s);
    // Once the busy sign shows, the call is waiting on the promise, so the cancel below really
    // falls into a running sign-in.
    ASSERT_TRUE(waitUntil([&] { return f.shown(u"signInSubmitBusy"_s); }));
    EXPECT_TRUE(f.item(u"signInCancel"_s)->isEnabled());
    f.h->shot(u"sign-in-busy"_s);
    f.click(u"signInCancel"_s);
    ASSERT_TRUE(waitUntil([&] { return f.answer.isFinished(); }));
    EXPECT_FALSE(f.answer.result());
    // The sign-in succeeds only after the answer is in; the wait gives that late result time to
    // reach whatever still listens.
    f.auth->pending->finish();
    QTest::qWait(100);
    EXPECT_TRUE(waitForGone(*f.h, u"signInDialog"_s));
}

// Dark, at 1280x800 in sign-in mode and at 390x844 in register mode (the tallest form): the dialog takes
// the caller's dark theme, is centred with room beside it, and its form is 360 wide where that fits and
// never wider than the paper.
TEST(SignInDialog, DarkWideAndNarrowFitTheWindow) {
    struct Case {
        const char* name;
        QSize window;
        bool registerMode;
    };
    for (const Case& c : {Case{"dark-wide", {1280, 800}, false}, Case{"dark-narrow-register", {390, 844}, true}}) {
        SCOPED_TRACE(c.name);
        DialogFixture f({SignInMethod::google, SignInMethod::email}, c.window, true);
        ASSERT_TRUE(f.h->ok());
        ASSERT_TRUE(f.open());
        if (c.registerMode) f.click(u"signInSwitchMode"_s);
        QTest::qWait(300);
        const QRectF paper = popupPaper(f.h->findPopup(u"signInDialog"_s));
        ASSERT_FALSE(paper.isEmpty());
        // The paper keeps 20 free on each side: in the 390 wide window it has to lie between x =
        // 20 and x = 370.
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(c.window)).adjusted(20, 0, -20, 0).contains(paper))
            << paper.x() << "," << paper.y() << " " << paper.width() << "x" << paper.height();
        EXPECT_LE(std::abs(paper.center().x() - c.window.width() / 2.0), 1.0);
        // At 1280 the form gets min(360, 1184) = 360, at 390 it gets min(360, 294) = 294.
        EXPECT_EQ(f.item(u"signInScroll"_s)->width(), std::min(360, c.window.width() - 96));
        auto* google = f.item(u"signInGoogle"_s);
        const QRectF button = google->mapRectToScene(google->boundingRect());
        EXPECT_LE(button.right(), paper.right() - 20) << "the form runs into the paper's edge";
        EXPECT_EQ(f.shown(u"passwordRules"_s), c.registerMode);
        const QImage shot = f.h->shot(u"sign-in-"_s + QString::fromLatin1(c.name));
        // Dark paper under light text, over the dimmed dark page.
        EXPECT_LT(meanLightness(shot, paper.adjusted(4, 4, -4, -4).toRect()), 90);
        // This corner pixel lies outside the paper, which starts at x = 20 or later, so it
        // measures the dimmed page.
        EXPECT_LT(shot.pixelColor(2, 2).lightness(), 60) << shot.pixelColor(2, 2).name().toStdString();
        f.click(u"signInCancel"_s);
        ASSERT_TRUE(waitUntil([&] { return f.answer.isFinished(); }));
    }
}
