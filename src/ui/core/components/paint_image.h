#pragma once

#include <QImage>
#include <QSizeF>

#include <cmath>

// A clear image covering `size` logical pixels at the pixel ratio, ready for QPainter in logical units.
// RGBA8888 images reach an OpenGL texture without a conversion; ARGB32 ones paint a little faster.
inline QImage transparentImage(QSizeF size, qreal devicePixelRatio,
                               QImage::Format format = QImage::Format_ARGB32_Premultiplied) {
    QImage image(QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))),
                 format);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}
