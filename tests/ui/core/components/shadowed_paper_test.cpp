#include "ui/core/components/shadowed_paper.h"

#include "ui/core/components/paint_image.h"
#include "image_compare.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The sheet as the item shows it: the picture's patches stretched around the flat middle, on a clear image
// reaching `outside` past the sheet.
QImage assembled(const PaperLook& look, QSizeF size) {
    const double out = look.outside();
    QImage image = transparentImage(size + QSizeF(2 * out, 2 * out), 1);
    QPainter p(&image);
    p.translate(out, out);
    p.fillRect(ShadowedPaper::middle(look, size), look.color);
    const QImage picture = look.picture(1);
    for (const ShadowedPaper::Patch& patch : ShadowedPaper::patches(look, size)) {
        // A middle cell stretches one line of the picture: the pixel around its source line.
        QRectF source = patch.source;
        if (source.width() == 0) source.adjust(-0.5, 0, 0.5, 0);
        if (source.height() == 0) source.adjust(0, -0.5, 0, 0.5);
        p.drawImage(patch.target, picture, source);
    }
    return image;
}

// The same sheet painted whole.
QImage whole(const PaperLook& look, QSizeF size) {
    const double out = look.outside();
    QImage image = transparentImage(size + QSizeF(2 * out, 2 * out), 1);
    QPainter p(&image);
    p.translate(out, out);
    look.paint(&p, size);
    return image;
}

}  // namespace

// Stretched from its small picture, a sheet of any size is the sheet painted whole: the picture reaches far
// enough in to hold every corner, and its middle lines are those of the straight edges.
TEST(ShadowedPaper, StretchedPictureIsTheSheetPaintedWhole) {
    const QColor card(0xff, 0xfd, 0xf8), outline(0xc8, 0xc6, 0xd0), shadow(0x40, 0x30, 0x20, 0x38);
    struct Case {
        const char* what;
        PaperLook look;
        QSizeF size;
    };
    const Case cases[] = {
        {"binder page", {card, outline, 1, 18, shadow, 10, 6, 4, true}, QSizeF(640, 260)},
        {"focused card", {card, QColor(0x3a, 0x5b, 0xc7), 2, 6, shadow, 3, 1, 3, false}, QSizeF(260, 115)},
        {"translucent border", {card, QColor(0xc8, 0xc6, 0xd0, 0x99), 1, 6, shadow, 3, 1, 3, false}, QSizeF(90, 300)},
        {"no shadow", {card, outline, 1, 6, Qt::transparent, 0, 0, 4, false}, QSizeF(40, 30)},
    };
    for (const Case& c : cases) {
        const QImage a = assembled(c.look, c.size), b = whole(c.look, c.size);
        ASSERT_EQ(a.size(), b.size()) << c.what;
        EXPECT_LE(largestDifference(a, b), 2) << c.what;
        // The middle is the flat paper, inside the border.
        const QRectF middle = ShadowedPaper::middle(c.look, c.size);
        EXPECT_GE(middle.left(), c.look.radius + c.look.borderWidth) << c.what;
        EXPECT_GT(middle.width(), 0) << c.what;
    }
}
