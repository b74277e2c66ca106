// Every sticker and theme picture loads cleanly, and a contact sheet of all of them is written for review.
#include "checkout_paths.h"
#include "domain/models/app_sticker.h"
#include "domain/planner_palette.h"
#include "domain/planner_theme.h"
#include "temp_dir.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Shared by all traps, because the message handler is a plain function without state of its own.
QStringList captured;

// Keeps warnings and anything more severe. Debug and info messages are dropped, and nothing is
// passed on to the previous handler.
void captureWarnings(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) captured << message;
}

// Collects Qt warnings while alive.
class WarningTrap {
public:
    // Clears the shared list, so traps must not overlap: a second one would wipe what the first
    // has collected.
    WarningTrap() {
        captured.clear();
        previous_ = qInstallMessageHandler(captureWarnings);
    }
    // Puts back the handler that was active before, also when a failed ASSERT leaves the test
    // early.
    ~WarningTrap() { qInstallMessageHandler(previous_); }
    QStringList warnings() const { return captured; }

private:
    QtMessageHandler previous_;
};

// Gives empty bytes when the file can't be opened; the tests check for that to report a missing
// picture.
QByteArray readResource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QStringList resourceFiles(const QString& dir) {
    QStringList files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    // Sorted so that failures come in the same order on each run.
    files.sort();
    return files;
}

// fromRgba keeps the alpha in the top byte; the QColor constructor taking a QRgb would ignore it.
QColor colour(quint32 argb) { return QColor::fromRgba(argb); }

// Draws a picture at height h (width from its own aspect, at most maxWidth) with its top left at (x, y).
QSizeF drawAsset(QPainter& p, const QString& resource, double x, double y, double h, double maxWidth) {
    const QByteArray bytes = readResource(resource);
    if (resource.endsWith(QStringLiteral(".png"))) {
        const QImage image = QImage::fromData(bytes);
        double w = h * image.width() / image.height();
        // When the width is the limit, the height shrinks by the same factor. A 1314 x 200 picture
        // at height 96 would be 630.7 wide; with maxWidth 216 it is drawn 216 wide and about 32.9
        // high.
        if (w > maxWidth) {
            h *= maxWidth / w;
            w = maxWidth;
        }
        p.drawImage(QRectF(x, y, w, h), image);
        return {w, h};
    }
    QSvgRenderer svg(bytes);
    // The view box gives the aspect here, as the pixel size does for a PNG.
    const QSizeF size = svg.viewBoxF().size();
    double w = h * size.width() / size.height();
    if (w > maxWidth) {
        h *= maxWidth / w;
        w = maxWidth;
    }
    svg.render(&p, QRectF(x, y, w, h));
    return {w, h};
}

}  // namespace

TEST(Artwork, EveryAssetLoadsWithoutWarnings) {
    const QStringList files = resourceFiles(QStringLiteral(":/assets/stickers")) +
                              resourceFiles(QStringLiteral(":/assets/backgrounds"));
    // Pins the number of bundled files, 43 stickers and 15 backgrounds, so that one missing from
    // the resources is noticed. Adding or removing a picture means changing this line.
    ASSERT_EQ(files.size(), 43 + 15);
    for (const QString& file : files) {
        const QByteArray bytes = readResource(file);
        ASSERT_FALSE(bytes.isEmpty()) << file.toStdString();
        // A new trap for each file, so that a warning is reported under the file that caused it.
        // It covers both loading and drawing.
        WarningTrap trap;
        if (file.endsWith(QStringLiteral(".png"))) {
            EXPECT_FALSE(QImage::fromData(bytes, "PNG").isNull()) << file.toStdString();
        } else {
            ASSERT_TRUE(file.endsWith(QStringLiteral(".svg"))) << file.toStdString();
            QSvgRenderer svg(bytes);
            EXPECT_TRUE(svg.isValid()) << file.toStdString();
            // The drawing is thrown away; it is made only because QtSvg can also warn while
            // rendering.
            QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            svg.render(&painter);
            painter.end();
            // The Tiny profile QtSvg renders: no text, CSS, filters, masks or clipping.
            const QString text = QString::fromUtf8(bytes);
            EXPECT_TRUE(text.contains(QStringLiteral("baseProfile=\"tiny\""))) << file.toStdString();
            // A plain search through the whole text: an id or comment containing "filter" or
            // "mask" fails as well.
            for (const char* banned : {"<text", "style=", "<style", "filter", "mask", "clip-path", "<clipPath"}) {
                EXPECT_FALSE(text.contains(QLatin1String(banned))) << file.toStdString() << ": " << banned;
            }
            EXPECT_LT(bytes.size(), 24 * 1024) << file.toStdString();
        }
        // Has to stay inside the loop body, while the trap for this file is alive.
        EXPECT_TRUE(trap.warnings().isEmpty()) << file.toStdString() << ": " << trap.warnings().join(" | ").toStdString();
    }
}

TEST(Artwork, StickersHaveTheirAspectRatios) {
    for (AppSticker sticker : AppSticker::values()) {
        const QString resource = QStringLiteral(":/") + sticker.asset();
        const QByteArray bytes = readResource(resource);
        ASSERT_FALSE(bytes.isEmpty()) << resource.toStdString();
        QSizeF size;
        if (sticker.format() == StickerFormat::png) {
            size = QImage::fromData(bytes).size();
        } else {
            QSvgRenderer svg(bytes);
            size = svg.viewBoxF().size();
            // The first width attribute is the picture's own width (what the week print reads).
            EXPECT_EQ(svgSize(QString::fromUtf8(bytes), QStringLiteral("width")), size.width()) << resource.toStdString();
        }
        // The tolerance is relative, half a percent: an aspect of 2 may be off by 0.01.
        EXPECT_NEAR(size.width() / size.height(), sticker.aspect(), sticker.aspect() * 0.005) << resource.toStdString();
    }
}

TEST(Artwork, EveryThemeHasItsPictures) {
    for (const PlannerTheme* theme : PlannerTheme::all()) {
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/") + theme->backgroundAsset())) << theme->key.toStdString();
        // Checks both directions: a theme with the flag needs the file, and a motif file without
        // the flag is a failure too.
        EXPECT_EQ(QFile::exists(QStringLiteral(":/") + theme->columnMotifAsset()), theme->hasColumnMotif)
            << theme->key.toStdString();
        for (BackgroundAnchor anchor : theme->decorations) {
            const QString svg = QString::fromUtf8(readResource(QStringLiteral(":/") + theme->decorationAsset(anchor)));
            ASSERT_FALSE(svg.isEmpty()) << theme->decorationAsset(anchor).toStdString();
            // The width is worked out from the SVG text, so this also shows that a size could be
            // read from it.
            EXPECT_GT(PlacedDecoration::of(anchor, svg).width, 0);
        }
    }
}

// The two raster stickers are drawn as SVG beside the artwork script and rasterised here; the PNGs in
// assets/stickers are copies of build/test-artifacts/raster-stickers/.
TEST(Artwork, RasterStickersMatchTheirSources) {
    const QString out = testArtifactsDir() + QStringLiteral("/raster-stickers");
    // QImage::save does not create directories.
    QDir().mkpath(out);
    const struct {
        AppSticker sticker;
        QSize size;
    } cases[] = {{AppSticker::lichterkette, {1314, 200}}, {AppSticker::wimpelkette, {712, 200}}};
    for (const auto& c : cases) {
        // Read from the checkout, not from the resources, since these drawings are the sources of
        // the bundled PNGs.
        const QString source = checkoutPath(u"tools/artwork/") + c.sticker.key() + QStringLiteral(".svg");
        WarningTrap trap;
        QSvgRenderer svg(source);
        ASSERT_TRUE(svg.isValid()) << source.toStdString();
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without bounds the drawing is stretched over the whole image, so the sizes listed above
        // must have the aspect of the source.
        svg.render(&painter);
        painter.end();
        EXPECT_TRUE(trap.warnings().isEmpty()) << trap.warnings().join(" | ").toStdString();
        // Converted to straight alpha, the form in which PNG stores it.
        EXPECT_TRUE(image.convertToFormat(QImage::Format_ARGB32).save(out + QLatin1Char('/') + c.sticker.key() + QStringLiteral(".png")));
        // Compares dimensions, not pixels; after a change to a source drawing the new PNG still
        // has to be copied over.
        EXPECT_EQ(QImage(QStringLiteral(":/") + c.sticker.asset()).size(), c.size);
    }
}

// Paints a grid of sticker cells, then one band per theme below it. The sheet is meant for the
// eye; the test itself only requires that it can be saved.
TEST(Artwork, ContactSheet) {
    constexpr int kCell = 236;
    constexpr int kColumns = 6;
    // Rounds up, so that a last row that is only partly filled still gets its space: 13 stickers
    // would take 3 rows.
    const int stickerRows = (AppSticker::kCount + kColumns - 1) / kColumns;
    const int stickerHeight = stickerRows * 190;
    const int themeHeight = 330;
    // Reserves five theme bands. The loop below runs over all themes, so a sixth would need a
    // larger factor here.
    QImage sheet(kColumns * kCell, stickerHeight + 5 * themeHeight, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(12);
    p.setFont(font);

    const QColor light = colour(PlannerTheme::classic().page);
    const QColor dark = colour(PlannerTheme::halloween().page);
    for (int i = 0; i < AppSticker::kCount; ++i) {
        const AppSticker sticker = AppSticker::values()[i];
        // Integer division picks the row and the remainder the column: sticker 8 sits at x = 472,
        // y = 190.
        const double x = (i % kColumns) * kCell, y = (i / kColumns) * 190;
        // The cell stacks a 118 px field, a 50 px strip split into light and dark paper, and a 16
        // px label. With the 4 px margin this ends at 188 of the 190 px per row, so a taller part
        // needs a taller row.
        p.fillRect(QRectF(x + 4, y + 4, kCell - 8, 118), light);
        p.fillRect(QRectF(x + 4, y + 122, (kCell - 8) / 2.0, 50), light);
        p.fillRect(QRectF(x + 4 + (kCell - 8) / 2.0, y + 122, (kCell - 8) / 2.0, 50), dark);
        const QString resource = QStringLiteral(":/") + sticker.asset();
        drawAsset(p, resource, x + 10, y + 12, 96, kCell - 20);  // large
        drawAsset(p, resource, x + 8, y + 123, 48, (kCell - 8) / 2.0 - 8);  // 48 px on light paper
        drawAsset(p, resource, x + 8 + (kCell - 8) / 2.0, y + 123, 48, (kCell - 8) / 2.0 - 8);  // on dark paper
        p.setPen(Qt::black);
        p.drawText(QRectF(x + 4, y + 172, kCell - 8, 16), Qt::AlignLeft,
                   sticker.key() + QStringLiteral(" · ") + sticker.label());
    }

    // Each theme: a page with its background, ruling, decorations and one day column with the motif.
    for (int t = 0; t < PlannerTheme::all().size(); ++t) {
        const PlannerTheme& theme = *PlannerTheme::all()[t];
        const QRectF page(8, stickerHeight + t * themeHeight + 8, sheet.width() - 16, themeHeight - 16);
        p.fillRect(page, colour(theme.page));
        {
            QSvgRenderer background(readResource(QStringLiteral(":/") + theme.backgroundAsset()));
            background.render(&p, page);
        }
        if (theme.ruling) {
            p.setPen(QPen(colour(theme.ruling->colour), 1));
            // Starts one step down, so that no line lies on the top edge of the page.
            for (double y = theme.ruling->step; y < page.height(); y += theme.ruling->step) {
                p.drawLine(QPointF(page.left(), page.top() + y), QPointF(page.right(), page.top() + y));
            }
        }
        for (int day = 0; day < 6; ++day) {
            // Six columns 200 px apart: the last ends 1300 px from the left of the 1400 px page.
            const QRectF column(page.left() + 120 + day * 200, page.top() + 70, 180, page.height() - 140);
            // The loop counts days from 0, while weekdayTint is given 1 to 6.
            p.fillRect(column, colour(PlannerPalette::over(theme.weekdayTint(day + 1), theme.card, theme.tintAlpha)));
            if (theme.hasColumnMotif) {
                QSvgRenderer motif(readResource(QStringLiteral(":/") + theme.columnMotifAsset()));
                // Scales the motif to the column width and keeps its aspect.
                const QSizeF tile = motif.viewBoxF().size() * (column.width() / motif.viewBoxF().width());
                p.save();
                p.setClipRect(column);
                // Starts above the column by a fraction of a tile that depends on the day. With a
                // start of 0.25 and tiles 100 px high they lie at -25 and 75, which fills the 174
                // px column; the clip cuts off what sticks out.
                for (double y = -PlannerPalette::columnMotifStart(day) * tile.height(); y < column.height(); y += tile.height()) {
                    motif.render(&p, QRectF(column.left(), column.top() + y, tile.width(), tile.height()));
                }
                // Lifts the clip again; otherwise the next columns and the decorations would be
                // cut to this one.
                p.restore();
            }
        }
        for (BackgroundAnchor anchor : theme.decorations) {
            QSvgRenderer deco(readResource(QStringLiteral(":/") + theme.decorationAsset(anchor)));
            const QSizeF size = deco.viewBoxF().size();
            const AnchorAlignment a = anchorAlignment(anchor);
            // Maps an alignment from -1 to 1 onto the free space: -1 is flush left or top, 0
            // centred, 1 flush right or bottom. A picture 200 px wide on the 1400 px page starts
            // at 0, 600 or 1200. Decorations come after the columns and so lie over them.
            const QPointF topLeft(page.left() + (page.width() - size.width()) * (a.x + 1) / 2,
                                  page.top() + (page.height() - size.height()) * (a.y + 1) / 2);
            deco.render(&p, QRectF(topLeft, size));
        }
        p.setPen(colour(theme.ink));
        font.setPixelSize(16);
        p.setFont(font);
        p.drawText(page.adjusted(130, 20, 0, 0), Qt::AlignLeft | Qt::AlignTop, theme.name);
    }
    // Painting must be finished before the image is saved.
    p.end();
    const QString path = testArtifactsDir() + QStringLiteral("/contact-sheet.png");
    EXPECT_TRUE(sheet.save(path));
}
