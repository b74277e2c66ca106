#pragma once

// The subject card's numbers and marks: its corner radius, fill and title font (the week page
// measures card heights with exactly `subjectStyle`), and the mark behind a card title in the
// planner theme's style (highlighter, bar, drip).

#include "ui/core/theme/theme_data.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace subjectCard {

constexpr double kLineHeight = 1.15;  // of `subjectStyle`

// 0 for planner themes with square corners, else 6.
double radius(const PlannerTheme& theme);
// `background` when valid; else the planner card colour, at alpha 0.85 when the card has a body.
QColor fill(const PlannerColors& colors, bool hasBody, const QColor& background = {});
// "highlighter", "bar" or "drip": the mark behind a card title in the planner theme's style.
QString markKind(const PlannerTheme& theme);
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

// The mark behind a card title in the planner theme's style, whichever of the three the card shows:
// "highlighter" and "drip" fill the title area; "bar" fills the title strip out to the card's edges
// (the title area and 4 beyond its left, top and right) with its top corners rounded by `radius`.
// Painting a mark is the costly part of showing another week, so equal marks share one cached image:
// paging back and forth paints nothing again. The images sit in the scene graph's shared texture atlas
// rather than one texture per card.
class SubjectMark : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY changed)
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    QML_ELEMENT

public:
    explicit SubjectMark(QQuickItem* parent = nullptr);
    QString kind() const { return kind_; }
    void setKind(const QString& kind);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    int seed() const { return seed_; }
    void setSeed(int seed);
    bool dark() const { return dark_; }
    void setDark(bool dark);
    double radius() const { return radius_; }
    void setRadius(double radius);

    // The mark painted at `size` × `devicePixelRatio`; equal arguments give the one cached image.
    static QImage image(const QString& kind, QSizeF size, const QColor& color, qint64 seed, bool dark, double radius,
                        double devicePixelRatio);
    // Everything that image shows: the key of its kept texture.
    static QString imageKey(const QString& kind, QSizeF size, const QColor& color, qint64 seed, bool dark, double radius,
                            double devicePixelRatio);
    static void paintHighlighter(QPainter& p, QSizeF size, const QColor& color, qint64 seed, bool dark);
    static void paintDrip(QPainter& p, QSizeF size, const QColor& color, qint64 seed);
    static void paintBar(QPainter& p, QSizeF size, const QColor& color, double radius);

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

private:
    QString kind_ = QStringLiteral("highlighter");
    QColor color_;
    int seed_ = 0;
    bool dark_ = false;
    double radius_ = 0;
    QString shown_;  // the key of the node's texture
};
