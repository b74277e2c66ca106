#pragma once

// The subject card's numbers and marks: its corner radius, fill and title font (the week page
// measures card heights with exactly `subjectStyle`), and the three marks painted behind a card
// title in the planner theme's style (highlighter, bar, drip). `HighlighterMark` also stands alone
// behind a lesson title of the today page.

#include "ui/core/theme/theme_data.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace subjectCard {

constexpr double kLineHeight = 1.15;  // of `subjectStyle`

// 0 for planner themes with square corners, else 6.
double radius(const PlannerTheme& theme);
// `background` when valid; else the planner card colour, at alpha 0.85 when the card has a body.
QColor fill(const PlannerColors& colors, bool hasBody, const QColor& background = {});
// The theme's medium title style (16 px) in the planner accent font, weight 700.
QFont subjectStyle(const ThemeData& theme);
// The highlighter band's and streaks' alphas (0.45/0.14 in a dark planner theme, else 0.28/0.10).
double highlighterBandAlpha(bool dark);
double highlighterStrokeAlpha(bool dark);

}  // namespace subjectCard

// The point lists of the hand-drawn shapes as paths: move to the first, lines to the others, open.
QPainterPath handPath(const QList<QPointF>& points);
inline QPointF handOffset(QPointF point) { return point; }

// `SubjectCards` in QML: the card's numbers for its QML view.
class SubjectCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit SubjectCards(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE double radius(const ThemeData& theme) const { return subjectCard::radius(theme.planner.theme()); }
    Q_INVOKABLE QColor fill(const ThemeData& theme, bool hasBody) const { return subjectCard::fill(theme.planner, hasBody); }
    Q_INVOKABLE bool darkPlanner(const ThemeData& theme) const { return theme.planner.theme().isDark; }
    Q_INVOKABLE QFont subjectStyle(const ThemeData& theme) const { return subjectCard::subjectStyle(theme); }
    Q_INVOKABLE double lineHeight() const { return subjectCard::kLineHeight; }
    // "highlighter", "bar" or "drip".
    Q_INVOKABLE QString markOf(const ThemeData& theme) const;
    // The seed of a card's mark: stableHash of the row id.
    Q_INVOKABLE int seedOf(const QString& text) const;
};

// A mark painted behind a title; repaints only when one of its fields changes.
class SubjectMark : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    QML_ANONYMOUS

public:
    explicit SubjectMark(QQuickItem* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    int seed() const { return seed_; }
    void setSeed(int seed);
    bool dark() const { return dark_; }
    void setDark(bool dark);

signals:
    void changed();

protected:
    QColor color_;
    int seed_ = 0;
    bool dark_ = false;
};

class HighlighterMark : public SubjectMark {
    Q_OBJECT
    QML_ELEMENT
public:
    using SubjectMark::SubjectMark;
    void paint(QPainter* painter) override;
    static void paintInto(QPainter& p, QSizeF size, const QColor& color, qint64 seed, bool dark);
};

class DripMark : public SubjectMark {
    Q_OBJECT
    QML_ELEMENT
public:
    using SubjectMark::SubjectMark;
    void paint(QPainter* painter) override;
    static void paintInto(QPainter& p, QSizeF size, const QColor& color, qint64 seed);
};

// Fills the title strip out to the card's edges: the title area and 4 beyond its left, top and right.
// The item covers that whole rectangle and rounds its top corners with the card's `radius`.
class BarMark : public SubjectMark {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
public:
    using SubjectMark::SubjectMark;
    double radius() const { return radius_; }
    void setRadius(double radius);
    void paint(QPainter* painter) override;
    // In the title area's coordinates.
    static QRectF barRect(QSizeF titleArea) { return QRectF(QPointF(-4, -4), QPointF(titleArea.width() + 4, titleArea.height())); }

private:
    double radius_ = 0;
};
