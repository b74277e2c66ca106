#pragma once

// The teacher's profile: one row "profil" (display name and an optional 256 × 256 JPEG picture as
// Base64), synced like every other table. Writes stamp updated_at in UTC; each write changes only its
// own column, so a name and a picture written at the same time both survive.

#include "data/services/database/app_database.h"
#include "platform/sql/live_query.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"
#include "platform/time/clock.h"

#include <QByteArray>
#include <QFuture>

#include <memory>
#include <optional>
#include <stdexcept>

// Bytes that no image decoder reads (or an image too large to decode safely).
class NoPictureError : public std::runtime_error {
public:
    NoPictureError() : std::runtime_error("Kein Bild") {}
};

// The stored picture of image file bytes: upright by the EXIF orientation, the centred square of the
// image scaled so that its shorter side is 256 px (computed straight from the source, one pass,
// bilinear; palette images nearest), transparency on white, JPEG quality 85. Throws NoPictureError.
// Pure CPU work: callers run it off the UI thread.
QByteArray preparePicture(const QByteArray& bytes);

class ProfileRepository {
public:
    static inline const QString rowId = QStringLiteral("profil");

    ProfileRepository(AppDatabase& db, Clock clock);

    // The row now and after every write to profil; none while it does not exist (whatever deleted_at says).
    std::unique_ptr<sql::LiveQuery<std::optional<ProfilRow>>> watch(std::function<void(const std::optional<ProfilRow>&)> onData,
                                                                     std::function<void(std::exception_ptr)> onError) const;
    // The name without leading and trailing white space.
    QFuture<void> setName(const QString& name) const;
    // Prepares the picture on the thread pool, then stores it; a failed preparation writes nothing.
    QFuture<void> setPicture(const QByteArray& imageFile) const;
    QFuture<void> removePicture() const;

private:
    QFuture<void> _write(ProfilCompanion change) const;

    AppDatabase* db_;
    Clock clock_;
};

extern const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider;
// The profile row, none before the first write.
extern const state::Provider<AsyncValue<std::optional<ProfilRow>>> profileProvider;
