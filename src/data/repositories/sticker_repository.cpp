/*
 * Places stickers on week plans and changes them by id. Each write is a job that first refuses
 * numbers that are not finite, then brings the rest into range by clamping or wrapping, and stores
 * them with a fresh stamp. The random tilt is the exception to this path: it is drawn on the
 * calling thread before the job is queued, since all copies of the repository share one generator.
 * recentKeys reads the stamps that these writes leave behind, so moving or reshaping a sticker
 * also brings its key to the front.
 */
#include "data/repositories/sticker_repository.h"

#include "data/repositories/format_error.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double kNewScale = 2.5;
constexpr int kRecentKeys = 6;

// NaN passes every clamp and is stored as NULL; infinity wraps to NaN. Both are refused.
void requireFinite(std::initializer_list<std::optional<double>> values) {
    // An absent value passes, because reshape may be given only one of its two numbers.
    for (const auto& v : values)
        if (v && !std::isfinite(*v)) throw repo::FormatError(u"Ungültiger Wert für den Sticker"_s, QString::number(*v));
}

double fraction(double v) { return std::clamp(v, 0.0, 1.0); }

}  // namespace

StickerRepository::StickerRepository(AppDatabase& db, Clock clock, UniformRandom random)
    : db_(&db), clock_(std::move(clock)), random_(std::move(random)) {}

UniformRandom StickerRepository::unseededRandom() {
    // Shared by every copy of the function, so each draw moves the one generator on.
    auto generator = std::make_shared<QRandomGenerator>(QRandomGenerator::securelySeeded());
    return [generator] { return generator->generateDouble(); };
}

double StickerRepository::_wrap(double degrees) {
    if (degrees > -180 && degrees <= 180) return degrees;  // as given, without rounding on the way
    // fmod keeps the sign of the angle, so a negative rest is first lifted by 360 and a rest above
    // 180 is then lowered by 360. For example, -190 becomes 170, 540 leaves 180 and stays there,
    // and -540 leaves -180 and becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r < 0) r += 360;
    return r > 180 ? r - 360 : r;
}

QFuture<void> StickerRepository::move(const QString& id, double x, double y) const {
    // The job takes a copy of the clock and not of the repository, which keeps random_ off the
    // database worker.
    return db_->run([clock = clock_, id, x, y](sql::Session& s) {
        requireFinite({x, y});
        // A sticker pulled past the edge ends on it: x = 1.3 is stored as 1, y = -0.2 as 0.
        s.update(StickerCompanion{.updatedAt = clock(), .x = fraction(x), .y = fraction(y)}, u"id = ?"_s, {id});
    });
}

QFuture<void> StickerRepository::reshape(const QString& id, Shape shape) const {
    return db_->run([clock = clock_, id, shape](sql::Session& s) {
        requireFinite({shape.rotation, shape.scale});
        StickerCompanion changes{.updatedAt = clock()};
        // A field not set in changes is not written, so an absent scale or rotation keeps its
        // stored value. A scale of 20 is stored as 15, one of 0.1 as 0.5.
        if (shape.scale) changes.scale = std::clamp(*shape.scale, 0.5, 15.0);
        if (shape.rotation) changes.rotation = _wrap(*shape.rotation);
        s.update(changes, u"id = ?"_s, {id});
    });
}

QFuture<void> StickerRepository::remove(const QString& id) const {
    return db_->run([clock = clock_, id](sql::Session& s) {
        const DateTime now = clock();
        s.update(StickerCompanion{.updatedAt = now, .deletedAt = now}, u"id = ?"_s, {id});
    });
}

QFuture<void> StickerRepository::restore(const QString& id) const {
    return db_->run([clock = clock_, id](sql::Session& s) {
        s.update(StickerCompanion{.updatedAt = clock(), .deletedAt = std::nullopt}, u"id = ?"_s, {id});
    });
}

// A draw of 0 gives -8, 0.5 gives 0 and 0.75 gives 4; 8 itself is not reached, as a draw stays
// below 1. Each call moves the shared generator on.
double StickerRepository::tilt() const { return (random_() * 2 - 1) * 8; }

QFuture<QString> StickerRepository::add(NewSticker sticker) const {
    // Drawn here, on the calling thread, from the one generator: a generator copied into the job would
    // start from the same state every time.
    const double rotation = sticker.rotation ? *sticker.rotation : tilt();
    return db_->run([clock = clock_, sticker = std::move(sticker), rotation](sql::Session& s) {
        // This tests the resolved angle, so an infinite rotation given by the caller is refused as
        // well.
        requireFinite({sticker.x, sticker.y, rotation});
        const QString id = repo::newId();
        s.insert(StickerCompanion::insert(id, clock(), sticker.wochenplanId, sticker.stickerKey,
                                          {.x = fraction(sticker.x),
                                           .y = fraction(sticker.y),
                                           .scale = kNewScale,
                                           .rotation = _wrap(rotation)}));
        return id;
    });
}

QFuture<QStringList> StickerRepository::recentKeys() const {
    return db_->run([](sql::Session& s) {
        // The newest stamp per key by its instant: the stored texts mix local offsets and synced "Z" forms,
        // so their text order is not their time order.
        QHash<QString, DateTime> newest;
        for (const auto& row : s.select(u"SELECT sticker_key, updated_at FROM sticker WHERE deleted_at IS NULL"_s)) {
            const QString key = row.text(u"sticker_key");
            const DateTime at = row.dateTime(u"updated_at");
            auto it = newest.find(key);
            if (it == newest.end())
                newest.insert(key, at);
            else if (at > *it)
                *it = at;
        }
        QStringList keys = newest.keys();
        // Keys with the same instant are ordered by their text. Without that second rule their
        // order would come from the hash, which is not fixed, and could differ from call to call.
        std::sort(keys.begin(), keys.end(), [&newest](const QString& a, const QString& b) {
            const int byTime = newest.value(a).compareTo(newest.value(b));
            return byTime != 0 ? byTime > 0 : a < b;
        });
        // With fewer keys than the limit, mid returns all of them.
        return keys.mid(0, kRecentKeys);
    });
}

const state::Provider<std::shared_ptr<StickerRepository>> stickerRepositoryProvider{
    u"stickerRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<StickerRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider),
                                                   StickerRepository::unseededRandom());
    }};
