// The year plan grid's hairlines read from the window: every column border and every row border shows,
// whatever width the window has (the columns then fall on fractional pixels).

#include "year_plan_fixture.h"

#include "ui/features/year_plan/view_models/year_plan_view_model.h"

using namespace Qt::StringLiterals;

namespace {

class YearPlanGridLines : public YearPlanPageTest {
protected:
    // Whether a pixel of the line's colour lies on the device pixels from `from` to `to` (scene
    // coordinates) of the row or column given.
    static bool lineBetween(const QImage& shot, const QColor& line, double from, double to, double across,
                            bool vertical) {
        const double r = shot.devicePixelRatio();
        for (int p = int(std::floor(from * r)); p <= int(std::ceil(to * r)); ++p) {
            const int x = vertical ? p : int(across * r), y = vertical ? int(across * r) : p;
            if (x < 0 || y < 0 || x >= shot.width() || y >= shot.height()) continue;
            const QColor c = shot.pixelColor(x, y);
            if (std::abs(c.red() - line.red()) + std::abs(c.green() - line.green()) + std::abs(c.blue() - line.blue()) <= 12)
                return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(YearPlanGridLines, EveryBorderShowsAtEveryWidth) {
    // A hairline is one device pixel at the least, never more than half a point.
    for (const auto& [ratio, hairline] : {std::pair{1.0, 1.0}, {1.25, 0.8}, {1.5, 2.0 / 3}, {2.0, 0.5}, {3.0, 0.5}})
        EXPECT_DOUBLE_EQ(YearPlanGridModel::hairlineOf(ratio), hairline) << ratio;

    // Class 4a has three subjects of one lane each: their columns share the width and end on fractions of a
    // pixel (the 3/4 class's seven lanes take their least width, whole pixels, at these window widths).
    for (const int width : {1000, 1200, 1273}) {
        SCOPED_TRACE(width);
        start({width, 800});
        seed();
        YearPlanSelection::showClass(c(), u"k4"_s);
        goToPage();
        showGrid(u"k4"_s);
        // Weeks without topics or tests: each cell shows only its borders.
        scrollToWeek(kw(47));
        const QImage shot = app->shot(u"yearplan-grid-lines-%1"_s.arg(width));
        const QColor line = grid()->colors().outlineVariant;
        const auto& widths = grid()->widths();
        const auto& layout = grid()->layout();
        const QQuickItem* columns = area();
        const QQuickItem* view = item(u"yearPlanSubjects"_s);
        ASSERT_TRUE(columns && view);
        const QRectF shown(view->mapToScene(QPointF(0, 0)), QSizeF(view->width(), view->height()));
        int seen = 0;
        for (const DateTime& week : {kw(47), kw(48)}) {
            const double top = layout.topOf(week), height = layout.heightOf(week);
            // Across the middle of the week's row: the right border of each subject's column.
            const double middle = columns->mapToScene(QPointF(0, top + height / 2)).y();
            for (qsizetype i = 0; i < widths.subjects.size(); ++i) {
                const double right = columns->mapToScene(QPointF(widths.lefts[i] + widths.subjects[i], 0)).x();
                if (right > shown.right() || middle > shown.bottom()) continue;
                ++seen;
                EXPECT_TRUE(lineBetween(shot, line, right - 1.5, right - 0.01, middle, true))
                    << "no border right of subject " << i << " at x " << right;
            }
            // Down the middle of each column: the week's bottom border.
            const double bottom = columns->mapToScene(QPointF(0, top + height)).y();
            for (qsizetype i = 0; i < widths.subjects.size(); ++i) {
                const double centre = columns->mapToScene(QPointF(widths.lefts[i] + widths.subjects[i] / 2, 0)).x();
                if (centre > shown.right() || bottom > shown.bottom()) continue;
                ++seen;
                EXPECT_TRUE(lineBetween(shot, line, bottom - 1.5, bottom - 0.01, centre, false))
                    << "no bottom border in column " << i << " at y " << bottom;
            }
        }
        EXPECT_GE(seen, 8);
        freshDatabase();
    }
}
