/*
 * Checks that a confirmation answers true for a click on its verb and false for the other ways of
 * closing it tried here, and that an overlay which cannot be made still gives its caller an
 * answer. Both tests use one bare page whose only item serves as the place to open from. The
 * answers come as futures, and each dialog has to be gone before the next one opens, because they
 * share an object name.
 */
#include "qml_harness.h"

#include "ui/core/components/dialogs.h"
#include "ui/core/components/overlay_launcher.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

const QByteArray kConfirmationPage = R"(
import QtQuick
import Mirvo

Window {
    width: 800
    height: 600
    visible: true
    Item { objectName: "page"; anchors.fill: parent }
}
)";

}  // namespace

TEST(ConfirmationDialog, OnlyTheVerbConfirms) {
    QmlHarness h(kConfirmationPage);
    ASSERT_TRUE(h.ok());
    auto* page = h.find(QStringLiteral("page"));
    enum class Close { verb, cancel, outside, escape };
    // Opens a fresh dialog for each way of closing, since a future is answered once.
    for (Close how : {Close::verb, Close::cancel, Close::outside, Close::escape}) {
        QFuture<bool> answer = showConfirmation(page, QStringLiteral("Eintrag ersetzen?"),
                                                QStringLiteral("In der 3. Stunde steht schon Mathematik."), QStringLiteral("Ersetzen"));
        ASSERT_TRUE(waitForOpened(h, QStringLiteral("confirmationDialog")));
        auto* confirm = waitFor(h, QStringLiteral("confirmationConfirm"));
        ASSERT_TRUE(confirm);
        // The button carries the verb passed in by the caller, not a general "OK".
        EXPECT_EQ(confirm->property("text").toString(), QStringLiteral("Ersetzen"));
        auto* cancel = h.find(QStringLiteral("confirmationCancel"));
        switch (how) {
        case Close::verb:
            // The point (10, 10) counts from the button's own corner and is mapped to the window,
            // unlike the fixed window point used for the click outside.
            QTest::mouseClick(h.window(), Qt::LeftButton, {}, confirm->mapToScene({10, 10}).toPoint());
            break;
        case Close::cancel:
            QTest::mouseClick(h.window(), Qt::LeftButton, {}, cancel->mapToScene({10, 10}).toPoint());
            break;
        case Close::outside:
            QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(5, 5));
            break;
        case Close::escape:
            QTest::keyClick(h.window(), Qt::Key_Escape);
            break;
        }
        ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        // On failure the number tells the way of closing: 0 verb, 1 cancel, 2 outside, 3 escape.
        EXPECT_EQ(answer.result(), how == Close::verb) << int(how);
        ASSERT_TRUE(waitForGone(h, QStringLiteral("confirmationDialog")));
    }
}

// An overlay that cannot be made answers null at once, whatever it was asked for, and the next one opens.
TEST(OverlayLauncher, AnOverlayThatCannotBeMadeAnswersNull) {
    QmlHarness h(kConfirmationPage);
    ASSERT_TRUE(h.ok());
    auto* page = h.find(QStringLiteral("page"));
    // Starts as a valid value, so a callback that is not run is noticed when isValid() is checked
    // below.
    QVariant delivered = QStringLiteral("nothing yet");
    QFuture<QVariant> missing = openOverlay(page, QStringLiteral("NoSuchOverlay.qml"), {},
                                            [&](const QVariant& result) { delivered = result; });
    // There is no waiting here on purpose: the future must already be finished when openOverlay
    // returns. The ASSERT also keeps result() from blocking if it is not.
    ASSERT_TRUE(missing.isFinished());
    EXPECT_FALSE(missing.result().isValid());
    EXPECT_FALSE(delivered.isValid());
    // Shows that the failed attempt leaves no state behind that keeps a later overlay from
    // opening.
    QFuture<bool> answer = showConfirmation(page, QStringLiteral("Löschen?"), QStringLiteral("Text"), QStringLiteral("Löschen"));
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("confirmationDialog")));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_FALSE(answer.result());
    ASSERT_TRUE(waitForGone(h, QStringLiteral("confirmationDialog")));
}
