/*
 * Compiles a small QML object from a string and compares its properties with the German texts
 * expected. The bindings call the L10n singleton while the object is created, so messages, plural
 * forms and date forms take the same path as in the app's QML. A table then pairs property names
 * with texts, and a mismatch prints the property's name.
 */
#include "ui/core/app_setup.h"
#include "ui/core/l10n_bridge.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <memory>

// Pulls the plugin of the statically linked QML module into this executable; without it `import
// Mirvo` would not resolve at run time.
Q_IMPORT_QML_PLUGIN(MirvoPlugin)

using namespace Qt::StringLiterals;

// QML reaches the catalogue and the date forms through the singleton L10n; a JS Date counts by its local day.
TEST(L10nBridge, QmlReadsMessagesAndDateForms) {
    prepareApplication();
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // JS months count from 0: `new Date(2025, 2, 3)` is 3 March, `new Date(2025, 6, 1)` is 1 July.
    // The times 23:30 and 0:15 lie close to midnight, so a form that took the UTC day would be off
    // by one in German time: 0:15 on 1 July is still 30 June in UTC.
    component.setData(R"(
        import QtQml
        import Mirvo
        QtObject {
            property string update: L10n.updateAvailable("1.5.0")
            property string one: L10n.contentLessonCount(1)
            property string other: L10n.contentLessonCount(0)
            property string select: L10n.contentClipIntoLernbereich("m", "Lernbereich")
            property string placed: L10n.lessonPlacedAt(12, L10n.weekdayShort(new Date(2025, 2, 17)), "3.–4")
            property string getter: L10n.weekMarginRemember
            property string march: L10n.weekdayDayMonthName(new Date(2025, 2, 3))
            property string withYear: L10n.dayMonthNameYear(new Date(2025, 2, 3))
            property string shortDate: L10n.dayMonth(new Date(2025, 2, 3))
            property string lateEvening: L10n.dayMonth(new Date(2025, 2, 3, 23, 30))
            property string summerMidnight: L10n.dayMonth(new Date(2025, 6, 1, 0, 15))
            property string byNumber: L10n.weekdayShortOf(5) + " " + L10n.weekdayLongOf(7)
            property string dotted: L10n.weekdayShortWithDot(new Date(2025, 2, 4))
            property string schoolYear: L10n.schoolYearName(2024)
        }
    )"_ba, QUrl(u"qrc:/Mirvo/L10nBridgeProbe.qml"_s));
    std::unique_ptr<QObject> probe(component.create());
    ASSERT_NE(probe, nullptr) << component.errorString().toStdString();

    const struct {
        const char* property;
        QString expected;
    } cases[] = {
        {"update", u"Neue Version 1.5.0 verfügbar"_s},
        {"one", u"1 Stunde"_s},
        {"other", u"0 Stunden"_s},
        {"select", u"In einen Lernbereich einfügen"_s},
        {"placed", u"KW 12 · Mo, 3.–4. Stunde"_s},
        {"getter", u"Nicht vergessen"_s},
        {"march", u"Montag, 3. März"_s},
        {"withYear", u"3. März 2025"_s},
        {"shortDate", u"3.3."_s},
        {"lateEvening", u"3.3."_s},
        {"summerMidnight", u"1.7."_s},
        {"byNumber", u"Fr Sonntag"_s},
        {"dotted", u"Di."_s},
        {"schoolYear", u"2024/2025"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(probe->property(c.property).toString(), c.expected) << c.property;
}
