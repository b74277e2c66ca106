/*
 * Turns a chosen image file into the small square JPEG of the profile and keeps the one profile
 * row up to date. Writes pass through _write, which makes sure the row exists and then updates the
 * given column and the time stamp in one transaction. setPicture first runs preparePicture on the
 * thread pool and hands the finished Base64 text to _write, so no transaction is open while an
 * image is decoded. Screens get the row through profileProvider, which wraps the live query of
 * watch().
 */
#include "data/repositories/profile_repository.h"

#include "data/repositories/live_stream.h"
#include "data/repositories/query_support.h"
#include "data/services/database/database_provider.h"
#include "platform/async/coroutine.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSide = 256;

// Bilinear sample of a premultiplied image at a source point, clamped to its edges.
QRgb bilinear(const QImage& image, double x, double y) {
    // The image must have 32 bits per pixel, because its scan lines are read as QRgb below;
    // preparePicture converts the source before sampling.
    const int w = image.width(), h = image.height();
    x = std::clamp(x, 0.0, double(w - 1));
    y = std::clamp(y, 0.0, double(h - 1));
    // After the clamp both coordinates are at least 0, so the cut to int rounds down. At the last
    // column x0 is w - 1, x1 stays there too and fx is 0, so nothing is read past the row.
    const int x0 = int(x), y0 = int(y);
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const double fx = x - x0, fy = y - y0;
    const auto* r0 = reinterpret_cast<const QRgb*>(image.constScanLine(y0));
    const auto* r1 = reinterpret_cast<const QRgb*>(image.constScanLine(y1));
    const QRgb a = r0[x0], b = r0[x1], c = r1[x0], d = r1[x1];
    // Blends one channel along x in both rows, then along y. With 0 on the left, 255 on the right
    // in both rows and fx = 0.5, top and bottom are 127.5 and the result rounds to 128. Because
    // the values are premultiplied, fully transparent neighbours add no colour of their own.
    auto mix = [&](int (*channel)(QRgb)) {
        const double top = channel(a) * (1 - fx) + channel(b) * fx;
        const double bottom = channel(c) * (1 - fx) + channel(d) * fx;
        return std::clamp(int(std::lround(top * (1 - fy) + bottom * fy)), 0, 255);
    };
    return qRgba(mix(qRed), mix(qGreen), mix(qBlue), mix(qAlpha));
}

// The format by the file's first bytes, among those the profile page offers. Only that decoder sees the
// bytes: some of the other installed decoders do not survive arbitrary input (a text file corrupts the
// heap in one of them).
const char* pictureFormat(const QByteArray& bytes) {
    if (bytes.startsWith("\xff\xd8\xff")) return "jpeg";
    if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return "png";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return "gif";
    // RIFF is a container that other kinds of file use too, so the type at bytes 8 to 11 decides;
    // the four bytes between hold a length and are not compared.
    if (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return "webp";
    // Two bytes can match by chance; if the read then fails, preparePicture throws the same
    // NoPictureError as for an unknown format.
    if (bytes.startsWith("BM")) return "bmp";
    return nullptr;
}

}  // namespace

QByteArray preparePicture(const QByteArray& bytes) {
    const char* format = pictureFormat(bytes);
    if (!format) throw NoPictureError();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Must be set before read(), which applies the orientation; the width and height used below
    // are therefore those of the upright image.
    reader.setAutoTransform(true);
    // Qt's allocation limit stays in force: a file that claims a huge size fails here, nothing large is made.
    QImage source = reader.read();
    if (source.isNull() || source.width() < 1 || source.height() < 1) throw NoPictureError();

    // Both flags have to be taken before the conversion, after which every source has the same
    // 32-bit format with an alpha channel.
    const bool palette = source.format() == QImage::Format_Indexed8 || source.format() == QImage::Format_Mono ||
                         source.format() == QImage::Format_MonoLSB;
    const bool alpha = source.hasAlphaChannel();
    source = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);

    // The scaled size (shorter side 256, longer side cut to a whole number) is never made: each pixel of
    // the square takes its colour straight from the source.
    const int w = source.width(), h = source.height();
    // An 800 × 600 source gives scaledW = 341 and scaledH = 256, offsetX = 42 and offsetY = 0,
    // ratioX = 800 / 341 ≈ 2.346. Column 0 of the square then samples source x ≈ 98.5 and column
    // 255 x ≈ 696.8, which leaves about the same margin on both sides. The size check above rules
    // out a division by zero.
    const int shorter = std::min(w, h);
    const qint64 scaledW = w == shorter ? kSide : qint64(double(w) / shorter * kSide);
    const qint64 scaledH = h == shorter ? kSide : qint64(double(h) / shorter * kSide);
    const qint64 offsetX = (scaledW - kSide) / 2, offsetY = (scaledH - kSide) / 2;
    const double ratioX = double(w) / double(scaledW), ratioY = double(h) / double(scaledH);

    QImage square(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < kSide; ++y) {
        auto* line = reinterpret_cast<QRgb*>(square.scanLine(y));
        const double sy = ratioY * double(offsetY + y);
        for (int x = 0; x < kSide; ++x) {
            const double sx = ratioX * double(offsetX + x);
            if (palette) {
                // Palette images take one existing pixel without blending, so no colours between
                // the palette's entries appear.
                const int px = std::clamp(int(sx), 0, w - 1), py = std::clamp(int(sy), 0, h - 1);
                line[x] = reinterpret_cast<const QRgb*>(source.constScanLine(py))[px];
            } else {
                line[x] = bilinear(source, sx, sy);
            }
        }
    }

    QImage result(kSide, kSide, QImage::Format_RGB32);
    // The white fill must come before the drawing: a new QImage starts uninitialised, and
    // transparent pixels of the square let what lies below show through.
    if (alpha) {
        result.fill(Qt::white);
        QPainter painter(&result);
        painter.drawImage(0, 0, square);
    } else {
        result = square.convertToFormat(QImage::Format_RGB32);
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpeg");
    writer.setQuality(85);
    // A plain runtime_error and not NoPictureError, since the input was readable and only the
    // encoding failed.
    if (!writer.write(result)) throw std::runtime_error("JPEG nicht geschrieben");
    return jpeg;
}

ProfileRepository::ProfileRepository(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

std::unique_ptr<sql::LiveQuery<std::optional<ProfilRow>>> ProfileRepository::watch(
    std::function<void(const std::optional<ProfilRow>&)> onData, std::function<void(std::exception_ptr)> onError) const {
    // The read captures the database pointer and not the repository, so the query does not need
    // this object to stay alive.
    return std::make_unique<sql::LiveQuery<std::optional<ProfilRow>>>(
        *db_, QStringList{u"profil"_s},
        [db = db_](sql::Session& s) { return repo::singleOrNull(s.selectRows(db->profil(), u"WHERE id = ?"_s, {rowId})); },
        std::move(onData), std::move(onError));
}

QFuture<void> ProfileRepository::_write(ProfilCompanion change) const {
    // One clock reading serves both the inserted row and the update.
    const DateTime stamp = clock_().toUtc();
    return db_->run([change = std::move(change), stamp](sql::Session& s) {
        sql::Transaction tx(s);
        // Comes before the update so that the very first write finds a row to change; an existing
        // row is left as it is.
        s.insertOrIgnore(ProfilCompanion::insert(stamp));
        s.update(change.copyWith({.updatedAt = stamp}), u"id = ?"_s, {rowId});
        tx.commit();
    });
}

QFuture<void> ProfileRepository::setName(const QString& name) const { return _write({.anzeigename = name.trimmed()}); }

// An empty optional is a value here and writes null, whereas a field left out of the change keeps
// its column.
QFuture<void> ProfileRepository::removePicture() const { return _write({.bild = std::optional<QString>()}); }

QFuture<void> ProfileRepository::setPicture(const QByteArray& imageFile) const {
    // The coroutine may outlive both this object and the caller's bytes, so the repository and the
    // image are copied before the first wait.
    const ProfileRepository self = *this;
    // Named before the wait: GCC 12 destroys a temporary of a co_await twice when the wait throws.
    auto work = [imageFile] { return preparePicture(imageFile); };
    QFuture<QByteArray> prepared = async::onPool(std::move(work));
    const QByteArray jpeg = co_await prepared;
    const QString base64 = QString::fromLatin1(jpeg.toBase64());
    QFuture<void> written = self._write({.bild = std::optional<QString>(base64)});
    co_await written;
}

const state::Provider<std::shared_ptr<ProfileRepository>> profileRepositoryProvider{
    u"profileRepositoryProvider"_s, [](state::Ref& ref) {
        return std::make_shared<ProfileRepository>(*ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const state::Provider<AsyncValue<std::optional<ProfilRow>>> profileProvider{
    u"profileProvider"_s, [](state::Ref& ref) {
        const auto repository = ref.watch(profileRepositoryProvider);
        // The captured shared_ptr keeps the repository alive for as long as the stream's start
        // function exists.
        return repo::liveStream<std::optional<ProfilRow>>(
            ref, [repository](auto onData, auto onError) { return repository->watch(std::move(onData), std::move(onError)); },
            repo::StreamErrors::keepListening);
    }};
