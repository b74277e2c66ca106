#include "ui/core/components/subject_card.h"

#include "domain/hand_drawn.h"

#include <QPainter>

namespace subjectCard {

double radius(const PlannerTheme& theme) { return theme.squareCorners ? 0 : 6; }

QColor fill(const PlannerColors& colors, bool hasBody, const QColor& background) {
    if (background.isValid()) return background;
    QColor card = colors.card();
    if (hasBody) card.setAlphaF(0.85f);
    return card;
}

QFont subjectStyle(const ThemeData& theme) {
    QFont title;
    title.setPixelSize(16);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 0.15);
    QFont f = theme.planner.accent(title);
    f.setWeight(QFont::Bold);
    return f;
}

double highlighterBandAlpha(bool dark) { return dark ? 0.45 : 0.28; }
double highlighterStrokeAlpha(bool dark) { return dark ? 0.14 : 0.10; }

}  // namespace subjectCard

QPainterPath handPath(const QList<QPointF>& points) {
    QPainterPath path;
    if (points.isEmpty()) return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    return path;
}

QString SubjectCards::markOf(const ThemeData& theme) const {
    switch (theme.planner.theme().cardMark) {
    case CardMark::bar:
        return QStringLiteral("bar");
    case CardMark::drip:
        return QStringLiteral("drip");
    case CardMark::highlighter:
        break;
    }
    return QStringLiteral("highlighter");
}

int SubjectCards::seedOf(const QString& text) const { return int(stableHash(text)); }

SubjectMark::SubjectMark(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &SubjectMark::changed, this, [this] { update(); });
}

void SubjectMark::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    emit changed();
}

void SubjectMark::setSeed(int seed) {
    if (seed_ == seed) return;
    seed_ = seed;
    emit changed();
}

void SubjectMark::setDark(bool dark) {
    if (dark_ == dark) return;
    dark_ = dark;
    emit changed();
}

namespace {

QColor withAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

void HighlighterMark::paintInto(QPainter& p, QSizeF size, const QColor& color, qint64 seed, bool dark) {
    const HighlighterShape shape = HighlighterShape::of(seed, size.width(), size.height());
    QPainterPath band = handPath(shape.band);
    band.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(band, withAlpha(color, subjectCard::highlighterBandAlpha(dark)));
    p.setClipPath(band);
    QPen pen(withAlpha(color, subjectCard::highlighterStrokeAlpha(dark)), shape.strokeWidth, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    for (const QLineF& line : shape.strokes) p.drawLine(line);
    p.restore();
}

void HighlighterMark::paint(QPainter* painter) { paintInto(*painter, size(), color_, seed_, dark_); }

void DripMark::paintInto(QPainter& p, QSizeF size, const QColor& color, qint64 seed) {
    QPainterPath outline = handPath(DripShape::of(seed, size.width(), size.height()).outline);
    outline.closeSubpath();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(outline, withAlpha(color, 1));
    p.restore();
}

void DripMark::paint(QPainter* painter) { paintInto(*painter, size(), color_, seed_); }

void BarMark::setRadius(double radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    emit changed();
}

void BarMark::paint(QPainter* painter) {
    const QRectF r(QPointF(0, 0), size());
    QPainterPath path;
    path.addRoundedRect(r.adjusted(0, 0, 0, radius_), radius_, radius_);  // only the top corners show
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipRect(r);
    painter->fillPath(path, withAlpha(color_, 1));
}
