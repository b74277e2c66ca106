/*
 * Builds the fonts of a week card and measures the height its texts need without building the
 * card. cardHeightFor lays each text out at the lane's inner width through textHeight and adds the
 * fixed paddings of WeekCardLayout. The fonts passed in must be the ones the card draws with, or
 * measured and drawn heights drift apart.
 */
#include "week_card_text.h"

#include "domain/planner_theme.h"
#include "ui/core/components/subject_card.h"
#include "ui/core/theme/theme_data.h"

#include <QTextLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QFont sans(int pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont f(u"Noto Sans"_s);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

}  // namespace

WeekCardFonts WeekCardFonts::of(const PlannerTheme& theme) {
    WeekCardFonts f;
    f.title = subjectCard::subjectStyle(AppTheme::forPlanner(theme));  // the font the subject card draws its title in
    f.badge = sans(11, QFont::Bold);
    f.subtitle = sans(12, QFont::DemiBold);
    f.body = sans(12);
    f.extraLabel = sans(12, QFont::Bold);
    f.slotLabel = sans(11);
    return f;
}

double textHeight(const QString& text, const QFont& font, double width, int maxLines, int boldPrefix) {
    QTextLayout layout(text, font);
    if (boldPrefix > 0) {
        QTextLayout::FormatRange bold;
        bold.start = 0;
        bold.length = boldPrefix;
        bold.format.setFontWeight(QFont::Bold);
        layout.setFormats({bold});
    }
    QTextOption option;
    // A single line is not wrapped, so a long title counts one line height however narrow the lane
    // is.
    option.setWrapMode(maxLines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    double height = 0;
    layout.beginLayout();
    for (int n = 0; maxLines <= 0 || n < maxLines; ++n) {
        QTextLine line = layout.createLine();
        // The text is used up. With maxLines 0 this is the loop's only way out.
        if (!line.isValid()) break;
        // The width decides how much text the line takes, so it must be set before the height is
        // read and the next line is created.
        line.setLineWidth(std::max(width, 1.0));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

double cardHeightFor(const WeekCardFonts& fonts, const WeekEntry& entry, const WeekCardFields& fields,
                     double laneWidth, const PlacementLabel& placementLabel) {
    namespace L = WeekCardLayout;
    // A lane of 174 leaves 158 for the text.
    const double x = std::max(laneWidth - L::textInset, 1.0);
    const double title = textHeight(entry.title(), fonts.title, x, 1);
    // A fixed sample, so the height does not depend on the entry's class. Title and badge share a
    // row, and the taller one counts.
    const double badge = textHeight(u"4a"_s, fonts.badge, x, 1) + L::badgePadding;
    double h = std::max(title, badge) + L::titleBand;
    const bool subtitle = !entry.subtitle().isEmpty();
    if (subtitle) h += textHeight(entry.subtitle(), fonts.subtitle, x, 1);
    if (fields.content && !entry.content().isEmpty())
        h += textHeight(entry.content(), fonts.body, x, 0) + (subtitle ? L::lineGap : 0);
    // The bold prefix covers the label and the space after it: 3 characters for "HA".
    for (const CardExtra& extra : cardExtras(entry, fields, placementLabel))
        h += textHeight(extra.label + u" "_s + extra.text, fonts.body, x, extra.maxLines, int(extra.label.size()) + 1) +
             L::lineGap;
    return h + L::bottomSlack;
}
