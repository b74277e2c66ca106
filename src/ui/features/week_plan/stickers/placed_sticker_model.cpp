/*
 * Keeps a sticker selection in step with the shared provider and sends sticker edits to the
 * repository. The selection is written to the provider only, and the listener set up in attach
 * brings it back into `selected_` and signals QML. Gestures first use the pure functions for a new
 * centre, scale or rotation, then store the outcome through move or reshape. Until a container is
 * attached, the calls that select or write do nothing.
 */
#include "placed_sticker_model.h"

#include "data/repositories/sticker_repository.h"
#include "ui/core/app_scope.h"
#include "ui/shared/week/week_plan_providers.h"
#include "ui/core/snack_bar/write_feedback.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

// A 380 wide column at scale 2 gives 380 * 28 / 190 * 2 = 112.
double placedSticker::artWidth(double columnWidth, double scale) {
    return columnWidth * 28 / 190 * scale;
}

// The centre is a fraction of the grid, the delta is in pixels: 95 px on a 380 px wide grid moves
// x from 0.5 to 0.75. The negated comparisons also turn away NaN sizes.
std::optional<QPointF> placedSticker::moved(QPointF centre, QPointF delta, QSizeF grid) {
    if (!(grid.width() > 0) || !(grid.height() > 0)) return std::nullopt;
    return QPointF(std::clamp(centre.x() + delta.x() / grid.width(), 0.0, 1.0),
                   std::clamp(centre.y() + delta.y() / grid.height(), 0.0, 1.0));
}

// Records the starting distance and angle from the centre, against which turned measures each
// later pointer position.
std::optional<placedSticker::Grab> placedSticker::grab(QPointF pointer, QPointF centre, double scale, double rotation) {
    const QPointF d = pointer - centre;
    const double distance = std::hypot(d.x(), d.y());
    if (!(distance >= 1)) return std::nullopt;
    return Grab{distance, std::atan2(d.y(), d.x()), scale, rotation};
}

// Works from the grab, not from the previous step, so rounding does not add up. A pointer going
// from distance 40 to 60 turns scale 2 into 3, kept within 0.5 to 15. When atan2 jumps between
// -180 and 180 degrees the rotation jumps by a full turn, which looks the same.
std::optional<placedSticker::Shape> placedSticker::turned(const Grab& grab, QPointF pointer, QPointF centre) {
    const QPointF d = pointer - centre;
    const double distance = std::hypot(d.x(), d.y());
    if (!(distance >= 1)) return std::nullopt;
    return Shape{std::clamp(grab.scale * distance / grab.distance, 0.5, 15.0),
                 grab.rotation + (std::atan2(d.y(), d.x()) - grab.angle) * 180 / std::numbers::pi};
}

PlacedStickerModel::PlacedStickerModel(QObject* parent) : QObject(parent) {}

void PlacedStickerModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Only a bare pointer is kept, so the container has to outlive its use here.
void PlacedStickerModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    subscriptions_.push_back(container.listen<std::optional<QString>>(
        selectedStickerProvider, [this](const std::optional<QString>& id) {
            // No selection is shown to QML as an empty string; an unchanged value sends no signal.
            const QString now = id.value_or(QString());
            if (now == selected_) return;
            selected_ = now;
            emit selectedChanged();
        },
        true));
}

// Toggling the selected id clears the selection; another id replaces it, so at most one sticker is
// selected.
void PlacedStickerModel::toggle(const QString& id) {
    if (!container_) return;
    const auto now = container_->read(selectedStickerProvider);
    container_->setState(selectedStickerProvider, now == id ? std::optional<QString>() : std::optional<QString>(id));
}

void PlacedStickerModel::clearSelection() {
    if (container_ && container_->read(selectedStickerProvider))
        container_->setState(selectedStickerProvider, std::optional<QString>());
}

// Success needs no action of its own; a failure also reports the id, so the view can drop that
// sticker's live values.
void PlacedStickerModel::guard(QFuture<void> write, const QString& id) {
    writeFeedback::watch(write, this, writeFeedback::messengerOf(this), [] {}, [this, id] { emit writeFailed(id); });
}

void PlacedStickerModel::move(const QString& id, double x, double y) {
    if (container_) guard(container_->read(stickerRepositoryProvider)->move(id, x, y), id);
}

void PlacedStickerModel::reshape(const QString& id, const QVariant& rotation, const QVariant& scale) {
    if (!container_) return;
    StickerRepository::Shape shape;
    // Undefined and null from QML both leave the field unset, and a call with neither value writes
    // nothing.
    if (rotation.isValid() && !rotation.isNull()) shape.rotation = rotation.toDouble();
    if (scale.isValid() && !scale.isNull()) shape.scale = scale.toDouble();
    if (!shape.rotation && !shape.scale) return;
    guard(container_->read(stickerRepositoryProvider)->reshape(id, shape), id);
}

// The selection goes before the write starts, so it does not point at a sticker being removed. The
// undo bar appears only after the removal succeeded.
void PlacedStickerModel::remove(const QString& id) {
    if (!container_) return;
    clearSelection();
    const auto repository = container_->read(stickerRepositoryProvider);
    const QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    writeFeedback::watch(repository->remove(id), this, messenger, [repository, id, messenger] {
        if (!messenger) return;
        messenger->replaceCurrent({u"Sticker entfernt"_s, u"Rückgängig"_s,
                                   [repository, id, messenger] {
                                       auto restored = repository->restore(id);
                                       // Undo captures the repository and the messenger but not
                                       // this model, so it does not depend on the model still
                                       // existing.
                                       if (auto* m = messenger.data())
                                           writeFeedback::watch(restored, m, messenger, [] {});
                                   },
                                   2500});
    });
}

// QML gets undefined when the grid has no size.
QVariant PlacedStickerModel::moved(double x, double y, double dx, double dy, double gridWidth, double gridHeight) const {
    const auto p = placedSticker::moved({x, y}, {dx, dy}, {gridWidth, gridHeight});
    return p ? QVariant(*p) : QVariant();
}

QVariant PlacedStickerModel::grab(double px, double py, double cx, double cy, double scale, double rotation) const {
    const auto g = placedSticker::grab({px, py}, {cx, cy}, scale, rotation);
    if (!g) return {};
    return QVariantMap{{u"distance"_s, g->distance}, {u"angle"_s, g->angle}, {u"scale"_s, g->scale}, {u"rotation"_s, g->rotation}};
}

// Takes back the map that grab returned, so the four keys must be the same in both. An undefined
// grab becomes an empty map and yields undefined again.
QVariant PlacedStickerModel::turned(const QVariant& grab, double px, double py, double cx, double cy) const {
    const QVariantMap m = grab.toMap();
    if (m.isEmpty()) return {};
    const placedSticker::Grab g{m.value(u"distance"_s).toDouble(), m.value(u"angle"_s).toDouble(),
                                m.value(u"scale"_s).toDouble(), m.value(u"rotation"_s).toDouble()};
    const auto shape = placedSticker::turned(g, {px, py}, {cx, cy});
    if (!shape) return {};
    return QVariantMap{{u"scale"_s, shape->scale}, {u"rotation"_s, shape->rotation}};
}
