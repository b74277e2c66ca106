/*
 * Exercises the timetable's planning logic as plain functions on value data, without a window or a
 * database. planTimetable turns slots, duties, settings and an area width into columns of pieces;
 * a piece is a break bar or a block, and a block's rows hold lanes with cells. Helpers build the
 * input and render pieces as text, so a whole column can be compared at once. The other tests
 * cover what surrounds the plan: which drops are accepted, what a card and its action sheet show,
 * which slot a choice in an empty cell becomes, and how titles wrap.
 */
#include "ui/features/timetable/view_models/empty_cell.h"
#include "ui/features/timetable/view_models/slot_card.h"
#include "ui/features/timetable/view_models/timetable_grid.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The defaults give six periods, breaks after periods 2 and 4, and no Saturday, hence five
// columns.
EinstellungenRow settings(int periods = 6, QString breaks = u"2,4"_s, bool saturday = false) {
    EinstellungenRow s;
    s.stundenProTag = periods;
    s.pausenNachStunden = breaks;
    s.zeigeSamstag = saturday;
    return s;
}

// A slot at weekday/position; `klasse` "34" is a class with grade levels 3 and 4.
TimetableSlot slot(QString id, int weekday, int position, bool dbl = false, std::optional<int> stufe = {},
                   QString type = {}, QString klasse = {}) {
    TimetableSlot s;
    s.slot.id = id;
    s.slot.weekday = weekday;
    s.slot.position = position;
    s.slot.isDoppelstunde = dbl;
    if (stufe) s.slot.stufe = *stufe;
    if (!type.isEmpty()) s.slot.wochentyp = type;
    if (!klasse.isEmpty()) {
        KlasseRow k;
        k.id = klasse;
        k.title = klasse == u"34"_s ? u"3/4"_s : u"Klasse 4"_s;
        k.stufen = klasse == u"34"_s ? u"3,4"_s : u"4"_s;
        s.klasse = k;
        s.slot.klasseId = klasse;
    }
    return s;
}

// Positions count from zero and the text from one, so "block 2+2" starts at position 1 and spans
// two periods.
QString describe(const TimetablePiece& p) {
    if (p.kind == TimetablePiece::breakBar) return u"break after %1 at %2"_s.arg(p.afterPeriod).arg(p.y);
    return u"block %1+%2 at %3 h %4"_s.arg(p.slot.position + 1).arg(p.slot.span).arg(p.y).arg(p.height);
}

QStringList describe(const TimetableColumn& c) {
    QStringList out;
    for (const auto& p : c.pieces) out << describe(p);
    return out;
}

}  // namespace

// The expected numbers follow from periods 64 high, bars 20 high and gaps of 6. The double block
// takes in both periods and the bar: 64 + 6 + 20 + 6 + 64 = 160. It runs from 70 to 230, so period
// 4 starts at 236, the bar after it at 236 + 64 + 6 = 306, and period 5 at 306 + 20 + 6 = 332.
TEST(TimetableGrid, DoublePeriodAcrossABreakAndTheBreaksBetweenBlocks) {
    const auto g = planTimetable({slot(u"d"_s, 1, 1, true)}, {}, settings(), 1280);
    ASSERT_EQ(g.columns.size(), 5);
    // Period 1; 2 and 3 as one block with the break after 2 inside; 4; a bar after 4; 5; 6.
    EXPECT_EQ(describe(g.columns[0]), (QStringList{u"block 1+1 at 0 h 64"_s, u"block 2+2 at 70 h 160"_s,
                                                   u"block 4+1 at 236 h 64"_s, u"break after 4 at 306"_s,
                                                   u"block 5+1 at 332 h 64"_s, u"block 6+1 at 402 h 64"_s}));
    // Measured from the top of the block, not of the column: 64 for period 2 plus the gap of 6.
    EXPECT_EQ(g.columns[0].pieces[1].innerBreakTops, QList<double>{70});
    // Another day has the bar after 2 between its blocks.
    EXPECT_EQ(describe(g.columns[1])[2], u"break after 2 at 140"_s);
    const auto& card = g.columns[0].pieces[1].slot.rows[0].lanes[0];
    EXPECT_EQ(card.kind, TimetableCell::card);
    EXPECT_EQ(card.extraHeight, 160 - 64);
    EXPECT_TRUE(card.isDouble);
}

// d covers the period in which "under" lies, "sat" falls on a day that is not shown, and "late"
// has position 6 where the last of six periods is 5. That leaves two of the five slots.
TEST(TimetableGrid, HiddenAndUnshownSlotsAreNotDrawn) {
    const auto g = planTimetable({slot(u"d"_s, 1, 0, true), slot(u"under"_s, 1, 1), slot(u"sat"_s, 6, 0),
                                  slot(u"late"_s, 2, 6), slot(u"last"_s, 3, 5, true)},
                                 {}, settings(), 1280);
    QStringList drawn;
    for (const auto& c : g.columns)
        for (const auto& p : c.pieces)
            for (const auto& r : p.slot.rows)
                for (const auto& l : r.lanes)
                    if (l.slot) drawn << l.slot->slot.id;
    EXPECT_EQ(drawn, (QStringList{u"d"_s, u"last"_s}));
    // The double period in the last period is one row high, its reason lastPeriod.
    const auto& last = g.columns[2].pieces.last().slot;
    EXPECT_EQ(last.span, 1);
    EXPECT_TRUE(last.isDouble);
    EXPECT_EQ(last.doubleBlock, DoubleBlock::lastPeriod);
    // The covered slot still counts as taking the next period, and the reason is given although d
    // is already double.
    EXPECT_EQ(g.columns[0].pieces[0].slot.doubleBlock, DoubleBlock::nextTaken);
}

TEST(TimetableGrid, AlternatingRowsHalvesAndLanes) {
    // Period 3 alternates on Tuesday only; it is 120 high on every day.
    const QList<TimetableSlot> shown{slot(u"a"_s, 2, 2, false, {}, u"A"_s), slot(u"every"_s, 2, 2),
                                     slot(u"kl3"_s, 3, 0, false, 3, {}, u"34"_s)};
    const auto g = planTimetable(shown, {}, settings(), 1280);
    // Heights belong to the period and not to the day, which keeps the periods level across the
    // columns.
    EXPECT_EQ(g.periodHeights, (QList<double>{64, 64, 120, 64, 64, 64}));
    const TimetableBlock& alt = g.columns[1].pieces[3].slot;  // 1, 2, break, 3
    ASSERT_TRUE(alt.alternating);
    ASSERT_EQ(alt.rows.size(), 2);
    // The every-week slot stands in the A half; the B half is an empty cell.
    ASSERT_EQ(alt.rows[0].lanes.size(), 2);
    EXPECT_EQ(alt.rows[0].lanes[0].slot->slot.id, u"a"_s);
    EXPECT_TRUE(alt.rows[0].lanes[0].compact);
    EXPECT_TRUE(alt.rows[0].lanes[0].shared);
    EXPECT_FALSE(alt.rows[0].lanes[0].otherWeekFilled);  // the A half holds every slot of the period
    EXPECT_EQ(alt.rows[0].lanes[0].extraHeight, 0);
    EXPECT_EQ(alt.rows[1].lanes[0].kind, TimetableCell::emptySlot);
    EXPECT_EQ(alt.rows[1].lanes[0].weekType, WeekType::b);
    EXPECT_EQ(g.columns[0].pieces[3].height, 120);  // an ordinary empty cell of that height

    // With a B slot the A half knows its other week is filled.
    const auto filled = planTimetable(shown + QList<TimetableSlot>{slot(u"b"_s, 2, 2, false, {}, u"B"_s)}, {}, settings(), 1280);
    // b fills the B half, and the A slots count as the other week when seen from there, so both
    // halves carry the flag.
    EXPECT_TRUE(filled.columns[1].pieces[3].slot.rows[0].lanes[0].otherWeekFilled);
    EXPECT_TRUE(filled.columns[1].pieces[3].slot.rows[1].lanes[0].otherWeekFilled);

    // A 3/4 class with one grade-3 slot: the card and the empty part for level 4 of that class.
    const TimetableRow& lanes = g.columns[2].pieces[0].slot.rows[0];
    ASSERT_EQ(lanes.lanes.size(), 2);
    EXPECT_EQ(lanes.lanes[0].slot->slot.id, u"kl3"_s);
    EXPECT_EQ(lanes.lanes[1].kind, TimetableCell::emptyPart);
    EXPECT_EQ(lanes.lanes[1].stufe, 4);
    EXPECT_EQ(lanes.lanes[1].klasseId, u"34"_s);
    EXPECT_TRUE(lanes.lanes[0].compact);
    // Compact because the width is split, yet not shared, since the neighbour is an empty part and
    // not a second slot.
    EXPECT_FALSE(lanes.lanes[0].shared);
}

// Columns divide the area less a fixed 16, but do not go below 150: (1280 - 16) / 5 = 252.8. Five
// columns at that minimum need 5 * 150 + 16 = 766 and six need 916; one less, and the width stays
// at 150 while the grid scrolls.
TEST(TimetableGrid, ColumnWidthsAtTheBreakpoints) {
    struct Case {
        double area;
        bool saturday;
        double width;
        bool scrolls;
    };
    for (const auto& c : {Case{766, false, 150, false}, Case{765, false, 150, true}, Case{916, true, 150, false},
                          Case{915, true, 150, true}, Case{1280, false, 252.8, false}}) {
        const auto g = planTimetable({}, {}, settings(6, u"2,4"_s, c.saturday), c.area);
        EXPECT_DOUBLE_EQ(g.columnWidth, c.width) << c.area;
        EXPECT_EQ(g.scrolls, c.scrolls) << c.area;
        EXPECT_EQ(g.columns.size(), c.saturday ? 6 : 5);
    }
}

// dutiesOn maps the period before a break to the place of duty. The newer b stands before a in the
// list, so taking the last match would give "alt"; updatedAt has to decide.
TEST(TimetableGrid, TheNewerOfTwinDutiesShows) {
    const auto duty = [](QString id, int weekday, int after, QString ort, int minute) {
        StundenplanAufsichtRow d;
        d.id = id;
        d.weekday = weekday;
        d.nachStunde = after;
        d.ort = ort;
        d.updatedAt = DateTime::utc(2025, 10, 1, 8, minute);
        return d;
    };
    const QList<StundenplanAufsichtRow> duties{duty(u"b"_s, 1, 2, u"neu"_s, 30), duty(u"a"_s, 1, 2, u"alt"_s, 10),
                                               duty(u"c"_s, 1, 4, u"Halle"_s, 5), duty(u"d"_s, 1, 4, u"Hof"_s, 5),
                                               duty(u"e"_s, 2, 2, u"Pausenhof"_s, 1)};
    const auto monday = dutiesOn(duties, 1);
    EXPECT_EQ(monday.value(2), u"neu"_s);
    EXPECT_EQ(monday.value(4), u"Hof"_s);  // a tie goes to the greater id
    EXPECT_EQ(dutiesOn(duties, 2).value(2), u"Pausenhof"_s);
    const auto g = planTimetable({}, duties, settings(), 1280);
    // Monday has no slots, so its pieces start with period 1, period 2 and the bar after 2, which
    // is index 2.
    EXPECT_EQ(g.columns[0].pieces[2].place, u"neu"_s);
}

// A slot counts here if it has a level itself. For grade 3, combined beats the earlier other
// because its class has levels 3 and 4, while k4 has just 4. whole belongs to a fitting class but
// carries no level, so it gives no answer.
TEST(TimetableGrid, TheClassOfAnEmptyPart) {
    TimetableSlot special = slot(u"s"_s, 1, 0);
    TimetableSlot other = slot(u"o"_s, 1, 0, false, 4, {}, u"k4"_s);
    TimetableSlot combined = slot(u"c"_s, 1, 0, false, 3, {}, u"34"_s);
    TimetableSlot whole = slot(u"w"_s, 1, 0, false, {}, {}, u"34"_s);
    EXPECT_EQ(classOfPart({special, other, combined}, 3), u"34"_s);  // the class that has the level
    EXPECT_EQ(classOfPart({special, other}, 3), u"k4"_s);             // else the first with a level
    EXPECT_EQ(classOfPart({special, whole}, 3), std::nullopt);        // no card with a level
}

TEST(TimetableDrops, AcceptedAndRefusedInBothDirections) {
    // Monday: a double at 1 (periods 2–3), a single at 4. Tuesday: singles at 0 and 1.
    const QList<TimetableSlot> shown{slot(u"dbl"_s, 1, 1, true), slot(u"m4"_s, 1, 4), slot(u"t0"_s, 2, 0),
                                     slot(u"t1"_s, 2, 1), slot(u"above"_s, 3, 0), slot(u"wd"_s, 3, 1, true)};
    const QString refused = u"Hier ist kein Platz für die Doppelstunde: Die folgende Stunde ist schon belegt."_s;
    struct Case {
        const char* name;
        QString id;
        int weekday;
        int position;
        TimetableDrop result;
    };
    // Dropping onto a filled cell swaps the two slots, so both must fit at their new places on the
    // board as it will be after the move. t0 onto dbl would send the double to Tuesday position 0,
    // with t1 right below it. "above" onto wd would put that double at position 0 and "above"
    // itself at 1, in the double's second period. A refusal without text means there is nothing to
    // explain.
    for (const auto& c : {
             Case{"onto an empty cell", u"m4"_s, 5, 0, {true, {}}},
             Case{"swap two singles", u"t0"_s, 1, 4, {true, {}}},
             Case{"its own block", u"dbl"_s, 1, 1, {false, {}}},
             Case{"a double where the next period is taken", u"dbl"_s, 2, 0, {false, refused}},
             Case{"a single dropped onto a double, which lands above a taken one", u"t0"_s, 1, 1, {false, refused}},
             Case{"a card just above a double dropped onto it", u"above"_s, 3, 1, {false, refused}},
             Case{"a double into the last period", u"dbl"_s, 1, 5, {true, {}}},
             Case{"a slot no longer live", u"gone"_s, 5, 0, {false, {}}},
         })
        EXPECT_EQ(checkTimetableDrop(shown, 6, c.id, c.weekday, c.position), c.result) << c.name;
}

TEST(SlotCard, ColourTitleAndBadge) {
    TimetableSlot plain = slot(u"p"_s, 1, 0);
    EXPECT_EQ(slotCardLook(plain), (SlotCardLook{std::nullopt, u"–"_s, u""_s, u""_s}));

    TimetableSlot subject = slot(u"f"_s, 1, 0, false, 4, u"B"_s, u"34"_s);
    subject.slot.color = 0xFF000001;
    FachRow fach;
    fach.title = u"Mathematik"_s;
    fach.color = 0xFF1E88E5;
    subject.subject = fach;
    // The subject's colour wins over the slot's own. The badge names the slot's level while it has
    // one and falls back to the class title once that is reset.
    EXPECT_EQ(slotCardLook(subject), (SlotCardLook{0xFF1E88E5, u"Mathematik"_s, u"Kl. 4"_s, u"B"_s}));
    subject.slot.stufe.reset();
    EXPECT_EQ(slotCardLook(subject).badge, u"3/4"_s);

    TimetableSlot special = slot(u"s"_s, 1, 0);
    SonderstundeRow row;
    row.title = u"Chor"_s;
    row.color = 0xFF8E24AA;
    special.special = row;
    special.slot.color = 0xFF000002;
    EXPECT_EQ(slotCardLook(special), (SlotCardLook{0xFF8E24AA, u"Chor"_s, u""_s, u""_s}));
    // With no colour on the special lesson, the slot's own colour is the fallback.
    special.special->color.reset();
    EXPECT_EQ(slotCardLook(special).color, 0xFF000002);
}

TEST(SlotCard, SheetEntriesBySlotFlags) {
    const auto actions = [](const QList<SlotSheetEntry>& entries) {
        QStringList out;
        for (const auto& e : entries) out << e.action;
        return out;
    };
    // A whole-class slot of a 3/4 class, every week, the next period taken.
    auto entries = slotSheetEntries(slot(u"w"_s, 1, 0, false, {}, {}, u"34"_s), false, DoubleBlock::nextTaken);
    EXPECT_EQ(actions(entries), (QStringList{u"double"_s, u"split"_s, u"alternate"_s, u"remove"_s}));
    EXPECT_FALSE(entries[0].enabled);
    EXPECT_FALSE(entries[0].checked);
    EXPECT_EQ(entries[0].subtitle, u"Die folgende Stunde ist schon belegt."_s);

    // A split A slot.
    entries = slotSheetEntries(slot(u"a"_s, 1, 0, false, 3, u"A"_s, u"34"_s), false, DoubleBlock::lastPeriod);
    EXPECT_EQ(actions(entries), (QStringList{u"double"_s, u"together"_s, u"swapWeeks"_s, u"everyWeek"_s, u"remove"_s}));
    EXPECT_EQ(entries[0].subtitle, u"Die letzte Stunde des Tages kann keine Doppelstunde sein."_s);

    // A double period in the last period stays on and can be turned off; no reason, no subtitle.
    entries = slotSheetEntries(slot(u"d"_s, 1, 5, true), true, DoubleBlock::lastPeriod);
    // A reason disables the entry while the double is off. If it did so here too, this double
    // could not be turned off again.
    EXPECT_TRUE(entries[0].checked);
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_TRUE(entries[0].subtitle.isEmpty());
    entries = slotSheetEntries(slot(u"f"_s, 1, 0), false, std::nullopt);
    EXPECT_TRUE(entries[0].enabled);
    EXPECT_EQ(actions(entries), (QStringList{u"double"_s, u"alternate"_s, u"remove"_s}));
}

namespace {

SlotChoice subject(QList<int> classStufen, std::optional<int> fachStufe) {
    LessonChoice c;
    c.klasse = {.id = u"k"_s, .title = u"3/4"_s, .stufen = classStufen};
    c.fach = {.id = u"f"_s, .title = u"Mathematik"_s, .color = 0xFF1E88E5};
    if (fachStufe) c.fach.stufen = {*fachStufe};
    return SubjectChoice{c};
}

SlotChoice special() {
    SonderstundeRow row;
    row.id = u"chor"_s;
    row.title = u"Chor"_s;
    row.color = 0xFF8E24AA;
    return SpecialChoice{row};
}

}  // namespace

TEST(EmptyCells, WhatTheChoiceBecomes) {
    const EmptyCellTarget whole{.weekday = 2, .position = 3};
    const EmptyCellTarget halfB{.weekday = 2, .position = 3, .weekType = WeekType::b, .isDouble = true};
    const EmptyCellTarget part3{.weekday = 4, .position = 0, .weekType = WeekType::a, .isDouble = true, .stufe = 3,
                                .klasseId = u"k"_s};
    EXPECT_EQ(emptyCellTitle(whole), u"Fach eintragen"_s);
    EXPECT_EQ(emptyCellTitle(halfB), u"Fach für die B-Woche eintragen"_s);
    // The level goes before the week in the title: part3 also lies in the A week, which is not
    // mentioned.
    EXPECT_EQ(emptyCellTitle(part3), u"Stunde für Klasse 3 eintragen"_s);

    struct Case {
        const char* name;
        EmptyCellTarget cell;
        SlotChoice choice;
        bool writes;
        std::optional<int> stufe;
        std::optional<WeekType> weekType;
        bool isDouble;
    };
    // A subject's level is written when the class has several levels and this is one of them: 4 of
    // {3, 4} gives 4, while 4 of {4} and 2 of {3, 4} give the whole class. Week and double period
    // come from the cell. A part takes no special lesson, and a paste yields no new slot here.
    const Case cases[] = {
        // A grade-4 subject of a 3/4 class: its part; of a one-level class: the whole class.
        {"grade 4 of 3/4", whole, subject({3, 4}, 4), true, 4, std::nullopt, false},
        {"grade 4 of 4", whole, subject({4}, 4), true, std::nullopt, std::nullopt, false},
        {"grade 2 of 3/4", whole, subject({3, 4}, 2), true, std::nullopt, std::nullopt, false},
        {"subject into B half", halfB, subject({4}, 4), true, std::nullopt, WeekType::b, true},
        {"special into B half", halfB, special(), true, std::nullopt, WeekType::b, true},
        // A part keeps its level whatever the subject's.
        {"subject into part", part3, subject({3, 4}, std::nullopt), true, 3, WeekType::a, true},
        {"special into part", part3, special(), false, {}, {}, false},
        {"paste", whole, PasteChoice{}, false, {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto slot = newSlotFor(c.cell, c.choice);
        // An ASSERT, because going on after a mismatch could dereference an empty slot below.
        ASSERT_EQ(slot.has_value(), c.writes);
        if (!slot) continue;
        EXPECT_EQ(slot->weekday, c.cell.weekday);
        EXPECT_EQ(slot->position, c.cell.position);
        EXPECT_EQ(slot->stufe, c.stufe);
        EXPECT_EQ(slot->weekType, c.weekType);
        EXPECT_EQ(slot->isDoppelstunde, c.isDouble);
        // The two kinds exclude each other: the slot points either to a special lesson or to a
        // subject with its class.
        if (std::holds_alternative<SpecialChoice>(c.choice)) {
            EXPECT_EQ(slot->sonderstundeId, u"chor"_s);
            EXPECT_EQ(slot->title, u"Chor"_s);
            EXPECT_EQ(slot->color, 0xFF8E24AA);
            EXPECT_FALSE(slot->fachId || slot->klasseId);
        } else {
            EXPECT_EQ(slot->fachId, u"f"_s);
            EXPECT_EQ(slot->klasseId, u"k"_s);
            EXPECT_EQ(slot->title, u"Mathematik"_s);
            EXPECT_EQ(slot->color, 0xFF1E88E5);
            EXPECT_FALSE(slot->sonderstundeId);
        }
    }
}

TEST(SlotCard, TitlesBreakBetweenWordsAndEllipsizeWhatDoesNotFit) {
    // The line counts below depend on glyph widths, so family and pixel size are fixed; a fallback
    // font could wrap differently.
    QFont font(u"Noto Sans"_s);
    font.setPixelSize(14);
    const QFontMetricsF metrics(font);
    const QString longTitle = u"Heimat- und Sachunterricht mit Werken und Gestalten"_s;
    struct Case {
        QString text;
        double width;
        int maxLines;
        int lines;
        bool cut;
    };
    const Case cases[] = {
        {u"Mathematik"_s, 140, 2, 1, false},
        {u"Deutsch Lesen"_s, 70, 2, 2, false},
        {u"Sachunterricht"_s, 50, 2, 1, true},        // one word wider than the lane
        {u"Sachunterricht Werken"_s, 50, 2, 2, true},  // each line holds a cut word
        {longTitle, 100, 2, 2, true},                  // the rest ends in the ellipsis
        {longTitle, 1000, 2, 1, false},
        {u""_s, 50, 2, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " at " + std::to_string(c.width));
        const QString fitted = fitLines(c.text, font, c.width, c.maxLines);
        // Splitting an empty string would give one empty line, but an empty title has to count as
        // zero lines.
        const QStringList lines = fitted.isEmpty() ? QStringList() : fitted.split(u'\n');
        EXPECT_EQ(lines.size(), c.lines);
        EXPECT_EQ(fitted.contains(u"…"_s), c.cut);
        QStringList originalWords = c.text.split(u' ', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            // The extra pixel leaves room for rounding in the measured widths.
            EXPECT_LE(metrics.horizontalAdvance(line), c.width + 1) << line.toStdString();
            // Every word shown is a word of the title or the start of one, cut with the ellipsis: no
            // line starts inside a word.
            for (QString word : line.split(u' ', Qt::SkipEmptyParts)) {
                // The ellipsis comes off before the comparison, so a word shown as "Sachun…" is
                // tested as the start "Sachun". A word without it must match exactly, which is
                // what exposes a break inside a word. An ellipsis standing alone leaves an empty
                // word, which passes as a start.
                const bool cut = word.endsWith(u"…"_s);
                if (cut) word.chop(1);
                EXPECT_TRUE(std::any_of(originalWords.begin(), originalWords.end(), [&](const QString& w) {
                    return cut ? w.startsWith(word) : w == word;
                })) << word.toStdString();
            }
        }
    }
}
