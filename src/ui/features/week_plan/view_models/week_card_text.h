#pragma once

// The fonts of a week card and the measure of its height. The QML card takes its fonts from here, so
// the row heights computed before the grid is built equal what the cards draw.

#include "ui/features/week_plan/view_models/week_grid_layout.h"

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class PlannerTheme;

class WeekCardFonts {
    Q_GADGET
    QML_VALUE_TYPE(weekCardFonts)
    Q_PROPERTY(QFont title MEMBER title CONSTANT)
    Q_PROPERTY(QFont badge MEMBER badge CONSTANT)
    Q_PROPERTY(QFont subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QFont body MEMBER body CONSTANT)
    Q_PROPERTY(QFont extraLabel MEMBER extraLabel CONSTANT)
    Q_PROPERTY(QFont slotLabel MEMBER slotLabel CONSTANT)

public:
    QFont title;       // the subject line
    QFont badge;       // the class badge
    QFont subtitle;    // the lesson title, weight 600
    QFont body;        // content and extra lines
    QFont extraLabel;  // "HA", "Mat" …: the body font at weight 700
    QFont slotLabel;   // the period number of an empty slot

    // The card fonts in the planner theme's look.
    static WeekCardFonts of(const PlannerTheme& theme);
    bool operator==(const WeekCardFonts&) const = default;
};

namespace WeekCardLayout {
constexpr double textInset = 16;     // 8 left and right
constexpr double titleBand = 20;     // the title's insets and the body's top and bottom insets
constexpr double badgePadding = 2;
constexpr double lineGap = 2;
constexpr double bottomSlack = 2;
}  // namespace WeekCardLayout

// The height of a text laid out at a width, with at most maxLines lines (0: no limit); the first
// boldPrefix characters in bold (the label of an extra line).
double textHeight(const QString& text, const QFont& font, double width, int maxLines, int boldPrefix = 0);

// The height a card needs in a lane of that width: title line, subtitle, content and the extra lines.
double cardHeightFor(const WeekCardFonts& fonts, const WeekEntry& entry, const WeekCardFields& fields,
                     double laneWidth, const PlacementLabel& placementLabel);
