#include "sync_shell.h"

#include "ui/core/theme/theme_data.h"
#include "ui/features/account/view_models/profile_avatar_model.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Words split at blanks, dots, underscores and hyphens; the part after "@" does not count; a letter with
// its combining accent or an emoji with its skin tone is one character.
TEST(ProfileAvatar, InitialsOfNames) {
    struct Case {
        QString text;
        QString initials;
    };
    const Case cases[] = {
        {u"Frau K."_s, u"FK"_s},
        {u"Max-Peter Müller-Lüdenscheidt"_s, u"ML"_s},
        {u""_s, u"?"_s},
        {u"._- "_s, u"?"_s},
        {u"anna.berg@example.org"_s, u"AB"_s},
        {u"anna"_s, u"A"_s},
        {u"\U0001F44D\U0001F3FD Anna"_s, u"\U0001F44D\U0001F3FDA"_s},
        {u"e\u0301mile zola"_s, u"E\u0301Z"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(initialsOf(c.text), c.initials);
    }
}

// A synced picture counts only as strict Base64: plain fromBase64 would skip stray characters.
TEST(ProfileAvatar, StrictBase64) {
    EXPECT_EQ(strictBase64(u"aGFsbG8="_s), QByteArray("hallo"));
    EXPECT_EQ(strictBase64(u""_s), QByteArray());
    for (const QString& bad : {u"aGFs bG8="_s, u"aGFsbG8"_s, u"aGFsbG8=!"_s, u"aGFsbG8=\u00e4"_s, u"a"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(strictBase64(bad).has_value());
    }
}

// The empty week's guide (the page's own list): a long pull starts one run and spins until it ends; a
// short pull, or any pull while signed out, starts nothing.
TEST(SyncRefresh, PullOnTheEmptyWeekStartsOneRun) {
    SyncShell shell(confirmedUser());
    ASSERT_TRUE(shell.app->ok());
    shell.settle();
    auto* guide = shell.app->find(u"emptyWeek"_s);
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return AppHarness::shown(guide); }));
    // The guide's own pull area: the week page has another one around its grid.
    QQuickItem* area = guide->parentItem();
    while (area && area->objectName() != u"syncRefresh"_s) area = area->parentItem();
    ASSERT_NE(area, nullptr);

    shell.store->calls.clear();
    shell.pull(guide, 30);
    shell.settle();
    EXPECT_FALSE(shell.store->calls.contains(u"read klassen"_s)) << "a short pull starts nothing";

    // The run waits at the gate: the indicator spins until it has ended.
    shell.store->gate = std::make_shared<QPromise<void>>();
    shell.store->gate->start();
    shell.pull(guide, 300);
    shell.timers->runMicrotasks();
    ASSERT_TRUE(processEventsUntil([&] { return shell.phase() == SyncPhase::syncing; }));
    EXPECT_TRUE(area->property("refreshing").toBool());
    EXPECT_TRUE(AppHarness::shown(area->findChild<QQuickItem*>(u"syncRefreshSpinner"_s)));
    shell.app->shot(u"sync-refresh-spinning"_s);
    std::exchange(shell.store->gate, nullptr)->finish();
    shell.settle();
    EXPECT_TRUE(processEventsUntil([&] { return !area->property("refreshing").toBool(); }));
    EXPECT_EQ(shell.store->calls.count(u"read klassen"_s), 1);
    EXPECT_EQ(shell.phase(), SyncPhase::idle);
}

// Signed out, or without the backend: nothing would sync, so a pull neither shows the indicator (read from
// the window while the pull is held) nor starts anything.
TEST(SyncRefresh, PullWhileSignedOutDoesNothing) {
    for (const bool available : {true, false}) {
        SCOPED_TRACE(available ? "signed out" : "backend unavailable");
        SyncShell shell({1200, 800}, {1920, 1080}, available, std::nullopt);
        ASSERT_TRUE(shell.app->ok());
        shell.settle();
        QQuickItem* guide = nullptr;
        ASSERT_TRUE(processEventsUntil([&] { return (guide = shell.app->find(u"emptyWeek"_s)) && AppHarness::shown(guide); }));
        QQuickItem* area = guide->parentItem();
        while (area && area->objectName() != u"syncRefresh"_s) area = area->parentItem();
        ASSERT_NE(area, nullptr);
        auto* indicator = area->findChild<QQuickItem*>(u"syncRefreshIndicator"_s);
        ASSERT_NE(indicator, nullptr);

        // Pulled far down and held there.
        QQuickWindow* window = shell.app->window();
        const QPoint from = guide->mapToScene(QPointF(guide->width() / 2, 60)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 12; ++i) {
            QTest::mouseMove(window, from + QPoint(0, 300 * i / 12));
            QTest::qWait(16);
        }
        QTest::qWait(150);
        const QImage held = shell.app->shot(available ? u"sync-refresh-signed-out"_s : u"sync-refresh-unavailable"_s);
        EXPECT_EQ(area->property("pull").toReal(), 0);
        EXPECT_FALSE(AppHarness::shown(indicator));
        // Where the indicator comes down over its first 100 pixels: not one pixel of its arrow, which turns
        // to the primary colour once pulled far enough.
        const QColor primary = AppTheme::light().colors.primary;  // the shell shows the light theme
        const double ratio = held.devicePixelRatio();
        const QPointF top = area->mapToScene(QPointF(area->width() / 2, 0));
        int arrow = 0;
        for (int y = int(top.y() * ratio); y < int((top.y() + 100) * ratio) && y < held.height(); ++y)
            for (int x = int((top.x() - 24) * ratio); x < int((top.x() + 24) * ratio); ++x) {
                const QColor c = held.pixelColor(x, y);
                if (std::abs(c.red() - primary.red()) + std::abs(c.green() - primary.green()) +
                        std::abs(c.blue() - primary.blue()) < 60)
                    ++arrow;
            }
        EXPECT_EQ(arrow, 0) << "the arrow shows while nothing would sync";
        QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(0, 300));
        shell.settle();
        EXPECT_TRUE(shell.store->calls.isEmpty());
        EXPECT_FALSE(area->property("refreshing").toBool());
    }
}
