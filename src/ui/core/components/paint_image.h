#pragma once

#include <QImage>
#include <QSizeF>

#include <cmath>

// A clear image covering `size` logical pixels at the pixel ratio, ready for QPainter in logical units.
inline QImage transparentImage(QSizeF size, qreal devicePixelRatio) {
    QImage image(QSize(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio))),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}
