// The grid model's cards, chips and week rows while a view scrolls over a whole school year: what the view
// shows is made at once and shown; what the view left is kept (never made again) but hidden, so the frames
// draw only what lies near the view; and while the view rests, every subject's column in the rows around it
// is made ahead, hidden, so a sideways scroll finds its cards made.
#include "domain/school_year_weeks.h"
#include "ui/features/year_plan/view_models/year_plan_grid_model.h"
#include "ui/features/year_plan/view_models/year_plan_layout.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr double kViewWidth = 684, kViewHeight = 500;

struct Made {
    QString key;
    QRectF place;
    bool shown = false;
};

// The made items of a model by id; the free slots of the pool are left out.
QHash<QString, Made> madeIn(KeyedListModel* model, const QString& idRole) {
    QHash<QString, Made> out;
    for (const QVariantMap& row : model->rows()) {
        const QString id = idRole.isEmpty() ? row.value(u"key"_s).toString() : row.value(idRole).toString();
        if (!id.isEmpty())
            out.insert(id, {row.value(u"key"_s).toString(), row.value(u"place"_s).toRectF(), row.value(u"shown"_s).toBool()});
    }
    return out;
}

// Ten subjects over the Bavarian school year 2025/26: a topic of two weeks every third week and a test every
// fourth; the clock in the first school week, so the grid opens at its top.
YearPlanGridModel::Input wholeYear() {
    YearPlanGridModel::Input input;
    input.klasse.id = u"k"_s;
    input.klasse.schuljahr = u"2025/2026"_s;
    input.rows = schoolYearRows(2025, Bundesland::bayern);
    QList<DateTime> weeks;
    for (const SchoolYearRow& row : input.rows)
        if (const auto* w = std::get_if<SchoolWeek>(&row)) weeks << w->monday;
    for (int f = 0; f < 10; ++f) {
        const QString fach = u"f%1"_s.arg(f);
        input.subjects << ContentNode{.id = fach, .title = fach};
        for (int w = f % 3; w + 1 < weeks.size(); w += 3)
            input.plan.topics << YearTopic{.id = u"%1-t%2"_s.arg(fach).arg(w), .klasseId = u"k"_s, .fachId = fach,
                                           .title = u"Thema %1"_s.arg(w), .from = weeks[w], .to = weeks[w + 1]};
        for (int w = f % 4; w < weeks.size(); w += 4)
            input.plan.dates << YearDate{.id = u"%1-d%2"_s.arg(fach).arg(w), .klasseId = u"k"_s, .fachId = fach,
                                         .week = weeks[w], .title = u"Probe"_s, .kind = YearDateKind::probe};
    }
    input.today = weeks.first();
    return input;
}

// Where every card and chip of the plan lies, made or not.
QHash<QString, QRectF> placesOf(const YearPlanGridModel& grid) {
    QHash<QString, QRectF> out;
    const auto& input = grid.input();
    for (int i = 0; i < input.subjects.size(); ++i) {
        const QString& fach = input.subjects[i].id;
        const double left = grid.widths().lefts[i], width = grid.widths().subjects[i];
        for (const YearTopic& t : input.plan.topics) {
            if (t.fachId != fach) continue;
            const auto r = yearPlanGeometry::cardRect(grid.layout(), t, grid.lanes().value(fach).value(t.id), left, width);
            out.insert(t.id, QRectF(r.x, r.y, r.w, r.h));
        }
        QHash<QDate, int> perWeek, index;
        for (const YearDate& d : input.plan.dates)
            if (d.fachId == fach) ++perWeek[d.week.date()];
        for (const YearDate& d : input.plan.dates) {
            if (d.fachId != fach) continue;
            const auto r = yearPlanGeometry::chipRect(grid.layout(), d.week, index[d.week.date()]++, perWeek[d.week.date()],
                                                      left, width);
            out.insert(d.id, QRectF(r.x - r.w, r.y, r.w, r.h));
        }
    }
    return out;
}

bool meets(const QRectF& a, const QRectF& b) {
    return a.bottom() >= b.top() && a.top() <= b.bottom() && a.right() >= b.left() && a.left() <= b.right();
}

// A view of the top left corner, then the whole year's plan.
void showWholeYear(YearPlanGridModel& grid) {
    grid.setAvailableWidth(kViewWidth + YearPlanLayout::kWeekColumnWidth);
    grid.viewReady();
    grid.setViewport(0, kViewHeight, 0, kViewWidth);
    grid.setInput(wholeYear());
}

}  // namespace

TEST(YearPlanGrid, MakesWhatTheViewShowsAtOnceAndHidesWhatItLeft) {
    YearPlanGridModel grid;
    showWholeYear(grid);
    ASSERT_GT(grid.totalWidth(), 2 * kViewWidth);
    ASSERT_GT(grid.bodyHeight(), 6 * kViewHeight);
    const QHash<QString, QRectF> places = placesOf(grid);
    QHash<QString, QString> slotOf;  // the slot each card and chip got when it was made

    const auto lookAt = [&](double top, double left) {
        SCOPED_TRACE(QStringLiteral("view at %1, %2").arg(left).arg(top).toStdString());
        // No event is handled in between: what is seen must not wait for a later pass.
        grid.setViewport(top, kViewHeight, left, kViewWidth);
        const QRectF view(left, top, kViewWidth, kViewHeight);
        const QRectF near = view.adjusted(-kViewWidth, -kViewHeight, kViewWidth, kViewHeight);
        QHash<QString, Made> made = madeIn(grid.cards(), u"topicId"_s);
        made.insert(madeIn(grid.chips(), u"dateId"_s));
        for (auto it = places.cbegin(); it != places.cend(); ++it) {
            const auto found = made.constFind(it.key());
            if (meets(it.value(), view)) {
                ASSERT_NE(found, made.cend()) << it.key().toStdString() << " is seen but not made";
                EXPECT_TRUE(found->shown) << it.key().toStdString() << " is seen but hidden";
            }
            if (found == made.cend()) continue;
            if (!meets(it.value(), near)) {
                EXPECT_FALSE(found->shown) << it.key().toStdString() << " is far away but shown";
            }
            // Kept in its item: never made again.
            const auto slot = slotOf.constFind(it.key());
            if (slot != slotOf.cend()) {
                EXPECT_EQ(*slot, found->key) << it.key().toStdString() << " moved to another item";
            } else {
                slotOf.insert(it.key(), found->key);
            }
        }
        for (const Made& row : madeIn(grid.weekRows(), QString())) {
            const bool seen = row.place.bottom() >= top && row.place.top() <= top + kViewHeight;
            const bool far = row.place.bottom() < top - kViewHeight || row.place.top() > top + 2 * kViewHeight;
            if (seen) {
                EXPECT_TRUE(row.shown) << row.key.toStdString() << " is seen but hidden";
            }
            if (far) {
                EXPECT_FALSE(row.shown) << row.key.toStdString() << " is far away but shown";
            }
        }
    };
    const double right = grid.totalWidth() - kViewWidth, bottom = grid.bodyHeight() - kViewHeight;
    // Sideways to the last subject, down the year, back to the first subject and up again.
    for (double x = 0; x <= right; x += 150) lookAt(0, x);
    for (double y = 0; y <= bottom; y += 150) lookAt(y, right);
    for (double x = right; x >= 0; x -= 150) lookAt(bottom, x);
    for (double y = bottom; y >= 0; y -= 150) lookAt(y, 0);
    // A jump across the year.
    lookAt(bottom / 2, right / 2);
    lookAt(0, 0);
}

TEST(YearPlanGrid, WhileTheViewRestsMakesEverySubjectAroundItsRows) {
    YearPlanGridModel grid;
    showWholeYear(grid);
    const QHash<QString, QRectF> places = placesOf(grid);
    const QRectF rowsInView(-1e9, 0, 2e9, kViewHeight);
    const auto madeCards = [&] { return madeIn(grid.cards(), u"topicId"_s); };
    // The cards of every subject in the rows the view shows, however far sideways.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto made = madeCards();
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            if (it.key().contains(u"-t"_s) && meets(it.value(), rowsInView) && !made.contains(it.key())) return false;
        return true;
    }, 20000));
    // Made hidden, and not far down the year.
    const auto before = madeCards();
    const QRectF view(0, 0, kViewWidth, kViewHeight);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!meets(it->place, view.adjusted(-kViewWidth, -kViewHeight, kViewWidth, kViewHeight))) {
            EXPECT_FALSE(it->shown) << it.key().toStdString();
        }
        EXPECT_LT(it->place.top(), 3 * kViewHeight) << it.key().toStdString();
    }
    // A jump to the last subject finds its cards made, in the items they were made in.
    const double right = grid.totalWidth() - kViewWidth;
    grid.setViewport(0, kViewHeight, right, kViewWidth);
    const QRectF there(right, 0, kViewWidth, kViewHeight);
    int seen = 0;
    const auto after = madeCards();
    for (const auto& [id, made] : after.asKeyValueRange()) {
        if (!meets(made.place, there)) continue;
        ++seen;
        EXPECT_TRUE(made.shown) << id.toStdString();
        ASSERT_TRUE(before.contains(id)) << id.toStdString() << " was made only when seen";
        EXPECT_EQ(before.value(id).key, made.key) << id.toStdString();
    }
    EXPECT_GT(seen, 0);
}

// A week put in focus, and out of it again, moves everything below it. The items hidden meanwhile keep
// what they showed until the view comes near them; then they show where the layout puts them now.
TEST(YearPlanGrid, ItemsHiddenThroughARelayoutShowWhereItPutsThem) {
    YearPlanGridModel grid;
    showWholeYear(grid);
    // At rest the rows around the view are made ahead, hidden.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const auto made = madeIn(grid.cards(), u"topicId"_s);
        return std::any_of(made.cbegin(), made.cend(), [](const Made& m) { return !m.shown && m.place.top() > kViewHeight; });
    }, 20000));
    QString secondWeek;
    for (const YearPlanLayout::Row& row : grid.layout().rows())
        if (!row.holiday && row.index == 1) secondWeek = row.week.monday.date().toString(Qt::ISODate);
    ASSERT_FALSE(secondWeek.isEmpty());

    const auto lookAt = [&](double top, double left) {
        SCOPED_TRACE(QStringLiteral("view at %1, %2").arg(left).arg(top).toStdString());
        grid.setViewport(top, kViewHeight, left, kViewWidth);
        const QHash<QString, QRectF> places = placesOf(grid);
        QHash<QString, Made> made = madeIn(grid.cards(), u"topicId"_s);
        made.insert(madeIn(grid.chips(), u"dateId"_s));
        int shown = 0;
        for (auto it = made.cbegin(); it != made.cend(); ++it) {
            if (!it->shown) continue;
            ++shown;
            EXPECT_EQ(it->place, places.value(it.key())) << it.key().toStdString() << " shows where it lay before";
        }
        EXPECT_GT(shown, 0);
        QHash<QString, double> tops;
        for (const YearPlanLayout::Row& row : grid.layout().rows())
            tops.insert((row.holiday ? u"h"_s : QString()) + row.week.monday.date().toString(Qt::ISODate), row.top);
        for (const Made& row : madeIn(grid.weekRows(), QString())) {
            if (row.shown) {
                EXPECT_EQ(row.place.top(), tops.value(row.key)) << row.key.toStdString() << " shows where it lay before";
            }
        }
    };
    grid.showWeek(secondWeek);
    ASSERT_TRUE(grid.focused());
    for (double y = 0; y <= grid.bodyHeight() - kViewHeight; y += 200) lookAt(y, 0);
    grid.showAll();
    const double right = grid.totalWidth() - kViewWidth;
    for (double y = grid.bodyHeight() - kViewHeight; y >= 0; y -= 200) lookAt(y, right);
    grid.showWeek(secondWeek);
    grid.showAll();
    for (double x = right; x >= 0; x -= 150) lookAt(0, x);
}
