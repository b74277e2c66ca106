#pragma once

#include "data/services/database/app_database.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QFuture>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// Uniform doubles in [0, 1). Called on the UI thread only.
using UniformRandom = std::function<double()>;

// The stickers placed on week plans: placing, moving, reshaping, removing and restoring one, and the kinds
// used lately. Every write stamps updated_at; a sticker is changed whatever its deleted_at. Values that
// are not finite numbers are refused with a FormatError before anything is written.
class StickerRepository {
public:
    // `random` draws the tilt of new stickers; every copy of the repository shares its state.
    StickerRepository(AppDatabase& db, Clock clock, UniformRandom random);
    // A generator without a fixed seed, for the program.
    static UniformRandom unseededRandom();

    // x and y, the centre as fractions of the week grid, each clamped to 0..1.
    QFuture<void> move(const QString& id, double x, double y) const;
    struct Shape {
        std::optional<double> rotation{};  // degrees, wrapped into (-180, 180]
        std::optional<double> scale{};     // clamped to 0.5..15
    };
    // Writes what is given (updated_at always).
    QFuture<void> reshape(const QString& id, Shape shape) const;
    QFuture<void> remove(const QString& id) const;
    QFuture<void> restore(const QString& id) const;

    // A random angle from -8 up to 8 degrees for a sticker being placed.
    double tilt() const;
    struct NewSticker {
        std::optional<double> rotation{};  // none: a tilt
        QString stickerKey{};
        QString wochenplanId{};
        double x = 0.5;
        double y = 0.5;
    };
    // Places a sticker at scale 2.5 on the week; returns its id.
    QFuture<QString> add(NewSticker sticker) const;
    // The keys of the live stickers, most recently changed first, each once, at most 6.
    QFuture<QStringList> recentKeys() const;

    // The angle in (-180, 180]: 180 stays, -180 gives 180, 190 gives -170. Not a number stays one.
    static double _wrap(double degrees);

private:
    AppDatabase* db_;
    Clock clock_;
    UniformRandom random_;
};

extern const state::Provider<std::shared_ptr<StickerRepository>> stickerRepositoryProvider;
