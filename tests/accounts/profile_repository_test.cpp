/*
 * Tests how the profile's name and picture are stored, from the call on the repository to the row
 * in the database. Source images are drawn in plain colours and encoded in memory; preparePicture
 * turns them into a 256 × 256 JPEG, which is decoded again and compared by colour, so a wrong crop
 * or turn shows as a wrong colour. The repository tests run on the fixture's database and clock,
 * which decide the stored row and its UTC stamp.
 */
#include "data/repositories/profile_repository.h"
#include "../data/repositories/repository_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QThread>

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace {

QByteArray encoded(const QImage& image, const char* format, QImageIOHandler::Transformations turn = QImageIOHandler::TransformationNone) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // Stores the turn as orientation data where the format can hold it, so the reader has to apply
    // it to get the upright picture.
    writer.setTransformation(turn);
    EXPECT_TRUE(writer.write(image)) << format << writer.errorString().toStdString();
    return bytes;
}

QImage decoded(const QByteArray& jpeg) {
    QImage image;
    EXPECT_TRUE(image.loadFromData(jpeg, "JPEG"));
    return image;
}

// Three bands along one axis: red before `from`, green up to `to`, blue after (source pixels).
QImage bands(int w, int h, bool across, int from, int to) {
    // The middle band is half open: from 250 to 767 means that positions 250 to 766 are green.
    // With from at 0 and to at the full length the whole image is green.
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int at = across ? x : y;
            image.setPixel(x, y, at < from ? qRgb(255, 0, 0) : at < to ? qRgb(0, 255, 0) : qRgb(0, 0, 255));
        }
    return image;
}

// JPEG is lossy, so each channel may be off by up to 39; the pure colours used here stay far apart
// even so.
bool near(QRgb c, int r, int g, int b) { return qAbs(qRed(c) - r) < 40 && qAbs(qGreen(c) - g) < 40 && qAbs(qBlue(c) - b) < 40; }

// Every pixel of the square is the expected colour (JPEG blurs little on a plain area).
::testing::AssertionResult allNear(const QImage& image, int r, int g, int b) {
    if (image.size() != QSize(256, 256)) return ::testing::AssertionFailure() << "Größe " << image.width() << "x" << image.height();
    // Looks at each fifth column and row, 52 × 52 points. Both 0 and 255 are among them, so a
    // foreign strip along an edge is noticed.
    for (int y = 0; y < 256; y += 5)
        for (int x = 0; x < 256; x += 5)
            if (!near(image.pixel(x, y), r, g, b))
                return ::testing::AssertionFailure() << "Pixel " << x << "," << y << " ist " << std::hex << image.pixel(x, y);
    return ::testing::AssertionSuccess();
}

// A bitmap whose header claims a huge size, followed by a few bytes.
QByteArray bitmapClaiming(qint32 width, qint32 height) {
    // 14 bytes of file header and 40 of info header make the 54 at which the pixels start; 16 zero
    // bytes follow. At 100,000 × 100,000 and 24 bits the header promises about 30 GB, so a decoder
    // that trusted it would try to reserve that much.
    QByteArray bmp(54 + 16, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, bmp.data() + at); };
    auto put16 = [&](int at, quint16 v) { qToLittleEndian(v, bmp.data() + at); };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    return bmp;
}

}  // namespace

class ProfileRepositoryTest : public RepositoryFixture {
protected:
    // Returns a copy, so a call on repo() works on a temporary that is gone at the end of the
    // statement.
    ProfileRepository repo() { return *container.read(profileRepositoryProvider); }
    std::optional<ProfilRow> row() {
        return job([&db = db()](sql::Session& s) -> std::optional<ProfilRow> {
            auto rows = s.selectRows(db.profil());
            // No row yet is a normal state: it lasts until the first name or picture is stored.
            if (rows.empty()) return std::nullopt;
            return rows.front();
        });
    }
    QString storedStamp() {
        // Reads the column as raw text to check the exact stored form, and needs a row to be
        // there.
        return job([](sql::Session& s) { return s.selectFirst(u"SELECT updated_at FROM profil"_s)->text(u"updated_at"); });
    }
};

TEST_F(ProfileRepositoryTest, NameWritesStampInUtc) {
    QList<std::optional<ProfilRow>> seen;
    // The subscription has to stay in scope, since the later changes are expected to arrive
    // through it.
    auto live = repo().watch([&](const std::optional<ProfilRow>& r) { seen << r; }, [](std::exception_ptr) {});
    ASSERT_TRUE(processEventsUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.last(), std::nullopt);

    setClock(DateTime::local(2025, 7, 1, 9, 30));  // summer time in Berlin: UTC is two hours behind
    await(repo().setName(u"  Frau Sommer \n"_s));
    // The watcher is told through the event loop, so its value may come after setName has
    // finished.
    ASSERT_TRUE(processEventsUntil([&] { return seen.last().has_value(); }));
    EXPECT_EQ(seen.last()->anzeigename, u"Frau Sommer"_s);
    EXPECT_EQ(seen.last()->bild, std::nullopt);
    EXPECT_EQ(storedStamp(), u"2025-07-01T07:30:00.000Z"_s);

    // In winter Berlin is one hour ahead, so 9:30 becomes 08:30 UTC; a fixed offset would pass
    // only one of the two dates.
    setClock(DateTime::local(2025, 12, 1, 9, 30));
    await(repo().removePicture());
    EXPECT_EQ(storedStamp(), u"2025-12-01T08:30:00.000Z"_s);
    // An empty name is stored as an empty text; the row remains.
    await(repo().setName(u""_s));
    EXPECT_EQ(row()->anzeigename, u""_s);
}

TEST_F(ProfileRepositoryTest, TheStoredSquare) {
    struct Case {
        const char* name;
        QImage image;
        int r, g, b;
    };
    QImage square(400, 400, QImage::Format_RGB32);
    square.fill(qRgb(255, 0, 0));
    QImage clear(100, 60, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const Case cases[] = {
        // 1000 × 500 scales to 512 × 256: its columns 128–383 are the source's 250–766.
        {"landscape", bands(1000, 500, true, 250, 767), 0, 255, 0},
        // 300 × 900 scales to 256 × 768: its rows 256–511 are the source's 300–599.
        {"portrait", bands(300, 900, false, 300, 600), 0, 255, 0},
        {"square", square, 255, 0, 0},
        {"transparent", clear, 255, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // PNG loses nothing and keeps transparency, so colour differences come from the
        // preparation alone, and the clear image shows that transparent areas turn white.
        EXPECT_TRUE(allNear(decoded(preparePicture(encoded(c.image, "png"))), c.r, c.g, c.b));
    }
}

TEST_F(ProfileRepositoryTest, OrientationAndFormats) {
    // Left red, right blue, stored turned by 90°: upright, red is on top.
    QImage wide(200, 100, QImage::Format_RGB32);
    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 100; ++y) wide.setPixel(x, y, x < 100 ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
    const QImage upright = decoded(preparePicture(encoded(wide, "jpeg", QImageIOHandler::TransformationRotate90)));
    // Upright the picture is 100 × 200, scaled 256 × 512, and the square takes rows 128 to 383.
    // The seam at row 256 lands on row 128 of the square, far from the rows 20 and 235 checked
    // here.
    EXPECT_TRUE(near(upright.pixel(128, 20), 255, 0, 0));
    EXPECT_TRUE(near(upright.pixel(128, 235), 0, 0, 255));

    // Smaller than the square on both sides, so the picture also has to be enlarged to fill it.
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(qRgb(0, 0, 255));
    for (const char* format : {"jpeg", "png", "webp", "bmp"}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(allNear(decoded(preparePicture(encoded(small, format))), 0, 0, 255));
    }
    // Qt writes no GIF: one blue pixel of a two-colour palette, by hand.
    const QByteArray gif = QByteArray::fromHex("47494638396101000100800000" "0000ff" "ffffff" "2c000000000100010000" "0202440100" "3b");
    EXPECT_TRUE(allNear(decoded(preparePicture(gif)), 0, 0, 255));
    // A strip of 1 × 20,000: the square comes from the source, no image of the scaled length is made.
    EXPECT_TRUE(allNear(decoded(preparePicture(encoded(bands(1, 20'000, false, 0, 20'000), "png"))), 0, 255, 0));
}

TEST_F(ProfileRepositoryTest, NoPicture) {
    // Puts a row in place, so that the comparison at the end can show that the refused pictures
    // changed nothing.
    await(repo().setName(u"Herr Winter"_s));
    const auto before = row();
    // Moves the clock on, so a write made by mistake would carry a later stamp than the first one.
    setClock(clockNow().addSeconds(60));
    // Plain text, a header that promises far too much and no bytes at all have to end in the same
    // error.
    for (const QByteArray& bytes : {QByteArray("Das ist kein Bild, nur Text.\n"), bitmapClaiming(100'000, 100'000), QByteArray()}) {
        try {
            await(repo().setPicture(bytes));
            ADD_FAILURE() << "kein Fehler";
        } catch (const NoPictureError& e) {
            EXPECT_STREQ(e.what(), "Kein Bild");
        }
    }
    EXPECT_EQ(row(), before);
}

TEST_F(ProfileRepositoryTest, PictureIsPreparedOffTheUiThread) {
    // Six million pixels, so that decoding and scaling take noticeably longer than the call
    // itself.
    QImage big(3000, 2000, QImage::Format_RGB32);
    big.fill(qRgb(0, 255, 0));
    QFuture<void> stored = repo().setPicture(encoded(big, "png"));
    EXPECT_FALSE(stored.isFinished());  // the call returns while the picture is being prepared
    await(stored, 30'000);
    const auto profile = row();
    ASSERT_TRUE(profile && profile->bild);
    // The picture is kept as base64 text; decoded, it has to begin with the two bytes FF D8 that
    // open a JPEG.
    const QByteArray jpeg = QByteArray::fromBase64(profile->bild->toLatin1());
    EXPECT_TRUE(jpeg.startsWith("\xff\xd8"));
    EXPECT_TRUE(allNear(decoded(jpeg), 0, 255, 0));
    // No name was set before, so storing the picture created the row with an empty one.
    EXPECT_EQ(profile->anzeigename, u""_s);
}
