/*
 * Builds an in-process test bed: a seeded database in a temporary directory, a provider container
 * that points at it, and a QML window on top. The constructor fills the database before the window
 * exists. After that, tests write through the repositories or job(), drive the window with
 * click(), and read the outcome back from the database or the messenger. Both waiting helpers keep
 * processing events and report a timeout as false instead of failing the test.
 */
#include "week_fixture.h"

#include "platform/time/clock.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QByteArray pageQml(QSize size, bool dark) {
    return QStringLiteral(R"(
import QtQuick
import QtQuick.Controls.Material
import Mirvo

Window {
    width: %1
    height: %2
    visible: true
    color: "%3"
    Item { objectName: "page"; anchors.fill: parent }
}
)")
        .arg(size.width())
        .arg(size.height())
        .arg(dark ? u"#1b1b1f"_s : u"#fefbff"_s)
        .toUtf8();
}

}  // namespace

WeekFixture::WeekFixture(QSize window, bool dark) {
    // The clock stands still at 12 February 2025, 9:00, a Wednesday in week 7, so successive
    // writes that take their time from it get equal timestamps.
    container = std::make_unique<state::ProviderContainer>(std::vector<state::Override>{
        databaseProviderOverride(dir.file(u"test.sqlite"_s)),
        clockProvider.overrideWithValue([] { return DateTime::local(2025, 2, 12, 9); })});
    const DateTime t = DateTime::local(2024, 9, 1, 12);
    job([t](sql::Session& s) {
        s.insert(KlassenCompanion::insert(u"k4a"_s, t, {.title = u"4a"_s, .schuljahr = u"2024/2025"_s, .stufen = u"4"_s}));
        s.insert(KlassenCompanion::insert(u"k34"_s, t, {.title = u"3/4"_s, .schuljahr = u"2024/2025"_s, .stufen = u"3,4"_s}));
        s.insert(FaecherCompanion::insert(u"mathe"_s, t, {.title = u"Mathe"_s, .color = 0xFF1E88E5, .klassenstufe = 4}));
        s.insert(FaecherCompanion::insert(u"deutsch"_s, t, {.title = u"Deutsch"_s, .color = 0xFFE53935, .klassenstufe = 4}));
        s.insert(FaecherCompanion::insert(u"sach3"_s, t, {.title = u"Sachunterricht"_s, .color = 0xFF43A047, .klassenstufe = 3}));
        s.insert(FaecherCompanion::insert(u"musik"_s, t, {.title = u"Musik"_s, .color = 0xFF8E24AA}));
        // Each row refers to one inserted before it: mathe, then lb, then seq, then the lessons
        // st1 to st4.
        s.insert(LernbereicheCompanion::insert(u"lb"_s, t, u"mathe"_s));
        s.insert(SequenzenCompanion::insert(u"seq"_s, t, u"lb"_s));
        for (int i = 1; i <= 4; ++i)
            s.insert(StundenCompanion::insert(u"st%1"_s.arg(i), t,
                                              {.title = u"Brüche %1"_s.arg(i), .sortIndex = i, .sequenzId = u"seq"_s}));
    });
    await(weeks().createWeek({.fromTimetable = false, .week = 7, .year = 2025}));
    // Built last, over the finished data. It gets a raw pointer to the container; members are
    // destroyed in reverse order, so the window goes first, then the container, then the
    // directory.
    harness = std::make_unique<QmlHarness>(pageQml(window, dark), container.get());
}

// The id must exist, as the first row is taken. Deleted entries are found too, since deleted_at is
// not filtered.
WochenplanItemRow WeekFixture::entry(const QString& id) {
    return job([this, id](sql::Session& s) {
        return s.selectRows(c().read(databaseProvider)->wochenplanItems(), u"WHERE id = ?"_s, {id}).at(0);
    });
}

// Sorted by id, so an index says nothing about weekday or position.
QList<WochenplanItemRow> WeekFixture::liveEntries() {
    return job([this](sql::Session& s) {
        const auto rows = s.selectRows(c().read(databaseProvider)->wochenplanItems(),
                                       u"WHERE deleted_at IS NULL ORDER BY id"_s);
        return QList<WochenplanItemRow>(rows.begin(), rows.end());
    });
}

QString WeekFixture::add(int weekday, int position, std::optional<QString> fach, std::optional<QString> klasse,
                         std::optional<QString> lesson, std::optional<int> stufe) {
    return await(weeks().addEntry({.position = position, .title = {}, .weekday = weekday, .wochenplanId = kWeek,
                                   .fachId = fach, .klasseId = klasse, .stundeId = lesson, .stufe = stufe}));
}

bool WeekFixture::click(const QString& objectName) {
    // Guarded: an overlay closing meanwhile deletes its items.
    const QPointer<QQuickItem> item = waitFor(*harness, objectName, 3000);
    if (!item) return false;
    // Overlays take no input until they are open.
    if (!processEventsUntil([&] { return !item || (item->isVisible() && item->isEnabled() && item->width() > 0); }, 3000) || !item) {
        if (item) qWarning() << objectName << "visible" << item->isVisible() << "enabled" << item->isEnabled() << item->size();
        return false;
    }
    // Waiting runs the event loop, which may delete the item, hence another check before the
    // click.
    QTest::qWait(50);
    if (!item) return false;
    QTest::mouseClick(harness->window(), Qt::LeftButton, {}, item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
    return true;
}

// A bar with another text does not end the wait; the match must be exact.
bool WeekFixture::snackShown(const QString& text) {
    return processEventsUntil([&] { return harness->messenger().showing() && harness->messenger().text() == text; }, 5000);
}
