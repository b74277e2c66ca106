/*
 * Checks the conversions behind the colour pickers, then both picker dialogs in a real window.
 * Colours travel as 32-bit ARGB numbers; the pure tests pin how these turn into code text and HSV
 * and back, and how a position on the hue bar or shade field becomes a value. The dialog tests
 * click and type, compare the dialog's properties with the code field, and read the choice from
 * the returned future. An empty result means cancelled, which is not the same as choosing no
 * colour.
 */
#include "qml_harness.h"

#include "domain/subject_palette.h"
#include "ui/core/components/color_picker.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace colorPicker;

TEST(ColorCode, HexOfAndParseHex) {
    EXPECT_EQ(hexOf(0xFF4F7FD4), QStringLiteral("#4F7FD4"));
    EXPECT_EQ(hexOf(0x00000A0B), QStringLiteral("#000A0B"));  // zero-padded, alpha dropped
    struct Case {
        QString text;
        std::optional<quint32> argb;
    };
    // Three digits are doubled one by one, so f, c, 0 become FF, CC, 00, and the result is opaque.
    // Blanks at the ends and a missing # are accepted, a blank inside is not. "0x1234" and
    // "+12345" are six characters long and Qt's own base-16 number conversion takes them, so
    // checking the length and converting would not be enough.
    const Case cases[] = {
        {QStringLiteral("#fc0"), 0xFFFFCC00},
        {QStringLiteral("#FFCC00"), 0xFFFFCC00},
        {QStringLiteral(" 4F7FD4"), 0xFF4F7FD4},
        {QStringLiteral("4f7fd4 "), 0xFF4F7FD4},
        {QStringLiteral("#12"), std::nullopt},
        {QStringLiteral("0x1234"), std::nullopt},
        {QStringLiteral("0x12"), std::nullopt},
        {QStringLiteral("#-12345"), std::nullopt},
        {QStringLiteral("+12345"), std::nullopt},
        {QStringLiteral("#12 345"), std::nullopt},
        {QStringLiteral("##123456"), std::nullopt},
        {QStringLiteral("#12345g"), std::nullopt},
        {QStringLiteral("#1234567"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseHex(c.text), c.argb) << c.text.toStdString();
}

// This check is looser than parseHex because it judges a text that is still being typed: the empty
// text passes here although parseHex refuses it.
TEST(ColorCode, FieldAcceptsOnlyCodeCharacters) {
    EXPECT_TRUE(acceptableCode(QStringLiteral("#4F7FD4")));
    EXPECT_TRUE(acceptableCode(QStringLiteral("abc")));
    EXPECT_TRUE(acceptableCode(QString()));
    EXPECT_FALSE(acceptableCode(QStringLiteral("#4F7FD4A")));  // 8 characters
    EXPECT_FALSE(acceptableCode(QStringLiteral("#4F 7F")));
    EXPECT_FALSE(acceptableCode(QStringLiteral("x12")));
    // QChar::isDigit() is true for these, so the check has to compare with the ASCII characters.
    EXPECT_FALSE(acceptableCode(QStringLiteral("１２３")));  // full-width digits are no hex digits
}

TEST(ColorCode, HsvRoundTripsGreyHueAndTheBarsEnd) {
    // A grey has equal channels and therefore no hue; 0 is the agreed answer, where the usual
    // formula would divide by zero.
    EXPECT_EQ(hsvOf(0xFF808080).hue, 0);
    EXPECT_EQ(hsvOf(0xFF000000), (Hsv{0, 0, 0}));
    EXPECT_NEAR(hsvOf(0xFFFF0000).hue, 0, 1e-9);
    EXPECT_NEAR(hsvOf(0xFF00FF00).hue, 120, 1e-9);
    EXPECT_NEAR(hsvOf(0xFFFF00FF).hue, 300, 1e-9);
    // The round trip must return the exact number. Cutting off fractions instead of rounding them
    // could lower a channel by one, for example 7F to 7E.
    for (quint32 argb : {0xFF4F7FD4u, 0xFFFFCC00u, 0xFF123456u, 0xFFFFFFFFu, 0xFF010203u})
        EXPECT_EQ(argbOf(hsvOf(argb)), argb) << std::hex << argb;
    // The bar ends at 359.9 because 360 would be the same red as 0. Positions beyond either end
    // are clamped, so 400 on a bar 300 wide still gives 359.9 and −5 gives 0.
    EXPECT_DOUBLE_EQ(hueAt(300, 300), 359.9);
    EXPECT_DOUBLE_EQ(hueAt(400, 300), 359.9);
    EXPECT_DOUBLE_EQ(hueAt(-5, 300), 0);
    // The arguments are x, y, width and hue. x 150 of 300 gives saturation 0.5 and y 85 gives
    // value 0.5. In the next line x −10 is clamped to saturation 0 and y 400, below the field, to
    // value 0, while the hue passes through unchanged.
    EXPECT_EQ(shadeAt(150, 85, 300, 200), (Hsv{200, 0.5, 0.5}));
    EXPECT_EQ(shadeAt(-10, 400, 300, 10), (Hsv{10, 0, 0}));
    EXPECT_EQ(argbOf({359.9, 1, 1}) & 0xFF000000u, 0xFF000000u);
    EXPECT_FALSE(ColorChoice::none.hasColor());
    EXPECT_EQ(ColorChoice::none, ColorChoice{});
}

namespace {

const QByteArray kColorPickerPage = R"(
import QtQuick
import Mirvo

Window {
    width: 900
    height: 700
    visible: true
    Item {
        objectName: "here"
        anchors.fill: parent
    }
}
)";

// Takes the point in the item's own coordinates, since the hue bar has to be hit at its end and
// not in its middle.
void click(QmlHarness& h, QQuickItem* item, QPointF local) {
    ASSERT_TRUE(item);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene(local).toPoint());
}

QPointF middle(QQuickItem* item) { return {item->width() / 2, item->height() / 2}; }

}  // namespace

TEST(FreeColorDialog, FieldBarAndCodeStayInStep) {
    QmlHarness h(kColorPickerPage);
    ASSERT_TRUE(h.ok());
    auto result = showFreeColorPicker(h.find(QStringLiteral("here")), std::nullopt);
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("freeColorDialog")));
    auto* hex = waitFor(h, QStringLiteral("free-colour-hex"));
    ASSERT_TRUE(hex);
    // Without a starting colour the dialog begins with this one.
    EXPECT_EQ(hex->property("text").toString(), QStringLiteral("#4F7FD4"));
    auto* dialog = h.findPopup(QStringLiteral("freeColorDialog"));
    ASSERT_TRUE(dialog);

    // Typed codes: one that parses moves the colour and the text stays; one that does not changes nothing.
    hex->forceActiveFocus();
    // Selects the old code so that typing replaces it; the field already holds seven characters
    // and would refuse more.
    QTest::keyClick(h.window(), Qt::Key_A, Qt::ControlModifier);
    typeText(h.window(), QStringLiteral("#fc0"));
    EXPECT_EQ(hex->property("text").toString(), QStringLiteral("#fc0"));
    EXPECT_EQ(dialog->property("current").value<QColor>().rgba(), 0xFFFFCC00u);
    QTest::keyClick(h.window(), Qt::Key_Backspace);
    // Two digits are no colour, so the field shows the unfinished text while the dialog keeps the
    // last colour that parsed.
    EXPECT_EQ(hex->property("text").toString(), QStringLiteral("#fc"));
    EXPECT_EQ(dialog->property("current").value<QColor>().rgba(), 0xFFFFCC00u);
    typeText(h.window(), QStringLiteral("x yz-"));  // refused by the field
    EXPECT_EQ(hex->property("text").toString(), QStringLiteral("#fc"));

    // The hue bar's right end: 359.9, and the code follows the bar.
    auto* bar = h.find(QStringLiteral("free-colour-hue"));
    click(h, bar, {bar->width() - 0.5, 11});
    // The expected hue is the clicked share of the bar's width times 359.9. The tolerance is there
    // because click() rounds to whole pixels.
    EXPECT_NEAR(dialog->property("hue").toDouble(), 359.9 * (bar->width() - 0.5) / bar->width(), 0.5);
    const QString afterBar = hex->property("text").toString();
    EXPECT_EQ(afterBar, ColorPickers().hexOf(dialog->property("current").value<QColor>()));
    // The shade field: the middle is saturation and value 0.5.
    auto* field = h.find(QStringLiteral("free-colour-field"));
    click(h, field, middle(field));
    EXPECT_NEAR(dialog->property("saturation").toDouble(), 0.5, 0.01);
    EXPECT_NEAR(dialog->property("value").toDouble(), 0.5, 0.01);
    // The code must have moved on from the one the bar left, or the field click changed the colour
    // without updating the text.
    EXPECT_NE(hex->property("text").toString(), afterBar);

    click(h, h.find(QStringLiteral("freeColourApply")), middle(h.find(QStringLiteral("freeColourApply"))));
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    ASSERT_TRUE(result.result().has_value());
    EXPECT_EQ(*result.result() >> 24, 0xFFu);  // opaque
}

TEST(ColorPickerDialog, PickNoColourAndCancel) {
    QmlHarness h(kColorPickerPage);
    ASSERT_TRUE(h.ok());
    auto* here = h.find(QStringLiteral("here"));

    auto picked = showColorPicker(here, std::nullopt);
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("colorPickerDialog")));
    auto* swatch = waitFor(h, QStringLiteral("swatch3"));
    ASSERT_TRUE(swatch);
    click(h, swatch, middle(swatch));
    // The return value is not needed, as the next line tests isFinished() again. That test has to
    // come before result(), which blocks on a future that is not finished.
    waitUntil([&] { return picked.isFinished(); });
    ASSERT_TRUE(picked.isFinished() && picked.result().has_value());
    EXPECT_EQ(picked.result()->argb, SubjectColor(SubjectColor::gruen).argb());
    ASSERT_TRUE(waitForGone(h, QStringLiteral("colorPickerDialog")));

    auto none = showColorPicker(here, 0xFF123456);
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("colorPickerDialog")));
    auto* noneButton = waitFor(h, QStringLiteral("colorPickerNone"));
    click(h, noneButton, middle(noneButton));
    waitUntil([&] { return none.isFinished(); });
    ASSERT_TRUE(none.isFinished() && none.result().has_value());
    // The future holds a value here, and that value says "no colour"; in the cancelled case below
    // it holds no value.
    EXPECT_EQ(*none.result(), ColorChoice::none);
    ASSERT_TRUE(waitForGone(h, QStringLiteral("colorPickerDialog")));

    auto cancelled = showColorPicker(here, 0xFF123456);
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("colorPickerDialog")));
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(5, 5));  // beside the dialog
    waitUntil([&] { return cancelled.isFinished(); });
    ASSERT_TRUE(cancelled.isFinished());
    EXPECT_FALSE(cancelled.result().has_value());
}
