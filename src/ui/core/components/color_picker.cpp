/*
 * Converts between packed ARGB numbers, hex codes, HSV and pointer positions, and opens the two
 * colour dialogs. The functions in the colorPicker namespace work on plain values; the
 * ColorPickers methods wrap them for QML and turn the results into colours, variants and maps.
 * Both dialogs go through openOverlay in two forms: for C++ the closing value is checked by type
 * and becomes an optional in a future, for QML it is handed to callBack with the JS function.
 */
#include "ui/core/components/color_picker.h"

#include "domain/subject_palette.h"
#include "ui/core/components/overlay_launcher.h"

#include <QJSValue>
#include <QQmlEngine>
#include <QQuickItem>

#include <algorithm>
#include <cctype>
#include <cmath>

// Defined out here because the class is still incomplete inside its own body and cannot hold an
// initialised member of its own type there.
const ColorChoice ColorChoice::none{};

namespace colorPicker {

// Alpha is masked off and the number padded to six digits, so 0xFF00000A gives "#00000A" and not
// "#A".
QString hexOf(quint32 argb) {
    return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
}

std::optional<quint32> parseHex(const QString& text) {
    QString code = text.trimmed();
    if (code.startsWith(QLatin1Char('#'))) code.remove(0, 1);
    // Digits only: QString's number parsing would also take "0x", signs and blanks.
    const bool digits = std::all_of(code.cbegin(), code.cend(), [](QChar c) { return std::isxdigit(c.unicode()) && c.unicode() < 128; });
    // An empty code gets past this test, because all_of is true for an empty range; the length
    // test below turns it away.
    if (!digits) return std::nullopt;
    // Short form: "fa3" becomes "ffaa33".
    if (code.size() == 3) {
        QString doubled;
        for (QChar c : code) doubled += QString(2, c);
        code = doubled;
    }
    if (code.size() != 6) return std::nullopt;
    // Six checked hex digits always fit, so the conversion needs no ok flag.
    return 0xFF000000u | code.toUInt(nullptr, 16);
}

// Looks at characters and length, not at form: "", "#" and "4F" pass, so a code can be typed step
// by step, although parseHex gives none for them.
bool acceptableCode(const QString& text) {
    if (text.size() > 7) return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == QLatin1Char('#') || (c.unicode() < 128 && std::isxdigit(c.unicode()));
    });
}

Hsv hsvOf(quint32 argb) {
    const QColor c = QColor::fromRgba(argb);
    const double r = c.redF(), g = c.greenF(), b = c.blueF();
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    // Grey has no spread between its channels; hue stays 0 and the divisions by delta are skipped.
    double hue = 0;
    if (delta > 0) {
        if (max == r) {
            hue = 60 * std::fmod((g - b) / delta, 6.0);
        } else if (max == g) {
            hue = 60 * ((b - r) / delta + 2);
        } else {
            hue = 60 * ((r - g) / delta + 4);
        }
        // fmod keeps the sign, so reds with more blue than green come out negative: red 1, green
        // 0, blue 0.5 gives -30, which becomes 330.
        if (hue < 0) hue += 360;
    }
    // Black has max 0, so its saturation is set to 0 instead of dividing by it.
    return {hue, max == 0 ? 0.0 : delta / max, max};
}

// The inverse of hsvOf: c is the strongest channel's share, x the middle one's, and m lifts all
// three to the wanted value. Hue 330 at full saturation and value gives h 5.5, x 0.5 and m 0, so
// red 1 and blue 0.5, which is 0xFFFF0080.
quint32 argbOf(const Hsv& hsv) {
    const double c = hsv.value * hsv.saturation;
    // The modulo folds 360 back to 0, so both ends of the hue circle give the same red.
    const double h = std::fmod(hsv.hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) { r = c; g = x; }
    else if (h < 2) { r = x; g = c; }
    else if (h < 3) { g = c; b = x; }
    else if (h < 4) { g = x; b = c; }
    else if (h < 5) { r = x; b = c; }
    else { r = c; b = x; }
    const double m = hsv.value - c;
    // Clamped before scaling, so a rounding error cannot spill from one byte into the neighbouring
    // channel.
    auto byte = [](double v) { return quint32(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xFF000000u | byte(r + m) << 16 | byte(g + m) << 8 | byte(b + m);
}

// A bar without width gives 0 instead of a division by zero. The right end stays below 360, which
// argbOf would fold to 0; x 100 on a bar of 200 gives 179.95.
double hueAt(double x, double width) {
    if (width <= 0) return 0;
    return std::clamp(x / width, 0.0, 1.0) * kMaxHue;
}

// The width is passed in but the height is the constant kShadeHeight, so the field must be drawn
// that high. With width 200, the point (50, 85) gives saturation 0.25 and value 0.5.
Hsv shadeAt(double x, double y, double width, double hue) {
    const double s = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0;
    const double v = 1 - std::clamp(y / kShadeHeight, 0.0, 1.0);
    return {hue, s, v};
}

}  // namespace colorPicker

namespace {

std::optional<quint32> argbOfVariant(const QVariant& value) {
    QVariant v = value;
    // A value from JS may arrive wrapped; unwrapping it first lets the null test and the type
    // tests below see the real content.
    if (v.metaType() == QMetaType::fromType<QJSValue>()) v = v.value<QJSValue>().toVariant();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    // Colours need their own branch, because the number conversion below does not take a QColor.
    if (v.metaType() == QMetaType::fromType<QColor>()) return v.value<QColor>().rgba();
    bool ok = false;
    const qulonglong n = v.toULongLong(&ok);
    if (!ok) return std::nullopt;
    return quint32(n);
}

// A nullptr variant reaches QML as null, where an invalid QVariant would be undefined.
QVariant argbVariant(std::optional<quint32> argb) {
    return argb ? QVariant::fromValue(QColor::fromRgba(*argb)) : QVariant::fromValue(nullptr);
}

}  // namespace

QFuture<std::optional<ColorChoice>> showColorPicker(QQuickItem* context, std::optional<quint32> current) {
    return openOverlay(context, QStringLiteral("ColorPickerDialog.qml"), {{QStringLiteral("current"), argbVariant(current)}})
        .then([](const QVariant& result) -> std::optional<ColorChoice> {
            // The exact type is required, so that closing without a result gives an empty
            // optional, while "Keine Farbe" gives a filled one holding a ColorChoice without a
            // colour.
            if (!result.canConvert<ColorChoice>() || result.metaType() != QMetaType::fromType<ColorChoice>())
                return std::nullopt;
            return result.value<ColorChoice>();
        });
}

QFuture<std::optional<quint32>> showFreeColorPicker(QQuickItem* context, std::optional<quint32> initial) {
    return openOverlay(context, QStringLiteral("FreeColorDialog.qml"),
                       {{QStringLiteral("initial"), QVariant::fromValue(QColor::fromRgba(initial.value_or(colorPicker::kDefaultFree)))}})
        .then([](const QVariant& result) -> std::optional<quint32> {
            if (result.metaType() != QMetaType::fromType<QColor>()) return std::nullopt;
            // Alpha is forced to full, so callers get an opaque colour whatever the dialog
            // returned.
            return result.value<QColor>().rgba() | 0xFF000000u;
        });
}

QVariantList ColorPickers::subjectColors() const {
    QVariantList list;
    for (const SubjectColor& c : SubjectColor::values())
        list << QVariantMap{{QStringLiteral("argb"), c.argb()},
                            {QStringLiteral("color"), QColor::fromRgba(c.argb())},
                            {QStringLiteral("label"), c.label()}};
    return list;
}

// A value that cannot be read as a colour, null included, is not custom.
bool ColorPickers::isCustom(const QVariant& argb) const {
    const auto value = argbOfVariant(argb);
    return value && !SubjectColor::byArgb(*value);
}

QString ColorPickers::hexOf(const QColor& color) const { return colorPicker::hexOf(color.rgba()); }

QVariant ColorPickers::parseHex(const QString& text) const {
    const auto argb = colorPicker::parseHex(text);
    return argb ? QVariant::fromValue(QColor::fromRgba(*argb)) : QVariant();
}

QVariantMap ColorPickers::hsvOf(const QColor& color) const {
    const Hsv hsv = colorPicker::hsvOf(color.rgba());
    return {{QStringLiteral("hue"), hsv.hue}, {QStringLiteral("saturation"), hsv.saturation}, {QStringLiteral("value"), hsv.value}};
}

QColor ColorPickers::colorOf(double hue, double saturation, double value) const {
    return QColor::fromRgba(colorPicker::argbOf({hue, saturation, value}));
}

QVariantMap ColorPickers::shadeAt(double x, double y, double width, double hue) const {
    const Hsv hsv = colorPicker::shadeAt(x, y, width, hue);
    return {{QStringLiteral("hue"), hsv.hue}, {QStringLiteral("saturation"), hsv.saturation}, {QStringLiteral("value"), hsv.value}};
}

// Wrapped in the type that the C++ showColorPicker tests for; a bare QColor would count there as
// cancelled.
QVariant ColorPickers::choiceOf(const QColor& color) const { return QVariant::fromValue(ColorChoice{color.rgba()}); }

QVariant ColorPickers::noColor() const { return QVariant::fromValue(ColorChoice::none); }

void ColorPickers::showFreeColorPicker(QQuickItem* context, const QVariant& initial, const QJSValue& done) {
    // Fetched now and captured, so the callback does not have to touch the context item after the
    // dialog closes.
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    openOverlay(context, QStringLiteral("FreeColorDialog.qml"),
                {{QStringLiteral("initial"),
                  QVariant::fromValue(QColor::fromRgba(argbOfVariant(initial).value_or(colorPicker::kDefaultFree)))}},
                [engine, done](const QVariant& result) { callBack(engine, done, result); });
}

// The current value goes through argbOfVariant and back, so a number, a QColor or a wrapped JS
// value reaches the dialog as a QColor, and anything unreadable as null.
void ColorPickers::showColorPicker(QQuickItem* context, const QVariant& current, const QJSValue& done) {
    QQmlEngine* engine = context ? qmlEngine(context) : nullptr;
    openOverlay(context, QStringLiteral("ColorPickerDialog.qml"), {{QStringLiteral("current"), argbVariant(argbOfVariant(current))}},
                [engine, done](const QVariant& result) { callBack(engine, done, result); });
}
