/*
 * Checks the school year picker at two levels. The first test calls schoolYearChoices directly and
 * looks at the labels, index and hint it returns; the others load the SchoolYearPicker item in a
 * QML window. There the years come from an override of schoolYearsProvider, the selection goes in
 * through page(), and a choice comes back through the window's `chosen` property.
 */
#include "qml_harness.h"

#include "data/repositories/content_repository.h"
#include "ui/core/components/school_year_picker.h"

#include <QTest>

#include <gtest/gtest.h>

TEST(SchoolYearPicker, ChoicesHintAndUnknownYears) {
    const QStringList years{QStringLiteral("2025/2026"), QStringLiteral("2024/2025")};
    // "Alle" goes in front when it is allowed and shifts the years by one: 2024/2025 is at 1 in
    // `years` and at 2 in the labels.
    auto c = schoolYearChoices(years, QStringLiteral("2024/2025"), true);
    EXPECT_EQ(c.labels, (QStringList{QStringLiteral("Alle"), QStringLiteral("2025/2026"), QStringLiteral("2024/2025")}));
    EXPECT_EQ(c.currentIndex, 2);
    c = schoolYearChoices(years, QStringLiteral("2019/2020"), true);  // no longer has data
    EXPECT_EQ(c.currentIndex, -1);
    EXPECT_EQ(c.hint, QStringLiteral("Alle"));
    // Without "Alle" the hint for an unknown year is the first of the years.
    c = schoolYearChoices(years, QStringLiteral("2019/2020"), false);
    EXPECT_EQ(c.labels, years);
    EXPECT_EQ(c.currentIndex, -1);
    EXPECT_EQ(c.hint, QStringLiteral("2025/2026"));
    EXPECT_EQ(schoolYearChoices(years, std::nullopt, false).currentIndex, -1);
}

namespace {

// `chosen` starts as "-", so an empty string sent by the picker can be told from no signal at all.
// The rectangle after the picker shows by its x how much room the row gives the picker.
QByteArray page(const QString& selected, bool allowAll) {
    return QStringLiteral(R"(
import QtQuick
import Mirvo

Window {
    width: 500
    height: 300
    visible: true
    property string chosen: "-"
    Row {
        SchoolYearPicker {
            objectName: "picker"
            selected: "%1"
            allowAll: %2
            onChanged: (year) => chosen = year
        }
        Rectangle { objectName: "after"; width: 10; height: 10 }
    }
}
)")
        .arg(selected, allowAll ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

}  // namespace

TEST(SchoolYearPicker, UnknownYearShowsTheHintAndNoYearsTakeNoSpace) {
    {
        state::ProviderContainer container{{schoolYearsProvider.overrideWithValue(
            AsyncValue<QStringList>::data({QStringLiteral("2025/2026"), QStringLiteral("2024/2025")}))}};
        // The harness gets the container's address, so the container is declared first and
        // destroyed last.
        QmlHarness h(page(QStringLiteral("2019/2020"), false), &container);
        ASSERT_TRUE(h.ok());
        auto* box = h.find(QStringLiteral("schoolYearBox"));
        ASSERT_TRUE(box);
        EXPECT_EQ(box->property("currentIndex").toInt(), -1);
        EXPECT_EQ(box->property("displayText").toString(), QStringLiteral("2025/2026"));
        EXPECT_GT(h.find(QStringLiteral("picker"))->width(), 0);
    }
    // An empty list and one still loading must look alike: the picker measures 0 by 0 and its
    // neighbour moves to x = 0.
    for (const auto& years : {AsyncValue<QStringList>::data({}), AsyncValue<QStringList>::loading()}) {
        state::ProviderContainer container{{schoolYearsProvider.overrideWithValue(years)}};
        QmlHarness h(page(QString(), true), &container);
        ASSERT_TRUE(h.ok());
        auto* picker = h.find(QStringLiteral("picker"));
        EXPECT_EQ(picker->width(), 0);
        EXPECT_EQ(picker->height(), 0);
        EXPECT_EQ(h.find(QStringLiteral("after"))->x(), 0);
    }
}

TEST(SchoolYearPicker, ChoosingAlleGivesNone) {
    state::ProviderContainer container{{schoolYearsProvider.overrideWithValue(
        AsyncValue<QStringList>::data({QStringLiteral("2025/2026"), QStringLiteral("2024/2025")}))}};
    QmlHarness h(page(QStringLiteral("2024/2025"), true), &container);
    ASSERT_TRUE(h.ok());
    auto* box = h.find(QStringLiteral("schoolYearBox"));
    EXPECT_EQ(box->property("displayText").toString(), QStringLiteral("2024/2025"));
    // Emits the box's signal by name, without opening the list. Index 0 is "Alle" and arrives as
    // an empty string, index 1 is the first year.
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 0));
    EXPECT_EQ(h.window()->property("chosen").toString(), QString());
    QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 1));
    EXPECT_EQ(h.window()->property("chosen").toString(), QStringLiteral("2025/2026"));
}
