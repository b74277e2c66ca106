/*
 * Puts the question whether a calendar week is an A or a B week to a real QML window over an
 * SQLite file, then checks what reaches the settings row. Each test builds a Fixture with a fixed
 * clock, starts askWeekType on the page, finds the dialog's items by object name and clicks one.
 * The pending result is awaited after that click, because the click is what settles it. The row is
 * then read back, so the checks cover storage as well as the dialog.
 */
#include "../../core/components/qml_harness.h"
#include "await.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/database_provider.h"
#include "temp_dir.h"
#include "time_zone.h"
#include "ui/features/timetable/view_models/week_type_question.h"

#include <QQuickItem>
#include <QTest>

#include <QRegularExpression>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QByteArray kPage = R"(
import QtQuick
import Mirvo

Window {
    width: 800
    height: 600
    visible: true
    Rectangle {
        objectName: "page"
        anchors.fill: parent
        color: AppTheme.colors.surface
    }
}
)";

// Member order matters: the container's initializer takes its database path from dir, and h is
// given the container's address. Destruction runs in reverse, so the window goes first, then the
// container, and the directory last.
struct Fixture {
    TempDir dir;
    DateTime now;
    state::ProviderContainer container;
    QmlHarness h;
    explicit Fixture(DateTime clock)
        : now(clock),
          container({databaseProviderOverride(dir.file(u"test.sqlite"_s)),
                     clockProvider.overrideWithValue([clock] { return clock; })}),
          h(kPage, &container) {}
    SettingsRepository& settings() { return *container.read(settingsRepositoryProvider); }
    EinstellungenRow row() { return await(settings().loadOnce()); }
    QQuickItem* item(const QString& name) { return waitFor(h, name); }
    // A failed ASSERT_TRUE returns from click but not from the calling test, which carries on
    // without a click. The item's centre is mapped to the scene because mouseClick takes window
    // coordinates.
    void click(const QString& name) {
        auto* i = item(name);
        ASSERT_TRUE(i) << name.toStdString();
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, i->mapToScene({i->width() / 2, i->height() / 2}).toPoint());
    }
};

}  // namespace

// What is asked and stored, by clock, anchor and answer.
TEST(WeekTypeQuestion, AsksTheNextSchoolWeekAndStoresAUtcMonday) {
    struct Case {
        const char* name;
        DateTime now;
        std::optional<DateTime> anchor;
        QString answer;  // "" cancels
        QString body;    // the week and dates asked
        QString filled;  // the filled button, "" for none
        std::optional<DateTime> stored;
    };
    // The stored date is a Monday that starts an A week. Answering A stores the asked Monday, as
    // with 15 September. Answering B stores the next school week's Monday: 13 October after 6
    // October, but 28 April after 7 April, since the two weeks between are Easter holidays. An
    // anchor of 22 September lies two weeks before 6 October and suggests A; 29 September lies one
    // week before and suggests B.
    const QList<Case> cases{
        {"summer holiday", DateTime::local(2025, 8, 20, 9), {}, u"A"_s, u"KW 38 (15.9. – 19.9.)"_s, u""_s,
         DateTime::utcMidnight(2025, 9, 15)},
        {"B before the Easter holiday", DateTime::local(2025, 4, 9, 9), {}, u"B"_s, u"KW 15 (7.4. – 11.4.)"_s, u""_s,
         DateTime::utcMidnight(2025, 4, 28)},
        {"anchor gives A", DateTime::local(2025, 10, 8, 9), DateTime::utcMidnight(2025, 9, 22), u"A"_s,
         u"KW 41 (6.10. – 10.10.)"_s, u"A"_s, DateTime::utcMidnight(2025, 10, 6)},
        {"anchor gives B", DateTime::local(2025, 10, 8, 9), DateTime::utcMidnight(2025, 9, 29), u"B"_s,
         u"KW 41 (6.10. – 10.10.)"_s, u"B"_s, DateTime::utcMidnight(2025, 10, 13)},
        {"cancelled", DateTime::local(2025, 10, 8, 9), DateTime::utcMidnight(2025, 9, 29), u""_s,
         u"KW 41 (6.10. – 10.10.)"_s, u"B"_s, DateTime::utcMidnight(2025, 9, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.now);
        ASSERT_TRUE(f.h.ok());
        if (c.anchor) await(f.settings().update({.aWocheAb = *c.anchor}));
        // Read after the anchor is seeded, so that the seeding itself does not count as a change
        // in the cancelled case.
        const DateTime before = f.row().updatedAt;
        auto asked = askWeekType(f.item(u"page"_s), f.container);
        ASSERT_TRUE(f.item(u"weekTypeBody"_s));
        QTest::qWait(300);
        EXPECT_TRUE(f.item(u"weekTypeBody"_s)->property("text").toString().contains(u"Ist die "_s + c.body + u" eine A-"_s));
        EXPECT_EQ(f.item(u"weekTypeA"_s)->property("highlighted").toBool(), c.filled == u"A"_s);
        EXPECT_EQ(f.item(u"weekTypeB"_s)->property("highlighted").toBool(), c.filled == u"B"_s);
        // "A-Woche" and "B-Woche" never break after their hyphen, at whatever width the text is laid out.
        if (QByteArray(c.name) == "summer holiday") {
            QQuickItem* body = f.item(u"weekTypeBody"_s);
            const QString text = body->property("text").toString();
            const QFont font = body->property("font").value<QFont>();
            for (int width = 120; width <= 420; ++width) {
                QTextLayout layout(text, font);
                layout.beginLayout();
                // Each line needs its width before the next createLine, since the width decides
                // where the following line starts.
                for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) line.setLineWidth(width);
                layout.endLayout();
                // The last line is left out because it ends with the text and not at a break.
                for (int i = 0; i + 1 < layout.lineCount(); ++i) {
                    const QTextLine line = layout.lineAt(i);
                    const QString end = text.mid(line.textStart(), line.textLength()).trimmed();
                    // A line may end in "A-" as long as the next word is not "Woche". The pattern
                    // skips non-word characters before that word, such as a space. For "B-" every
                    // line end counts as a failure.
                    EXPECT_FALSE(end.endsWith(u"A-"_s) && text.mid(line.textStart() + line.textLength()).contains(QRegularExpression(u"^\\W*Woche"_s)))
                        << width << ": " << end.toStdString();
                    EXPECT_FALSE(end.endsWith(u"B-"_s)) << width << ": " << end.toStdString();
                }
            }
            f.h.shot(u"week-type-dialog"_s);
        }
        if (QByteArray(c.name) == "anchor gives B") f.h.shot(u"week-type-dialog-anchor"_s);
        f.click(c.answer.isEmpty() ? u"weekTypeCancel"_s : u"weekType"_s + c.answer);
        EXPECT_EQ(await(asked), !c.answer.isEmpty());
        const auto row = f.row();
        EXPECT_EQ(row.aWocheAb, c.stored);
        // An equal anchor alone would not rule out a write of the same value; the unchanged
        // timestamp does.
        if (c.answer.isEmpty()) { EXPECT_EQ(row.updatedAt, before); }
        if (row.aWocheAb) {
            const auto calendar = HolidayCalendar(Bundesland::bayern);
            // The stored rhythm gives the asked week the answered type.
            if (!c.answer.isEmpty()) {
                // The question is built again from the new row with the same clock. In the Easter
                // case its Monday, 7 April, lies before the stored 28 April, so the rhythm must
                // also hold backwards and give B.
                EXPECT_EQ(weekTypeOf(weekTypeQuestion(row, c.now).monday, *row.aWocheAb, calendar).key(), c.answer);
            }
        }
    }
}

TEST(WeekTypeQuestion, JustAfterLocalMidnightAsksTheLocalWeek) {
    // The zone has to be set before the fixture's local time is built. In Berlin 00:30 on 6
    // October is 22:30 UTC on 5 October, so a week taken from the UTC date would be KW 40 instead
    // of 41.
    ScopedTimeZone berlin("Europe/Berlin");
    Fixture f(DateTime::local(2025, 10, 6, 0, 30));  // Monday, still Sunday in UTC
    ASSERT_TRUE(f.h.ok());
    auto asked = askWeekType(f.item(u"page"_s), f.container);
    ASSERT_TRUE(f.item(u"weekTypeBody"_s));
    QTest::qWait(300);
    EXPECT_TRUE(f.item(u"weekTypeBody"_s)->property("text").toString().contains(u"KW 41 (6.10. – 10.10.)"_s));
    f.click(u"weekTypeA"_s);
    EXPECT_TRUE(await(asked));
    auto db = f.container.read(databaseProvider);
    const auto text = await(db->run([db](sql::Session& s) {
        return s.selectRows(db->einstellungen(), u"WHERE id = 'einstellungen'"_s).front().aWocheAb;
    }));
    ASSERT_TRUE(text);
    // The stored text is UTC midnight of the local Monday's date. Local midnight converted to UTC
    // would read 22:00 on 5 October.
    EXPECT_EQ(text->toSqlText(), u"2025-10-06T00:00:00.000Z"_s);
    EXPECT_EQ(weekTypeOf(DateTime::utcMidnight(2025, 10, 8), *text, HolidayCalendar(Bundesland::bayern)), WeekType::a);
}

TEST(WeekTypeQuestion, AFailedWriteSaysSoAndAnswersFalse) {
    Fixture f(DateTime::local(2025, 10, 8, 9));
    ASSERT_TRUE(f.h.ok());
    // The trigger below fires on updates, so the row must exist before the answer is written.
    await(f.settings().ensureExists());
    await(f.container.read(databaseProvider)->run([](sql::Session& s) {
        s.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON einstellungen BEGIN SELECT RAISE(ABORT, 'Datenträger voll'); END"_s);
    }));
    auto asked = askWeekType(f.item(u"page"_s), f.container);
    ASSERT_TRUE(f.item(u"weekTypeA"_s));
    QTest::qWait(300);
    f.click(u"weekTypeA"_s);
    // Cancelling answers false too; the message checked next is what tells a failed write apart.
    EXPECT_FALSE(await(asked));
    EXPECT_TRUE(f.h.messenger().text().startsWith(u"Nicht gespeichert: "_s)) << f.h.messenger().text().toStdString();
    EXPECT_FALSE(f.row().aWocheAb);
}
