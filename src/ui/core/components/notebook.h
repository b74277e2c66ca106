#pragma once

// The paper-notebook look: sheets with a margin line, punched holes and ruled lines, hand-drawn
// underlines, dashed outlines, dotted leaders, sketched frames and pen rings. The numbers are free
// functions (tests call them); each painter repaints only when one of its fields changes.

#include <QColor>
#include <QList>
#include <QVariantList>
#include <QImage>
#include <QPointF>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "ui/core/components/picture_item.h"

#include <optional>
#include <utility>

namespace notebook {

// Hole centres of a sheet: none at 120 high or lower; min(holes, floor(height / 160)), at least one.
QList<QPointF> holeCentres(double width, double height, double margin, int holes);
constexpr double kHoleRadius = 9;
// Left edge of the 2-wide margin line: at the right margin when there is one, else at margin − 1.
double marginLineX(double width, double margin, std::optional<double> rightMargin);
// The ruled lines' y: offset + spacing − 0.5, then every spacing, below the height.
QList<double> ruledLines(double height, double spacing, double offset);
// Dot centres of a leader: 2, 8, 14 … below the width.
QList<double> leaderDots(double width);

}  // namespace notebook

class QSGGeometryNode;
class QSGNode;

// A node of flat-coloured rectangles (two triangles each): made when `old` is null, refilled otherwise.
// Thin lines drawn so cover only their own pixels; a painted image would be blended over its whole area.
QSGGeometryNode* rectanglesNode(QSGNode* old, const QList<QRectF>& rects, const QColor& color);
// Refills a node's triangle geometry with the rectangles and marks it dirty.
void setRectangles(QSGGeometryNode* node, const QList<QRectF>& rects);

// Sets a painter's field and repaints when it changed.
template <typename Item, typename T>
bool assignField(Item* item, T& field, const T& value) {
    if (field == value) return false;
    field = value;
    item->update();
    return true;
}

// Ruled lines across the item, one every `spacing`. Scene-graph lines, not a painted image: a field or a
// sheet of a long lesson is many thousand pixels high, and an image of that size would be painted and
// uploaded again whenever its height changes by a line. Given the band of its height in view (shownFrom,
// shownTo), it draws the lines of that band and a screen or so around it: every frame draws the lines it
// holds, and those of a long text would be many hundred. The drawn band moves in steps, not every scroll.
class RuledLinesPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing NOTIFY changed)
    Q_PROPERTY(double offset READ offset WRITE setOffset NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double shownFrom READ shownFrom WRITE setShownFrom NOTIFY shownChanged)
    Q_PROPERTY(double shownTo READ shownTo WRITE setShownTo NOTIFY shownChanged)
public:
    double spacing() const { return spacing_; }
    double offset() const { return offset_; }
    QColor color() const { return color_; }
    double shownFrom() const { return shownFrom_; }
    double shownTo() const { return shownTo_; }
    explicit RuledLinesPainter(QQuickItem* parent = nullptr) : QQuickItem(parent) { setFlag(ItemHasContents); }
    void setSpacing(double v) { if (assignField(this, spacing_, v)) emit changed(); }
    void setOffset(double v) { if (assignField(this, offset_, v)) emit changed(); }
    void setColor(const QColor& v) { if (assignField(this, color_, v)) emit changed(); }
    void setShownFrom(double v);
    void setShownTo(double v);
    // The band of lines drawn for a band in view: that band grown by about a screen, in steps of 1024.
    static std::pair<double, double> drawnBand(double shownFrom, double shownTo);
signals:
    void changed();
    void shownChanged();
protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
private:
    void updateBand();
    double spacing_ = 24;
    double offset_ = 0;
    QColor color_;
    double shownFrom_ = -qInf();
    double shownTo_ = qInf();
    std::pair<double, double> band_{-qInf(), qInf()};
};

// The sheet behind a NotebookSheet's content: ruled lines, margin line, punched holes. Drawn by the scene
// graph like the ruled lines, so a sheet growing with its text costs a few vertices, not a new image.
class SheetPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor pageColor READ pageColor WRITE setPageColor NOTIFY changed)
    Q_PROPERTY(QColor ruledLineColor READ ruledLineColor WRITE setRuledLineColor NOTIFY changed)
    Q_PROPERTY(QColor marginLineColor READ marginLineColor WRITE setMarginLineColor NOTIFY changed)
    Q_PROPERTY(QColor holeOutline READ holeOutline WRITE setHoleOutline NOTIFY changed)
    Q_PROPERTY(double margin READ margin WRITE setMargin NOTIFY changed)
    Q_PROPERTY(double rightMargin READ rightMargin WRITE setRightMargin NOTIFY changed)  // < 0: none
    Q_PROPERTY(double lineSpacing READ lineSpacing WRITE setLineSpacing NOTIFY changed)  // <= 0: no ruling
    Q_PROPERTY(double lineOffset READ lineOffset WRITE setLineOffset NOTIFY changed)
    Q_PROPERTY(int holes READ holes WRITE setHoles NOTIFY changed)
public:
    QColor pageColor() const { return pageColor_; }
    QColor ruledLineColor() const { return ruledLineColor_; }
    QColor marginLineColor() const { return marginLineColor_; }
    QColor holeOutline() const { return holeOutline_; }
    double margin() const { return margin_; }
    double rightMargin() const { return rightMargin_; }
    double lineSpacing() const { return lineSpacing_; }
    double lineOffset() const { return lineOffset_; }
    int holes() const { return holes_; }
    explicit SheetPainter(QQuickItem* parent = nullptr) : QQuickItem(parent) { setFlag(ItemHasContents); }
    void setPageColor(const QColor& v) { if (assignField(this, pageColor_, v)) emit changed(); }
    void setRuledLineColor(const QColor& v) { if (assignField(this, ruledLineColor_, v)) emit changed(); }
    void setMarginLineColor(const QColor& v) { if (assignField(this, marginLineColor_, v)) emit changed(); }
    void setHoleOutline(const QColor& v) { if (assignField(this, holeOutline_, v)) emit changed(); }
    void setMargin(double v) { if (assignField(this, margin_, v)) emit changed(); }
    void setRightMargin(double v) { if (assignField(this, rightMargin_, v)) emit changed(); }
    void setLineSpacing(double v) { if (assignField(this, lineSpacing_, v)) emit changed(); }
    void setLineOffset(double v) { if (assignField(this, lineOffset_, v)) emit changed(); }
    void setHoles(int v) { if (assignField(this, holes_, v)) emit changed(); }
    // One punched hole as drawn: page colour inside a 1-wide outline, at the device pixel ratio.
    static QImage holeImage(const QColor& page, const QColor& outline, double devicePixelRatio);
signals:
    void changed();
protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
private:
    QColor pageColor_, ruledLineColor_, marginLineColor_, holeOutline_;
    double margin_ = 36;
    double rightMargin_ = -1;
    double lineSpacing_ = 0;
    double lineOffset_ = 0;
    int holes_ = 0;
    QString holeLook_;  // the colours and pixel ratio the hole textures were made for
};

// What a stroke item draws besides its size.
struct StrokeLook {
    QColor color;
    double strokeWidth = 1;
    int seed = 0;
    double radius = 0;
};

// One shape of a seed or a stroke in a colour; the kinds below share the fields they need. Each look is
// painted once and kept (PictureItem). `looksAhead` names looks likely to be shown next (a day header's
// days in the weeks before and after), each a map of seed, color, strokeWidth and height (a field left
// out is this item's), or heightDelta for a height that differs from this item's by that much: their
// pictures at this item's width are painted ahead on the thread pool shortly after the item shows its own.
class NotebookStroke : public PictureItem {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY changed)
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY changed)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(QVariantList looksAhead READ looksAhead WRITE setLooksAhead NOTIFY changed)
public:
    using Draw = void (*)(QPainter*, QSizeF, const StrokeLook&);
    QColor color() const { return look_.color; }
    double strokeWidth() const { return look_.strokeWidth; }
    int seed() const { return look_.seed; }
    double radius() const { return look_.radius; }
    QVariantList looksAhead() const { return looksAhead_; }
    void setColor(const QColor& v) { if (assignField(this, look_.color, v)) fieldChanged(); }
    void setStrokeWidth(double v) { if (assignField(this, look_.strokeWidth, v)) fieldChanged(); }
    void setSeed(int v) { if (assignField(this, look_.seed, v)) fieldChanged(); }
    void setRadius(double v) { if (assignField(this, look_.radius, v)) fieldChanged(); }
    void setLooksAhead(const QVariantList& v);
signals:
    void changed();
protected:
    NotebookStroke(const char* kind, Draw draw, QQuickItem* parent);
    QString pictureKey() const override { return keyFor(look_); }
    Painting painting() const override { return paintingFor(look_); }
    void geometryChange(const QRectF& now, const QRectF& before) override;
    StrokeLook look_;
private:
    QString keyFor(const StrokeLook& look) const;
    Painting paintingFor(const StrokeLook& look) const;
    void fieldChanged();
    void paintAhead();
    const char* kind_;
    Draw draw_;
    QVariantList looksAhead_;
    class QTimer* ahead_ = nullptr;
};

// A hand-drawn underline (stroke 3, round caps) across the item; make it 10 high.
class UnderlinePainter : public NotebookStroke {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit UnderlinePainter(QQuickItem* parent = nullptr);
};

// Dashes 5 long every 10 along the rounded outline of the item.
class DashedPainter : public NotebookStroke {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DashedPainter(QQuickItem* parent = nullptr);
};

// Dots of radius 1 on the middle line at 2, 8, 14 …; make it 4 high.
class DottedPainter : public NotebookStroke {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DottedPainter(QQuickItem* parent = nullptr);
};

// The seeded sketched frame around the item: the first pass in the colour, later ones at half alpha.
class SketchedFramePainter : public NotebookStroke {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SketchedFramePainter(QQuickItem* parent = nullptr);
};

// The seeded pen ring around a text: the item is the text grown by 7 left and right, 5 above and below.
class PenRingPainter : public NotebookStroke {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit PenRingPainter(QQuickItem* parent = nullptr);
};
