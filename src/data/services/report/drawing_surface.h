#pragma once

// The raw drawing operations the hand-drawn marks of the printed documents use, in the PDF's own terms:
// origin at the bottom left of a box, y growing upwards, one unit per point. Two backends: one paints
// through a QPainter (into a PDF or onto the screen), one records the operations for tests.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;

enum class LineCap { butt, round };

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void setStrokeAlpha(double alpha) = 0;
    virtual void setFillAlpha(double alpha) = 0;
    // ARGB; the colour's own alpha multiplies the state's alpha.
    virtual void setStrokeColour(quint32 argb) = 0;
    virtual void setFillColour(quint32 argb) = 0;
    virtual void setLineWidth(double width) = 0;
    virtual void setLineCap(LineCap cap) = 0;
    virtual void moveTo(QPointF p) = 0;
    virtual void lineTo(QPointF p) = 0;
    virtual void closePath() = 0;
    virtual void rect(const QRectF& r) = 0;
    virtual void ellipse(QPointF centre, double rx, double ry) = 0;
    // Each of these three consumes the current path.
    virtual void fill() = 0;  // non-zero rule
    virtual void stroke() = 0;
    virtual void clip() = 0;
};

// Paints into the box `box` (y downwards, as the painter's coordinates are); the flip to y upwards is
// set once on the painter, so shapes map straight through.
class PainterSurface final : public DrawingSurface {
public:
    PainterSurface(QPainter& painter, const QRectF& box);
    ~PainterSurface() override;

    void save() override;
    void restore() override;
    void setStrokeAlpha(double alpha) override { state_.strokeAlpha = alpha; }
    void setFillAlpha(double alpha) override { state_.fillAlpha = alpha; }
    void setStrokeColour(quint32 argb) override { state_.stroke = argb; }
    void setFillColour(quint32 argb) override { state_.fill = argb; }
    void setLineWidth(double width) override { state_.width = width; }
    void setLineCap(LineCap cap) override { state_.cap = cap; }
    void moveTo(QPointF p) override { path_.moveTo(p); }
    void lineTo(QPointF p) override { path_.lineTo(p); }
    void closePath() override { path_.closeSubpath(); }
    void rect(const QRectF& r) override { path_.addRect(r); }
    void ellipse(QPointF centre, double rx, double ry) override { path_.addEllipse(centre, rx, ry); }
    void fill() override;
    void stroke() override;
    void clip() override;

private:
    struct State {
        double strokeAlpha = 1;
        double fillAlpha = 1;
        quint32 stroke = 0xFF000000;
        quint32 fill = 0xFF000000;
        double width = 1;
        LineCap cap = LineCap::butt;
    };
    QPainter& painter_;
    State state_;
    std::vector<State> saved_;
    QPainterPath path_;
};

// Writes every operation as one text line ("save", "fill-alpha 0.28", "move 1.2 3.4", ...), numbers
// rounded to 1/1000, so tests compare drawings as lists.
class RecordingSurface final : public DrawingSurface {
public:
    QStringList ops;

    void save() override { ops << QStringLiteral("save"); }
    void restore() override { ops << QStringLiteral("restore"); }
    void setStrokeAlpha(double alpha) override { add(QStringLiteral("stroke-alpha"), {alpha}); }
    void setFillAlpha(double alpha) override { add(QStringLiteral("fill-alpha"), {alpha}); }
    void setStrokeColour(quint32 argb) override;
    void setFillColour(quint32 argb) override;
    void setLineWidth(double width) override { add(QStringLiteral("width"), {width}); }
    void setLineCap(LineCap cap) override {
        ops << (cap == LineCap::round ? QStringLiteral("cap round") : QStringLiteral("cap butt"));
    }
    void moveTo(QPointF p) override { add(QStringLiteral("move"), {p.x(), p.y()}); }
    void lineTo(QPointF p) override { add(QStringLiteral("line"), {p.x(), p.y()}); }
    void closePath() override { ops << QStringLiteral("close"); }
    void rect(const QRectF& r) override { add(QStringLiteral("rect"), {r.x(), r.y(), r.width(), r.height()}); }
    void ellipse(QPointF c, double rx, double ry) override { add(QStringLiteral("ellipse"), {c.x(), c.y(), rx, ry}); }
    void fill() override { ops << QStringLiteral("fill"); }
    void stroke() override { ops << QStringLiteral("stroke"); }
    void clip() override { ops << QStringLiteral("clip"); }

    static QString number(double v);

private:
    void add(const QString& op, std::initializer_list<double> values);
};
