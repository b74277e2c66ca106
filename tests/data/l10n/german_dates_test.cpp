/*
 * Checks German date and weekday texts under three default locales: German, C and US English. The
 * fixture installs the locale under test before each test body and puts the previous default back
 * afterwards, so the same expected texts are compared once per locale. The school year name is
 * tested without the fixture, because its cases vary only the first calendar year.
 */
#include "l10n/german_dates.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The program may run with the C locale; the German forms must not depend on the default.
class GermanDates : public ::testing::TestWithParam<QLocale> {
protected:
    void SetUp() override {
        // The default locale belongs to the whole process, so it is copied before setDefault
        // replaces it; otherwise later tests would inherit this one's locale.
        saved_ = QLocale();
        QLocale::setDefault(GetParam());
    }
    void TearDown() override { QLocale::setDefault(saved_); }

private:
    QLocale saved_;
};

}  // namespace

TEST_P(GermanDates, DateForms) {
    struct Case {
        QDate date;
        const char16_t* dayMonth;             // d.M.
        const char16_t* dayMonthYear;         // d.M.y
        const char16_t* dayMonthName;         // d. MMMM
        const char16_t* dayMonthNameYear;     // d. MMMM y
        const char16_t* weekdayDayMonthName;  // EEEE, d. MMMM
    };
    // One-digit and two-digit days and months are mixed, so a zero-padded form such as 03.03.
    // fails, and März checks a letter outside ASCII.
    const Case cases[] = {
        {QDate(2025, 3, 3), u"3.3.", u"3.3.2025", u"3. März", u"3. März 2025", u"Montag, 3. März"},
        {QDate(2024, 12, 24), u"24.12.", u"24.12.2024", u"24. Dezember", u"24. Dezember 2024",
         u"Dienstag, 24. Dezember"},
        {QDate(2025, 2, 16), u"16.2.", u"16.2.2025", u"16. Februar", u"16. Februar 2025", u"Sonntag, 16. Februar"},
        {QDate(2024, 10, 28), u"28.10.", u"28.10.2024", u"28. Oktober", u"28. Oktober 2024",
         u"Montag, 28. Oktober"},
        {QDate(2026, 1, 1), u"1.1.", u"1.1.2026", u"1. Januar", u"1. Januar 2026", u"Donnerstag, 1. Januar"},
        {QDate(2024, 2, 29), u"29.2.", u"29.2.2024", u"29. Februar", u"29. Februar 2024", u"Donnerstag, 29. Februar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(germanDates::dayMonth(c.date), QString::fromUtf16(c.dayMonth));
        EXPECT_EQ(germanDates::dayMonthYear(c.date), QString::fromUtf16(c.dayMonthYear));
        EXPECT_EQ(germanDates::dayMonthName(c.date), QString::fromUtf16(c.dayMonthName));
        EXPECT_EQ(germanDates::dayMonthNameYear(c.date), QString::fromUtf16(c.dayMonthNameYear));
        EXPECT_EQ(germanDates::weekdayDayMonthName(c.date), QString::fromUtf16(c.weekdayDayMonthName));
    }
    // The week line of a header: Monday and Sunday of week 44 of 2024.
    EXPECT_EQ(germanDates::dayMonthName(QDate(2024, 10, 28)) + u" – "_s +
                  germanDates::dayMonthNameYear(QDate(2024, 11, 3)),
              u"28. Oktober – 3. November 2024"_s);
}

TEST_P(GermanDates, WeekdayNames) {
    const char16_t* shortNames[] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
    const char16_t* longNames[] = {u"Montag",  u"Dienstag", u"Mittwoch", u"Donnerstag",
                                   u"Freitag", u"Samstag",  u"Sonntag"};
    // 3 March 2025 is a Monday, so adding weekday - 1 days gives that weekday: 7 gives Sunday, 9
    // March.
    const QDate monday(2025, 3, 3);
    for (int weekday = 1; weekday <= 7; ++weekday) {
        SCOPED_TRACE(weekday);
        const QDate date = monday.addDays(weekday - 1);
        const QString shortName = QString::fromUtf16(shortNames[weekday - 1]);
        EXPECT_EQ(germanDates::weekdayShort(date), shortName);
        EXPECT_EQ(germanDates::weekdayShortWithDot(date), shortName + u'.');
        EXPECT_EQ(germanDates::weekdayLong(date), QString::fromUtf16(longNames[weekday - 1]));
        // The overloads taking a number count from 1 for Monday to 7 for Sunday and must agree
        // with those taking a date.
        EXPECT_EQ(germanDates::weekdayShort(weekday), shortName);
        EXPECT_EQ(germanDates::weekdayShortWithDot(weekday), shortName + u'.');
        EXPECT_EQ(germanDates::weekdayLong(weekday), QString::fromUtf16(longNames[weekday - 1]));
    }
    // Numbers just outside 1 to 7 give an empty text. QString() compares equal to null and empty
    // strings alike.
    for (int outside : {0, 8, -1}) {
        EXPECT_EQ(germanDates::weekdayShort(outside), QString()) << outside;
        EXPECT_EQ(germanDates::weekdayLong(outside), QString()) << outside;
    }
}

// GoogleTest wants letters and digits in these suffixes, so the locale name de_DE becomes deDE.
INSTANTIATE_TEST_SUITE_P(DefaultLocale, GermanDates,
                         ::testing::Values(QLocale(QLocale::German, QLocale::Germany), QLocale::c(),
                                           QLocale(QLocale::English, QLocale::UnitedStates)),
                         [](const auto& info) { return info.param.name().replace(u'_', QString()).toStdString(); });

TEST(GermanDatesSchoolYear, NamedByBothCalendarYears) {
    EXPECT_EQ(germanDates::schoolYearName(2024), u"2024/2025"_s);
    EXPECT_EQ(germanDates::schoolYearName(2030), u"2030/2031"_s);
    // The turn of the century shows that the second year is a full number, one more than the
    // first.
    EXPECT_EQ(germanDates::schoolYearName(1999), u"1999/2000"_s);
}
