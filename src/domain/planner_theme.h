#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

enum class DayHeaderStyle { sketched, block, gravestone };
enum class TodayMark { heavierFrame, inverted, glow };
enum class NoteMark { washi, dogEar, spider };
enum class CardMark { highlighter, bar, drip };
enum class BreakStyle { band, rule, glow };

// Where a decoration picture sits on the page.
enum class BackgroundAnchor { topLeft, topCenter, topRight, bottomLeft, bottomRight };

struct AnchorAlignment {
    double x;  // -1 left, 0 centre, 1 right
    double y;  // -1 top, 0 centre, 1 bottom
};

// "topLeft", "topCenter", ... as used in asset file names.
QString anchorName(BackgroundAnchor anchor);
AnchorAlignment anchorAlignment(BackgroundAnchor anchor);

// A decoration picture as placed on the page: the SVG text and its own width.
struct PlacedDecoration {
    BackgroundAnchor anchor;
    QString svg;
    double width;

    static PlacedDecoration of(BackgroundAnchor anchor, const QString& svg);
};

// The number of the first ` <name>="digits and points"` attribute anywhere in an SVG text, 0 when none or not a number.
double svgSize(const QString& svg, const QString& attribute);

struct PaperRuling {
    quint32 colour;
    double step;
};

// One of the five built-in looks of a week page. Only the constants below exist; they are handed out by reference.
class PlannerTheme {
public:
    QList<BackgroundAnchor> decorations;
    bool hasColumnMotif = false;
    std::optional<PaperRuling> ruling;
    double accentScale = 1.0;
    std::optional<QString> displayFont;
    std::optional<QString> displayFontAsset;
    DayHeaderStyle dayHeader = DayHeaderStyle::sketched;
    TodayMark todayMark = TodayMark::heavierFrame;
    NoteMark noteMark = NoteMark::washi;
    CardMark cardMark = CardMark::highlighter;
    BreakStyle breakStyle = BreakStyle::band;
    double tintAlpha = 0.28;
    bool squareCorners = false;
    QString key;
    QString name;
    quint32 page = 0;
    quint32 card = 0;
    quint32 outline = 0;
    quint32 ink = 0;
    quint32 mutedInk = 0;
    quint32 faintInk = 0;
    quint32 lineInk = 0;
    quint32 breakInk = 0;
    quint32 specialTint = 0;
    quint32 unnamedSubject = 0;
    QString accentFont;
    QString accentFontAsset;
    QString accentBoldAsset;
    bool isDark = false;
    const PlannerTheme* lightTwin = nullptr;
    QList<quint32> weekdayTints;  // Monday first

    static const PlannerTheme& classic();
    static const PlannerTheme& classicDark();
    static const PlannerTheme& klar();
    static const PlannerTheme& herbst();
    static const PlannerTheme& halloween();
    // The five themes in picker order.
    static const QList<const PlannerTheme*>& all();
    // Exact key match; "classic" for anything else (old or unknown keys).
    static const PlannerTheme& byKey(const QString& key);

    // The light theme to print this one with.
    const PlannerTheme& printable() const;

    QString backgroundAsset() const;
    QString columnMotifAsset() const;
    QString decorationAsset(BackgroundAnchor anchor) const;

    // The subject colour laid thinly over the card.
    quint32 badgeFill(quint32 argb) const;
    // White on dark colours, near-black otherwise.
    static quint32 inkOn(quint32 argb);
    // Ink for a card title over its mark.
    quint32 markInk(quint32 argb) const;
    // Weekday 1 (Monday) .. 7 (Sunday), wrapping over the tints (Sunday takes Monday's).
    quint32 weekdayTint(int weekday) const;

    bool operator==(const PlannerTheme& other) const { return key == other.key; }
};
