#include "ui/core/components/blended_strip.h"

#include "ui/core/components/notebook.h"

#include <QSGGeometryNode>
#include <QSGMaterial>
#include <QSGMaterialShader>

#include <cstring>

namespace {

// One material type per mode: the blend factors are part of the pipeline, so strips batch only with
// strips of their own mode.
class StripMaterial : public QSGMaterial {
public:
    StripMaterial(BlendedStrip::Mode mode, const QColor& colour) : mode(mode), colour(colour) {
        setFlag(Blending);  // drawn in the pass after the opaque card below it, in the order of the tree
    }

    QSGMaterialType* type() const override {
        static QSGMaterialType multiply, screen;
        return mode == BlendedStrip::Screen ? &screen : &multiply;
    }
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode) const override;
    int compare(const QSGMaterial* other) const override {
        const QRgb a = colour.rgba(), b = static_cast<const StripMaterial*>(other)->colour.rgba();
        return a == b ? 0 : (a < b ? -1 : 1);
    }

    const BlendedStrip::Mode mode;
    QColor colour;
};

class StripShader : public QSGMaterialShader {
public:
    StripShader() {
        setShaderFileName(VertexStage, QStringLiteral(":/shaders/blended_strip.vert.qsb"));
        setShaderFileName(FragmentStage, QStringLiteral(":/shaders/blended_strip.frag.qsb"));
        setFlag(UpdatesGraphicsPipelineState);
    }

    bool updateUniformData(RenderState& state, QSGMaterial* now, QSGMaterial* before) override {
        QByteArray* buffer = state.uniformData();
        bool changed = false;
        if (state.isMatrixDirty()) {
            std::memcpy(buffer->data(), state.combinedMatrix().constData(), 64);
            changed = true;
        }
        const auto* material = static_cast<StripMaterial*>(now);
        const auto* old = static_cast<StripMaterial*>(before);
        if (!old || old->colour != material->colour || state.isOpacityDirty()) {
            // Laid on with weight a, multiply is under × (white mixed towards the colour by a), and
            // screen is c·a + under × (1 − c·a): the colour as the factors want it.
            const QColor c = material->colour.toRgb();
            const float a = float(c.alphaF() * state.opacity());
            const float r = float(c.redF()), g = float(c.greenF()), b = float(c.blueF());
            float colour[4] = {1 - a + a * r, 1 - a + a * g, 1 - a + a * b, 1};
            if (material->mode == BlendedStrip::Screen) {
                colour[0] = r * a;
                colour[1] = g * a;
                colour[2] = b * a;
                colour[3] = a;
            }
            std::memcpy(buffer->data() + 64, colour, sizeof colour);
            changed = true;
        }
        return changed;
    }

    bool updateGraphicsPipelineState(RenderState&, GraphicsPipelineState* ps, QSGMaterial* now, QSGMaterial*) override {
        ps->blendEnable = true;
        if (static_cast<StripMaterial*>(now)->mode == BlendedStrip::Screen) {
            ps->srcColor = GraphicsPipelineState::One;
            ps->dstColor = GraphicsPipelineState::OneMinusSrcColor;
        } else {
            ps->srcColor = GraphicsPipelineState::DstColor;
            ps->dstColor = GraphicsPipelineState::Zero;
        }
        return true;
    }
};

QSGMaterialShader* StripMaterial::createShader(QSGRendererInterface::RenderMode) const { return new StripShader; }

}  // namespace

BlendedStrip::BlendedStrip(QQuickItem* parent) : QQuickItem(parent) { setFlag(ItemHasContents); }

BlendedStrip::~BlendedStrip() = default;

void BlendedStrip::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    emit colorChanged();
    update();
}

void BlendedStrip::setMode(Mode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    emit modeChanged();
    update();
}

void BlendedStrip::setBackdrop(QQuickItem* backdrop) {
    if (backdrop == backdrop_) return;
    backdrop_ = backdrop;
    watchBackdrop();
    emit backdropChanged();
    update();
}

void BlendedStrip::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    update();  // also a move: the backdrop's children lie elsewhere under it
}

// The spans follow the backdrop's children as they come, go, move, resize, show and hide.
void BlendedStrip::watchBackdrop() {
    for (const auto& c : std::as_const(watches_)) disconnect(c);
    watches_.clear();
    if (!backdrop_) return;
    const auto again = [this] {
        watchBackdrop();
        update();
    };
    watches_ << connect(backdrop_, &QQuickItem::childrenChanged, this, again);
    watches_ << connect(backdrop_, &QQuickItem::xChanged, this, &QQuickItem::update);
    for (QQuickItem* child : backdrop_->childItems()) {
        for (auto signal : {&QQuickItem::xChanged, &QQuickItem::widthChanged, &QQuickItem::visibleChanged})
            watches_ << connect(child, signal, this, &QQuickItem::update);
    }
}

QList<QRectF> BlendedStrip::covered() const {
    const QRectF all = boundingRect();
    if (!backdrop_) return {all};
    QList<QRectF> out;
    for (const QQuickItem* child : backdrop_->childItems()) {
        if (!child->isVisible() || child->width() <= 0) continue;
        // Side by side: only the horizontal extent counts, the strip lies across them.
        const QRectF span = child->mapRectToItem(this, QRectF(0, 0, child->width(), 1));
        const QRectF r = QRectF(span.left(), all.top(), span.width(), all.height()) & all;
        if (!r.isEmpty()) out << r;
    }
    return out;
}

QSGNode* BlendedStrip::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    auto* node = static_cast<QSGGeometryNode*>(old);
    const QList<QRectF> rects = color_.alpha() > 0 ? covered() : QList<QRectF>();
    if (!node) {
        if (rects.isEmpty()) return nullptr;
        node = new QSGGeometryNode;
        auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
        geometry->setDrawingMode(QSGGeometry::DrawTriangles);
        node->setGeometry(geometry);
        node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
        shown_.clear();
    }
    auto* material = static_cast<StripMaterial*>(node->material());
    if (!material || material->mode != mode_) {
        node->setMaterial(new StripMaterial(mode_, color_));  // deletes the old one
        node->markDirty(QSGNode::DirtyMaterial);
    } else if (material->colour != color_) {
        material->colour = color_;
        node->markDirty(QSGNode::DirtyMaterial);
    }
    // Kept when empty (paging between weeks with and without the strip changes no nodes), and the
    // vertices are touched only when the spans moved.
    if (rects == shown_ && node->geometry()->vertexCount() == int(rects.size()) * 6) return node;
    shown_ = rects;
    setRectangles(node, rects);
    return node;
}
