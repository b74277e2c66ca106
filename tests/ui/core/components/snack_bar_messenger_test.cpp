/*
 * Drives SnackBarController without any QML: bars go in through show and replaceCurrent, and the
 * tests read back which one is current. One bar shows at a time while others wait in a queue; it
 * leaves by hideCurrent, by its action or, unless persistent, when its duration is over.
 */
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(SnackBarMessenger, ReplaceHidesTheCurrentBarAndShowsTheNewOneAheadOfTheQueue) {
    SnackBarController messenger;
    int undone = 0;
    messenger.show({QStringLiteral("Eintrag entfernt"), QStringLiteral("Rückgängig"), [&] { ++undone; }, 5000});
    messenger.show({QStringLiteral("wartet"), {}, {}, 4000});
    // Shown while one bar is up and another waits: it takes the first one's place, and "wartet"
    // stays next in line.
    messenger.replaceCurrent({QStringLiteral("Stunde nachgerückt"), QStringLiteral("Rückgängig"), {}, 6000});
    EXPECT_EQ(messenger.text(), QStringLiteral("Stunde nachgerückt"));
    EXPECT_EQ(messenger.durationMs(), 6000);
    messenger.hideCurrent();
    EXPECT_EQ(messenger.text(), QStringLiteral("wartet"));  // the queue is kept, the replaced bar is gone
    messenger.hideCurrent();
    EXPECT_FALSE(messenger.showing());
    EXPECT_EQ(undone, 0);  // replacing is not using
    // With nothing shown, replacing just shows.
    messenger.replaceCurrent({QStringLiteral("allein"), {}, {}, 4000});
    EXPECT_EQ(messenger.text(), QStringLiteral("allein"));
}

TEST(SnackBarMessenger, PersistentBarOutlivesItsDurationAndGoesOnHideCurrent) {
    SnackBarController messenger;
    messenger.show({QStringLiteral("Erinnerung entfernt"), QStringLiteral("Rückgängig"), {}, 30, true});
    messenger.show({QStringLiteral("danach"), {}, {}, 30});
    EXPECT_TRUE(messenger.persistent());
    // Four times the bar's 30 ms, so a timer that ignored the persistent flag would have moved on
    // to "danach" by now.
    QTest::qWait(120);
    EXPECT_EQ(messenger.text(), QStringLiteral("Erinnerung entfernt"));
    EXPECT_EQ(messenger.durationMs(), 30);
    messenger.hideCurrent();
    EXPECT_EQ(messenger.text(), QStringLiteral("danach"));
    EXPECT_FALSE(messenger.persistent());
    // A plain bar still closes after its duration.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !messenger.showing(); }, 10000));
}

TEST(SnackBarMessenger, ActionRunsOnceAndClosesTheBar) {
    SnackBarController messenger;
    int undone = 0;
    // Persistent, so the bar can't have closed by running out of time: the action closed it. The
    // second trigger finds no bar and must not count again.
    messenger.show({QStringLiteral("Sticker entfernt"), QStringLiteral("Rückgängig"), [&] { ++undone; }, 2500, true});
    messenger.triggerAction();
    messenger.triggerAction();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(messenger.showing());
}
