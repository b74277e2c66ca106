#include "planner_paper.h"

#include "domain/planner_palette.h"
#include "domain/planner_theme.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

RulingLines rulingLines(double step, double width, double height) {
    RulingLines lines;
    if (step <= 0) return lines;
    for (double y = step; y < height; y += step) lines.horizontal << y;
    for (double x = step; x < width; x += step) lines.vertical << x;
    return lines;
}

RulingPainter::RulingPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Opaque when its fill is: nothing below then shows through, and the quad is drawn without blending.
    connect(this, &QQuickPaintedItem::fillColorChanged, this, [this] { setOpaquePainting(fillColor().alpha() == 255); });
}

void RulingPainter::setStep(double step) {
    if (step_ == step) return;
    step_ = step;
    emit changed();
    update();
}

void RulingPainter::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    emit changed();
    update();
}

void RulingPainter::setBackground(const QString& background) {
    if (background_ == background) return;
    background_ = background;
    // The pictures are read once per run, as the column motifs are.
    const QString path = background.startsWith(u"qrc:/"_qs) ? background.mid(5) : background;
    picture_ = path.isEmpty() ? nullptr : ColumnMotif::tile(path);
    emit changed();
    update();
}

void RulingPainter::paint(QPainter* painter) {
    if (picture_) picture_->render(painter, QRectF(0, 0, width(), height()));
    const RulingLines lines = rulingLines(step_, width(), height());
    painter->setPen(QPen(colour_, 1));
    for (double y : lines.horizontal) painter->drawLine(QPointF(0, y), QPointF(width(), y));
    for (double x : lines.vertical) painter->drawLine(QPointF(x, 0), QPointF(x, height()));
}

double columnTilesStart(int weekday, double tileHeight) { return -PlannerPalette::columnMotifStart(weekday) * tileHeight; }

ColumnMotif::ColumnMotif(QQuickItem* parent) : QQuickPaintedItem(parent) {}

std::shared_ptr<QSvgRenderer> ColumnMotif::tile(const QString& assetPath) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> tiles;  // for the whole run, failures included
    const auto it = tiles.constFind(assetPath);
    if (it != tiles.constEnd()) return *it;
    auto renderer = std::make_shared<QSvgRenderer>(u":/"_qs + assetPath);
    if (!renderer->isValid()) renderer.reset();
    tiles.insert(assetPath, renderer);
    return renderer;
}

void ColumnMotif::setThemeKey(const QString& key) {
    if (themeKey_ == key) return;
    themeKey_ = key;
    const PlannerTheme& theme = PlannerTheme::byKey(key);
    picture_ = theme.hasColumnMotif ? tile(theme.columnMotifAsset()) : nullptr;
    emit changed();
    update();
}

void ColumnMotif::setWeekday(int weekday) {
    if (weekday_ == weekday) return;
    weekday_ = weekday;
    emit changed();
    update();
}

void ColumnMotif::setCornerRadius(double radius) {
    if (radius_ == radius) return;
    radius_ = radius;
    emit changed();
    update();
}

void ColumnMotif::paint(QPainter* painter) {
    if (!picture_) return;
    const QSizeF picture = picture_->defaultSize();
    const double W = width(), H = height();
    if (picture.width() <= 0 || picture.height() <= 0 || W <= 0 || H <= 0) return;
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, W, H), radius_, radius_);
    painter->setClipPath(clip);
    const double s = W / picture.width();
    const double t = picture.height() * s;
    for (double y = columnTilesStart(weekday_, t); y < H; y += t) picture_->render(painter, QRectF(0, y, W, t));
}
