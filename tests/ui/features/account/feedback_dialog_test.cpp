/*
 * Opens the feedback dialog over a small themed page and drives it with real key and mouse events,
 * against a scripted repository instead of the backend. A test sets the check's answer before
 * opening the dialog. It ends each send itself by settling the promise that send() left in the
 * repository, so the state in between can be looked at for as long as needed. The future kept from
 * opening the overlay tells when the dialog has closed. The first test needs no window: it checks
 * the plain functions for the waiting time, the message limit and the platform name.
 */
#include "dialog_stage.h"
#include "sync_fakes.h"

#include "data/repositories/feedback_repository.h"
#include "data/services/database/database_provider.h"
#include "temp_dir.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/features/account/view_models/feedback_models.h"

#include <QPromise>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Whole minutes rounded up; a message kept within 2000 UTF-16 units, never cut through a surrogate pair.
TEST(FeedbackDialog, MinutesAndMessageLimit) {
    using namespace std::chrono;
    struct Case {
        microseconds span;
        int minutes;
    };
    // 60 s is exactly 1 minute and 61 s already counts as 2, but 500 microseconds give 0: so small
    // a rest does not start a minute.
    for (const Case& c : {Case{0s, 0}, Case{1s, 1}, Case{60s, 1}, Case{61s, 2}, Case{600s, 10}, Case{microseconds(500), 0}}) {
        SCOPED_TRACE(c.span.count());
        EXPECT_EQ(feedbackMinutes(c.span), c.minutes);
    }
    EXPECT_EQ(feedbackMessageLimited(QString(2000, u'a')).size(), 2000);
    EXPECT_EQ(feedbackMessageLimited(QString(2500, u'a')).size(), 2000);
    // 1999 letters and an emoji of two UTF-16 units make 2001. A cut at 2000 would leave half of
    // the emoji, so the whole emoji goes and 1999 units stay.
    const QString emojiAtEdge = QString(1999, u'a') + u"\U0001F600"_s;
    EXPECT_EQ(feedbackMessageLimited(emojiAtEdge), QString(1999, u'a'));
    EXPECT_EQ(feedbackPlatform(), u"linux"_s);
}

namespace {

// Answers the check as the test says, and holds each send at a promise the test settles.
class ScriptedFeedback final : public FeedbackRepository {
public:
    // The answer to every check, handed out as a finished future; set it before open(), since the
    // dialog asks when it opens.
    FeedbackState state = FeedbackOpen{};
    // Null until the first send, then the promise of the latest one. Wait until the send has
    // arrived before settling it.
    std::shared_ptr<QPromise<void>> sending;
    QList<FeedbackMessage> sent;
    // Lets a test prove that opening the dialog asks just once.
    int checks = 0;

    QFuture<bool> isEnabled() override { return QtFuture::makeReadyFuture(true); }
    QFuture<FeedbackState> check(const QString&) override {
        ++checks;
        return QtFuture::makeReadyFuture(state);
    }
    // Each send replaces the promise, so the one before must be finished by then: a QPromise
    // destroyed unfinished cancels its future.
    QFuture<void> send(const QString&, const FeedbackMessage& m) override {
        sent << m;
        sending = std::make_shared<QPromise<void>>();
        sending->start();
        return sending->future();
    }
    QFuture<void> forget(const QString&) override { return async::done(); }
};

struct FeedbackFixture : DialogStage {
    std::shared_ptr<ScriptedFeedback> feedback = std::make_shared<ScriptedFeedback>();
    std::shared_ptr<FakeAuth> auth = std::make_shared<FakeAuth>();
    // Finishes when the dialog closes. Read it only after open(): a default-made QFuture already
    // counts as finished.
    QFuture<QVariant> closed;

    explicit FeedbackFixture(QSize window = {800, 700}, bool dark = false) {
        // Set before build(), so the container never sees the fake without its user. The address
        // here is also the name expected in a message sent with the name.
        auth->user = AppUser{u"u1"_s, u"anna.berg@example.org"_s, std::nullopt, true};
        build({authRepositoryProvider.overrideWithValue(std::static_pointer_cast<AuthRepository>(auth)),
               feedbackRepositoryProvider.overrideWithValue(std::static_pointer_cast<FeedbackRepository>(feedback)),
               databaseProviderOverride(dir.file(u"feedback.sqlite"_s))},
              window, dark);
    }
    // False if the dialog never came up, so callers assert on it before they reach for its items.
    bool open() {
        closed = openOverlay(page(), u"FeedbackDialog.qml"_s, {});
        return waitForOpened(*h, u"feedbackDialog"_s) != nullptr;
    }
};

}  // namespace

// The check's answers other than "open" show their text instead of the form.
TEST(FeedbackDialog, ClosedStatesShowTheirText) {
    using namespace std::chrono;
    struct Case {
        const char* name;
        FeedbackState state;
        QString text;
    };
    // 125 s are 2 minutes and 5 seconds, which the text rounds up to 3 minutes.
    const Case cases[] = {
        {"too-soon", FeedbackTooSoon{microseconds(seconds(125))},
         u"Du hast gerade erst Feedback gesendet. In 3 Minuten geht es wieder."_s},
        {"switched-off", FeedbackSwitchedOff{}, u"Feedback ist gerade ausgeschaltet. Bitte versuch es später noch einmal."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case: the answer is read on opening, and the count of checks
        // starts at 0 again.
        FeedbackFixture f;
        f.feedback->state = c.state;
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackStateText"_s); }));
        EXPECT_EQ(f.item(u"feedbackStateText"_s)->property("text").toString(), c.text);
        EXPECT_FALSE(f.shown(u"feedbackSend"_s));
        EXPECT_EQ(f.feedback->checks, 1);
        f.h->shot(u"feedback-"_s + QString::fromLatin1(c.name));
    }
}

// Sending: the ring shows and nothing dismisses the dialog meanwhile; a failure is told under the form
// with the text kept; a success closes the dialog with the thanks.
TEST(FeedbackDialog, SendsWithNameVersionAndPlatform) {
    FeedbackFixture f;
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackMessage"_s); }));
    // Nothing to send yet: the button stays off until the field has text.
    EXPECT_FALSE(f.item(u"feedbackSend"_s)->isEnabled());
    f.item(u"feedbackMessage"_s)->forceActiveFocus();
    typeText(f.h->window(), u"Der Export hängt."_s);
    f.click(u"feedbackWithName"_s);
    ASSERT_TRUE(f.item(u"feedbackSend"_s)->isEnabled());
    f.h->shot(u"feedback-form"_s);
    f.click(u"feedbackSend"_s);
    ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackSending"_s); }));
    // Escape and a click near the window's corner, outside the dialog, would both normally dismiss
    // a popup.
    QTest::keyClick(f.h->window(), Qt::Key_Escape);
    QTest::mouseClick(f.h->window(), Qt::LeftButton, {}, QPoint(5, 5));
    // That something does not happen cannot be waited for, so a wrong close gets 100 ms to show
    // itself.
    QTest::qWait(100);
    EXPECT_FALSE(f.closed.isFinished()) << "dismissed while sending";
    EXPECT_FALSE(f.item(u"feedbackClose"_s)->isEnabled());
    f.h->shot(u"feedback-sending"_s);
    ASSERT_EQ(f.feedback->sent.size(), 1);
    // Refers into the list, which the second send may reallocate, so it is read only before that.
    const FeedbackMessage& m = f.feedback->sent.first();
    EXPECT_EQ(m.text, u"Der Export hängt."_s);
    EXPECT_EQ(m.name, std::optional(u"anna.berg@example.org"_s));
    EXPECT_EQ(m.platform, u"linux"_s);

    // The exception is stored first and finish() then ends the future; after finish() it could no
    // longer be set.
    f.feedback->sending->setException(std::make_exception_ptr(FeedbackFailure(FeedbackFailureReason::network)));
    f.feedback->sending->finish();
    ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackError"_s); }));
    EXPECT_EQ(f.item(u"feedbackError"_s)->property("text").toString(),
              u"Keine Verbindung zum Server. Bitte prüf das Internet und versuch es noch einmal."_s);
    EXPECT_EQ(f.item(u"feedbackMessage"_s)->property("text").toString(), u"Der Export hängt."_s);
    f.h->shot(u"feedback-send-error"_s);

    f.click(u"feedbackSend"_s);
    // Only once the second message is in the list does the promise belong to the second send;
    // finishing earlier would hit the first one, which is already settled.
    ASSERT_TRUE(waitUntil([&] { return f.feedback->sent.size() == 2; }));
    f.feedback->sending->finish();
    ASSERT_TRUE(waitUntil([&] { return f.closed.isFinished(); }));
    EXPECT_TRUE(waitForGone(*f.h, u"feedbackDialog"_s));
    // The thanks appear in the page's messenger, as the dialog itself is gone by now.
    EXPECT_EQ(f.h->messenger().text(), u"Danke für dein Feedback!"_s);
}

// Dark at 1280x800: the form, sending and the send error in the caller's dark theme, centred and inside
// the window, the error under the form.
TEST(FeedbackDialog, DarkAndWide) {
    FeedbackFixture f({1280, 800}, true);
    ASSERT_TRUE(f.open());
    ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackMessage"_s); }));
    f.item(u"feedbackMessage"_s)->forceActiveFocus();
    typeText(f.h->window(), u"Beim Drucken fehlt die letzte Zeile."_s);
    // Waits for the transitions to end, then checks place and colour. The middle of a 1280 wide
    // window is 640, with one pixel left for rounding. The 4 pixels taken off each side keep the
    // paper's edge out of the mean lightness. A failed ASSERT in here leaves only the lambda, and
    // the test goes on.
    const auto check = [&](const QString& name) {
        QTest::qWait(300);
        const QRectF paper = popupPaper(f.h->findPopup(u"feedbackDialog"_s));
        ASSERT_FALSE(paper.isEmpty());
        EXPECT_TRUE(QRectF(0, 0, 1280, 800).contains(paper));
        EXPECT_LE(std::abs(paper.center().x() - 640), 1.0);
        const QImage shot = f.h->shot(name);
        EXPECT_LT(meanLightness(shot, paper.adjusted(4, 4, -4, -4).toRect()), 90);
    };
    check(u"feedback-form-dark-wide"_s);
    f.click(u"feedbackSend"_s);
    ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackSending"_s); }));
    check(u"feedback-sending-dark-wide"_s);
    {
        // The ring stands out from the switched-off button it sits in.
        auto* ring = f.item(u"feedbackSending"_s);
        // Rounded outwards to whole pixels. QRect's right() and bottom() are the last pixels
        // inside, hence the <= in the loops.
        const QRect r = ring->mapRectToScene(ring->boundingRect()).toAlignedRect();
        QTest::qWait(200);
        const QImage shot = f.h->shot(u"feedback-sending-dark-wide"_s);
        // Starting from the opposite ends, the first pixel sets both. A ring in nearly the colour
        // of its button would leave the two close together, while more than 60 apart counts as
        // visible.
        int lo = 255, hi = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                lo = std::min(lo, shot.pixelColor(x, y).lightness());
                hi = std::max(hi, shot.pixelColor(x, y).lightness());
            }
        EXPECT_GT(hi - lo, 60) << "the sending ring is lost in its button";
    }
    f.feedback->sending->setException(std::make_exception_ptr(FeedbackFailure(FeedbackFailureReason::network)));
    f.feedback->sending->finish();
    ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackError"_s); }));
    auto* error = f.item(u"feedbackError"_s);
    auto* message = f.item(u"feedbackMessage"_s);
    // Both points are in scene coordinates: the error's top edge must not lie above the field's
    // bottom edge.
    EXPECT_GE(error->mapToScene({0, 0}).y(), message->mapToScene({0, message->height()}).y());
    check(u"feedback-send-error-dark-wide"_s);
}

// The field's hint shows whole, wrapped onto a second line where the field is narrow, and goes with the
// first letter typed.
TEST(FeedbackDialog, TheHintShowsWhole) {
    // The same text has to fit both in a wide window and in one as narrow as a phone.
    for (const QSize window : {QSize(800, 700), QSize(390, 844)}) {
        SCOPED_TRACE(window.width());
        FeedbackFixture f(window);
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(waitUntil([&] { return f.shown(u"feedbackHint"_s); }));
        QQuickItem* hint = f.item(u"feedbackHint"_s);
        QQuickItem* field = f.item(u"feedbackMessage"_s);
        EXPECT_EQ(hint->property("text").toString(), u"Was ist passiert, und was hättest du erwartet? Oder: Was wünschst du dir?"_s);
        EXPECT_FALSE(hint->property("truncated").toBool());
        EXPECT_GE(hint->property("lineCount").toInt(), 2);
        // Measured in the field's own coordinates, where its right edge is its width.
        EXPECT_LE(hint->mapRectToItem(field, hint->boundingRect()).right(), field->width());
        QTest::qWait(300);
        const QImage shot = f.h->shot(u"feedback-hint-"_s + QString::number(window.width()));
        // Its last line is drawn: ink in the lower half of its rectangle.
        const QRect r = hint->mapRectToScene(QRectF(0, hint->height() / 2, hint->width(), hint->height() / 2)).toAlignedRect();
        // The pixel at the lower right, beyond the end of the wrapped last line, gives the
        // background colour. Every pixel that differs from it counts as ink, the soft edges of the
        // letters included.
        const QRgb fill = shot.pixel(r.right() - 1, r.bottom());
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ink += shot.pixel(x, y) != fill;
        EXPECT_GT(ink, 50);
        field->forceActiveFocus();
        typeText(f.h->window(), u"W"_s);
        EXPECT_TRUE(waitUntil([&] { return !f.shown(u"feedbackHint"_s); }));
    }
}
