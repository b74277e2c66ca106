/*
 * Draws the logo mark and the splash picture from vector outlines, so both scale to any size. Both
 * painters share the star and lettering helpers and restore the painter's state before returning.
 * splashFrameAt() turns a timeline value into the progress values paintSplash() takes, plus a fade
 * that is left to the caller.
 */
#include "ui/core/logo/logo_painting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace logo {

QPainterPath starPath(double inner, double outer) {
    QPainterPath path;
    for (int k = 0; k < 10; ++k) {
        // With y pointing down, -90 degrees is straight up, so k = 0 at -98 leans left.
        const double angle = qDegreesToRadians(36.0 * k - 98.0);
        const double r = k % 2 == 0 ? outer : inner;
        const QPointF p(std::cos(angle) * r, std::sin(angle) * r);
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

LetteredText letteredText(const QString& text, double size) {
    // Outlines come from a large reference size and are scaled: pixel sizes of fonts are whole numbers.
    constexpr int kReference = 200;
    QFont font(QStringLiteral("Caveat"));
    font.setPixelSize(kReference);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF metrics(font);
    // Line height 1.0: the line box is one font size high, ascent and descent share it in proportion.
    const double baseline = kReference * metrics.ascent() / (metrics.ascent() + metrics.descent());
    QPainterPath path;
    // addText() takes the baseline's position, so this offset puts the top of the line box at y =
    // 0.
    path.addText(QPointF(0, baseline), font, text);
    const double scale = size / kReference;
    QTransform t;
    t.scale(scale, scale);
    return {t.map(path), QSizeF(metrics.horizontalAdvance(text) * scale, size)};
}

void paintMark(QPainter& painter, double w) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, w, w), 0.22 * w, 0.22 * w);
    painter.setClipPath(clip);
    painter.fillRect(QRectF(0, 0, w, w), kRed);

    const double lineWidth = 0.036 * w;
    painter.fillRect(QRectF(0.69 * w - lineWidth / 2, 0, lineWidth, w), kCream);

    const LetteredText k = letteredText(QStringLiteral("k"), 0.8 * w);
    painter.save();
    painter.translate(0.355 * w - k.box.width() / 2, 0.52 * w - k.box.height() / 2);
    painter.fillPath(k.path, kCream);
    painter.restore();

    painter.translate(0.845 * w, 0.3 * w);
    painter.fillPath(starPath(0.044 * w, 0.098 * w), kPeach);
    painter.restore();
}

// At 1280 x 800 the product is 136 and is capped to 128; below a shorter side of about 282 the
// floor of 48 holds.
double splashFontSize(double width, double height) { return qBound(48.0, 0.17 * qMin(width, height), 128.0); }

void paintSplash(QPainter& painter, double width, double height, const SplashPicture& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width, height), kRed);

    const double s = splashFontSize(width, height);
    const LetteredText word = letteredText(QStringLiteral("kastrino"), s);
    const double w = word.box.width();
    const double h = word.box.height();
    // Centres the word plus 1.2 s: 0.45 s up to the middle of the margin line and 0.75 s beyond
    // it, with the star halfway into that part. For width 800, w = 300 and s = 100, x0 is 190.
    const double x0 = (width - w - 0.45 * s - 0.75 * s) / 2;
    const double y0 = (height - h) / 2;

    const double b = qMax(0.045 * s, 2.0);
    const double lineX = x0 + w + 0.45 * s - b / 2;
    painter.fillRect(QRectF(lineX, 0, b, picture.marginLine * height), kCream);

    if (picture.word > 0) {
        painter.save();
        // Set before the translation, so in canvas coordinates. The 0.3 s on either side keeps
        // strokes that reach past the advance width from being cut at full progress.
        painter.setClipRect(QRectF(x0 - 0.3 * s, 0, (w + 0.6 * s) * picture.word, height));
        painter.translate(x0, y0);
        painter.fillPath(word.path, kCream);
        painter.restore();
    }

    if (picture.starScale > 0) {
        painter.translate(x0 + w + 0.45 * s + 0.375 * s, y0 + 0.22 * s);
        painter.scale(picture.starScale, picture.starScale);
        painter.fillPath(starPath(0.1 * s, 0.22 * s), kPeach);
    }
    painter.restore();
}

namespace {

double interval(double t, double begin, double end) { return qBound(0.0, (t - begin) / (end - begin), 1.0); }

double easeInOutCubic(double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }
double easeOutCubic(double x) { return 1 - std::pow(1 - x, 3); }

double elasticOut(double x, double period) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    // A shift of a quarter period starts the sine at -1, so the curve begins at 0. With period
    // 0.4, x = 0.2 gives 0.25 * 1 + 1 = 1.25, an overshoot.
    const double s = period / 4;
    return std::pow(2.0, -10 * x) * std::sin((x - s) * (2 * M_PI) / period) + 1;
}

// The standard "ease in" timing curve: cubic Bézier through (0.42, 0) and (1, 1).
double easeIn(double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double x1 = 0.42, y1 = 0.0, x2 = 1.0, y2 = 1.0;
    auto bez = [](double a, double b, double u) { return 3 * a * (1 - u) * (1 - u) * u + 3 * b * (1 - u) * u * u + u * u * u; };
    double lo = 0, hi = 1, u = x;
    // Bisects for the curve parameter whose horizontal coordinate is x; that coordinate rises with
    // u, and 40 halvings narrow the range to about 1e-12.
    for (int i = 0; i < 40; ++i) {
        u = (lo + hi) / 2;
        if (bez(x1, x2, u) < x)
            lo = u;
        else
            hi = u;
    }
    return bez(y1, y2, u);
}

}  // namespace

SplashFrame splashFrameAt(double t) {
    SplashFrame f;
    f.picture.marginLine = easeInOutCubic(interval(t, 0.0, 0.3));
    f.picture.word = easeOutCubic(interval(t, 0.15, 0.6));
    f.picture.starScale = elasticOut(interval(t, 0.55, 0.75), 0.4);
    f.fade = easeIn(interval(t, 0.8, 1.0));
    return f;
}

}  // namespace logo
