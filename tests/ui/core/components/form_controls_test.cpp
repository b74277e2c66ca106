#include "qml_harness.h"

#include "ui/core/components/dialogs.h"
#include "ui/core/theme/theme_data.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kForm = R"(
import QtQuick
import QtQuick.Controls.Material
import Mirvo

Window {
    width: 600
    height: 500
    visible: true
    Item {
        id: page
        objectName: "page"
        anchors.fill: parent
        property var chosen: []
        Column {
            x: 20
            y: 20
            width: 400
            spacing: 12
            Label { objectName: "caption"; text: "Eine Beschriftung" }
            OutlinedTextField { objectName: "name"; width: parent.width; label: "Name"; maxCount: 5; limitTyping: true }
            SegmentedButton {
                objectName: "segments"
                width: parent.width
                segments: [{ value: "a", label: "Eins", icon: "" }, { value: "b", label: "Zwei", icon: "" }]
                selected: "a"
                onChosen: value => page.chosen = page.chosen.concat([value])
            }
        }
        TapOutsideClearsFocus { scope: page }
    }
}
)";

QPoint centre(QQuickItem* it) { return it->mapToScene(QPointF(it->width() / 2, it->height() / 2)).toPoint(); }

}  // namespace

// The outlined field counts UTF-16 code units, refuses typing past its maximum but keeps a longer text
// that was set, and a press on something that takes no focus takes the focus from it.
TEST(FormControls, TheFieldCountsAndATapOutsideEndsTheEditing) {
    QmlHarness h(kForm);
    ASSERT_TRUE(h.ok());
    auto* input = waitFor(h, u"nameInput"_s);
    ASSERT_TRUE(input);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre(input));
    ASSERT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }));
    typeText(h.window(), u"Anna"_s);
    QTest::sendKeyEvent(QTest::Click, h.window(), Qt::Key_unknown, u"😀"_s, Qt::NoModifier);
    EXPECT_EQ(input->property("text").toString(), u"Anna"_s);  // the emoji takes two units: one too many
    typeText(h.window(), u"X"_s);
    EXPECT_EQ(input->property("text").toString(), u"AnnaX"_s);
    EXPECT_EQ(h.find(u"nameCounter"_s)->property("text").toString(), u"5 / 5"_s);
    typeText(h.window(), u"Y"_s);
    EXPECT_EQ(input->property("text").toString(), u"AnnaX"_s);

    // A longer text from elsewhere stays whole, shown as too long.
    h.find(u"name"_s)->setProperty("text", u"Anna-Lena"_s);
    EXPECT_EQ(input->property("text").toString(), u"Anna-Lena"_s);
    EXPECT_EQ(h.find(u"nameCounter"_s)->property("text").toString(), u"9 / 5"_s);
    EXPECT_TRUE(h.find(u"name"_s)->property("hasError").toBool());

    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre(h.find(u"caption"_s)));
    ASSERT_TRUE(waitUntil([&] { return !input->hasActiveFocus(); }));
}

// A segmented button reports a tap on another segment only: the selected one stays selected.
TEST(FormControls, TheSegmentedButtonHasNoEmptySelection) {
    QmlHarness h(kForm);
    ASSERT_TRUE(h.ok());
    auto* a = waitFor(h, u"segments_a"_s);
    auto* b = waitFor(h, u"segments_b"_s);
    ASSERT_TRUE(a && b);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre(a));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre(b));
    EXPECT_EQ(h.find(u"page"_s)->property("chosen").toStringList(), QStringList{u"b"_s});
}

// The destructive confirmation fills its verb in the error colour, and no key confirms it: only a click
// on the verb does.
TEST(FormControls, TheDestructiveConfirmationHasNoDefaultButton) {
    QmlHarness h(kForm);
    ASSERT_TRUE(h.ok());
    QFuture<bool> answer = showDestructiveConfirmation(h.find(u"page"_s), u"Alles löschen?"_s, u"Wirklich?"_s, u"Endgültig löschen"_s);
    ASSERT_TRUE(waitForOpened(h, u"confirmationDialog"_s));
    auto* verb = waitFor(h, u"confirmationConfirm"_s);
    ASSERT_TRUE(verb);
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_J, Qt::Key_Y})
        QTest::keyClick(h.window(), k);
    QTest::qWait(300);
    EXPECT_FALSE(answer.isFinished());
    const QImage shot = h.shot(u"destructive-confirmation"_s);
    const QPoint inside = verb->mapToScene(QPointF(4, verb->height() / 2)).toPoint();
    const QColor fill = shot.pixelColor(inside * shot.devicePixelRatio());
    const QColor error = AppTheme::light().colors.error;
    EXPECT_LT(std::abs(fill.red() - error.red()) + std::abs(fill.green() - error.green()) + std::abs(fill.blue() - error.blue()), 30)
        << fill.name().toStdString();
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, centre(verb));
    ASSERT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_TRUE(answer.result());
}
