/*
 * Checks the break bar's texts and colours as plain function results, then drives the break duty
 * dialog in a real window. The dialog test opens it with showBreakDutyDialog, clicks and types
 * like a user, and reads the answer from the returned future. Two layers of optional are kept
 * apart throughout: an empty outer one means the dialog was cancelled, while a BreakDutyChoice
 * that holds nullopt means there is to be no duty. An empty string inside the choice is a third
 * case, a duty whose place is not given.
 */
#include "qml_harness.h"

#include <QCoreApplication>

#include "ui/core/components/break_bar.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(BreakBar, LabelsAndCompactTooltips) {
    using breakBar::Place;
    struct Case {
        Place place;
        QString label, tooltip, editableTooltip;
    };
    // nullopt is a plain break, an empty string a duty without a place, and any other text is
    // added after a middle dot. The label puts only its first word in capitals and leaves the
    // place alone; the editable tooltip is the plain one with a dash and the hint behind it.
    const Case cases[] = {
        {std::nullopt, QStringLiteral("PAUSE"), QStringLiteral("Pause"),
         QStringLiteral("Pause – Pausenaufsicht eintragen oder ändern")},
        {QString(), QStringLiteral("AUFSICHT"), QStringLiteral("Aufsicht"),
         QStringLiteral("Aufsicht – Pausenaufsicht eintragen oder ändern")},
        {QStringLiteral("Pausenhof"), QStringLiteral("AUFSICHT · Pausenhof"), QStringLiteral("Aufsicht · Pausenhof"),
         QStringLiteral("Aufsicht · Pausenhof – Pausenaufsicht eintragen oder ändern")},
        {QStringLiteral("kleiner Hof"), QStringLiteral("AUFSICHT · kleiner Hof"),  // the place as typed
         QStringLiteral("Aufsicht · kleiner Hof"), QStringLiteral("Aufsicht · kleiner Hof – Pausenaufsicht eintragen oder ändern")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(breakBar::label(c.place), c.label);
        EXPECT_EQ(breakBar::tickTooltip(c.place, false), c.tooltip);
        EXPECT_EQ(breakBar::tickTooltip(c.place, true), c.editableTooltip);
    }
    // The first argument is the weekday counted from Monday as 1, so 6 is Saturday; the second is
    // the lesson before the break.
    EXPECT_EQ(breakBar::dutyWhen(1, 3), QStringLiteral("Montag, Pause nach der 3. Stunde"));
    EXPECT_EQ(breakBar::dutyWhen(6, 2), QStringLiteral("Samstag, Pause nach der 2. Stunde"));
}

TEST(BreakBar, ColoursFollowTheBreakStyle) {
    // Runs over the whole theme list and takes the expected colours from each theme, so a theme is
    // held to the rule of its break style and not to fixed values.
    for (const PlannerTheme* planner : PlannerTheme::all()) {
        const ThemeData theme = AppTheme::forPlanner(*planner);
        const QColor plain = breakBar::ink(theme, false);
        const QColor duty = breakBar::ink(theme, true);
        switch (planner->breakStyle) {
        case BreakStyle::glow:
            EXPECT_EQ(plain, QColor::fromRgba(planner->breakInk));
            // In this style the ink does not tell a duty from a plain break.
            EXPECT_EQ(duty, plain);
            break;
        case BreakStyle::rule:
            EXPECT_EQ(plain, theme.planner.ink());
            EXPECT_EQ(duty, theme.colors.tertiary);
            break;
        case BreakStyle::band:
            EXPECT_EQ(plain, theme.colors.onSecondaryContainer);
            EXPECT_EQ(duty, theme.colors.onTertiaryContainer);
            // QColor stores alpha as an integer, so 0.5 does not come back exactly and needs a
            // tolerance.
            EXPECT_NEAR(breakBar::bandFill(theme, false).alphaF(), 0.5, 0.01);
            EXPECT_EQ(breakBar::stripFill(theme, true), theme.colors.tertiaryContainer);
            break;
        }
        // Stands outside the switch because the tick of a duty has the tertiary colour whatever
        // the style, glow included.
        EXPECT_EQ(breakBar::tickColor(theme, true), theme.colors.tertiary);
    }
}

// choiceOf turns the QVariant a dialog closes with into the optional choice. An invalid variant
// and one holding a null pointer both read as cancelled, so removing a duty needs a value of its
// own, which noDuty() supplies.
TEST(BreakDutyDialog, ResultsTravelAsValues) {
    using breakDutyDialog::choiceOf;
    EXPECT_EQ(choiceOf(QVariant()), std::nullopt);                      // cancelled
    EXPECT_EQ(choiceOf(QVariant::fromValue(nullptr)), std::nullopt);
    // The outer optional is filled and the inner one empty. If both were flattened, a caller could
    // not tell removing the duty from leaving it as it was.
    EXPECT_EQ(choiceOf(breakDutyDialog::noDuty()), BreakDutyChoice{std::nullopt});
    EXPECT_EQ(choiceOf(breakDutyDialog::saved(QStringLiteral("   "))), BreakDutyChoice{QString()});  // a duty without place
    // The place is trimmed on its way into the choice, which is also why three blanks become the
    // empty place above.
    EXPECT_EQ(choiceOf(breakDutyDialog::saved(QStringLiteral(" Pausenhof "))), BreakDutyChoice{QStringLiteral("Pausenhof")});
}

namespace {

const QByteArray kBreakBarPage = R"(
import QtQuick
import Mirvo

Window {
    width: 900
    height: 700
    visible: true
    Item {
        objectName: "column"
        anchors.fill: parent
    }
}
)";

QQuickItem* buttonNamed(QmlHarness& h, const QString& name) { return waitFor(h, name); }

// The ASSERT leaves only this helper: on a null item the test is marked as failed, but its caller
// goes on. Mouse events are sent to the window, so the item's middle is mapped to scene
// coordinates first.
void click(QmlHarness& h, QQuickItem* item) {
    ASSERT_TRUE(item);
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
}

}  // namespace

TEST(BreakDutyDialog, ButtonsAndTypedTextSurviveAStrayClick) {
    QmlHarness h(kBreakBarPage);
    ASSERT_TRUE(h.ok());
    auto* column = h.find(QStringLiteral("column"));
    const QString note = QStringLiteral("Gilt nur für diese Woche. Die feste Aufsicht steht im Stundenplan.");

    // A new duty: no "Keine Aufsicht", the verb is "Aufsicht eintragen".
    auto fresh = showBreakDutyDialog(column, std::nullopt, 3, note, 1);
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("breakDutyDialog")));
    auto* save = buttonNamed(h, QStringLiteral("breakDutySave"));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->property("text").toString(), QStringLiteral("Aufsicht eintragen"));
    EXPECT_FALSE(h.find(QStringLiteral("breakDutyRemove"))->isVisible());
    // The call passes lesson 3 and weekday 1, in that order, the reverse of dutyWhen(1, 3), which
    // gives the same sentence.
    EXPECT_EQ(h.find(QStringLiteral("breakDutyWhen"))->property("text").toString(),
              QStringLiteral("Montag, Pause nach der 3. Stunde"));
    // Typed text: a click beside the dialog keeps it open.
    ASSERT_TRUE(waitUntil([&] { return h.find(QStringLiteral("breakDutyPlace"))->hasActiveFocus(); }));
    // Keys go to the item with the focus, hence the wait before typing. The blanks stay in the
    // field as typed; only the saved choice further down is trimmed to "Hof".
    typeText(h.window(), QStringLiteral("  Hof  "));
    EXPECT_EQ(h.find(QStringLiteral("breakDutyPlace"))->property("text").toString(), QStringLiteral("  Hof  "))
        << (h.window()->activeFocusItem() ? h.window()->activeFocusItem()->metaObject()->className() : "no focus");
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(10, 10));
    // Lets a close set off by the click happen now, so that the two checks below would notice it.
    QCoreApplication::processEvents();
    ASSERT_FALSE(fresh.isFinished());
    ASSERT_TRUE(h.findPopup(QStringLiteral("breakDutyDialog"))->property("opened").toBool());
    click(h, save);
    ASSERT_TRUE(waitUntil([&] { return fresh.isFinished(); }));
    EXPECT_EQ(fresh.result(), BreakDutyChoice{QStringLiteral("Hof")});
    // The next dialog has the same object name, so the old one must be gone first or the lookups
    // could find it instead.
    ASSERT_TRUE(waitForGone(h, QStringLiteral("breakDutyDialog")));

    // An existing duty, unchanged: a click beside closes it as cancelled.
    auto existing = showBreakDutyDialog(column, QStringLiteral("Pausenhof"), 2, note, 6);
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("breakDutyDialog")));
    auto* remove = buttonNamed(h, QStringLiteral("breakDutyRemove"));
    ASSERT_TRUE(remove);
    EXPECT_TRUE(remove->isVisible());
    EXPECT_EQ(h.find(QStringLiteral("breakDutySave"))->property("text").toString(), QStringLiteral("Speichern"));
    // The same click as in the first case, but nothing was typed, so this time the dialog closes.
    QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([&] { return existing.isFinished(); }));
    EXPECT_EQ(existing.result(), std::nullopt);
    ASSERT_TRUE(waitForGone(h, QStringLiteral("breakDutyDialog")));

    // "Keine Aufsicht" removes the duty; Escape after typing still cancels.
    auto removed = showBreakDutyDialog(column, QString(), 2, note, 2);
    // The empty string opens it for a duty without a place, which still counts as a duty that can
    // be removed.
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("breakDutyDialog")));
    click(h, buttonNamed(h, QStringLiteral("breakDutyRemove")));
    ASSERT_TRUE(waitUntil([&] { return removed.isFinished(); }));
    EXPECT_EQ(removed.result(), BreakDutyChoice{std::nullopt});
    ASSERT_TRUE(waitForGone(h, QStringLiteral("breakDutyDialog")));

    auto escaped = showBreakDutyDialog(column, QStringLiteral("Hof"), 2, note, 2);
    ASSERT_TRUE(waitForOpened(h, QStringLiteral("breakDutyDialog")));
    ASSERT_TRUE(waitUntil([&] { return h.find(QStringLiteral("breakDutyPlace"))->hasActiveFocus(); }));
    typeText(h.window(), QStringLiteral("x"));
    QTest::keyClick(h.window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return escaped.isFinished(); }));
    // The outer optional is empty, so the typed x is dropped and the caller has nothing to change.
    EXPECT_EQ(escaped.result(), std::nullopt);
}
