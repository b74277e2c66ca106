#pragma once

// The colour pickers' values and arithmetic: the dialog's result `ColorChoice`, the colour code
// (`hexOf`, `parseHex`), HSV with grey at hue 0, and the positions on the shade field and hue bar.

#include <QColor>
#include <QFuture>
#include <QJSValue>
#include <QObject>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include <QQuickItem>

// What `showColorPicker` closed with: a colour, or none ("Keine Farbe").
class ColorChoice {
    Q_GADGET
    QML_VALUE_TYPE(colorChoice)
    Q_PROPERTY(bool hasColor READ hasColor)
    Q_PROPERTY(quint32 argb READ argbOrZero)

public:
    std::optional<quint32> argb;

    // "Keine Farbe": the one empty choice.
    static const ColorChoice none;
    bool hasColor() const { return argb.has_value(); }
    quint32 argbOrZero() const { return argb.value_or(0); }
    bool operator==(const ColorChoice&) const = default;
};

struct Hsv {
    double hue = 0;         // 0 … 360
    double saturation = 0;  // 0 … 1
    double value = 0;       // 0 … 1
    bool operator==(const Hsv&) const = default;
};

namespace colorPicker {

constexpr quint32 kDefaultFree = 0xFF4F7FD4;
constexpr double kShadeHeight = 170;
constexpr double kMaxHue = 359.9;

// "#" and the six upper-case hex digits of red, green and blue.
QString hexOf(quint32 argb);
// Trimmed; one leading "#" dropped; 3 digits doubled; 6 digits made opaque; anything else: none.
std::optional<quint32> parseHex(const QString& text);
// What the code field lets through: "#", 0–9, a–f, A–F, at most 7 characters.
bool acceptableCode(const QString& text);

Hsv hsvOf(quint32 argb);
quint32 argbOf(const Hsv& hsv);
// The hue at x on a bar of this width: clamped, and 359.9 at the right end.
double hueAt(double x, double width);
// Saturation and value at a point of the shade field, each clamped to 0 … 1.
Hsv shadeAt(double x, double y, double width, double hue);

}  // namespace colorPicker

// Null when cancelled.
QFuture<std::optional<ColorChoice>> showColorPicker(QQuickItem* context, std::optional<quint32> current);
QFuture<std::optional<quint32>> showFreeColorPicker(QQuickItem* context, std::optional<quint32> initial);

// `ColorPickers` in QML: the grid's swatches and the free dialog's arithmetic.
class ColorPickers : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ColorPickers(QObject* parent = nullptr) : QObject(parent) {}
    // The 16 subject colours in order: {argb, color, label}.
    Q_INVOKABLE QVariantList subjectColors() const;
    // A given colour that is none of the 16.
    Q_INVOKABLE bool isCustom(const QVariant& argb) const;
    Q_INVOKABLE QString hexOf(const QColor& color) const;
    // The colour of a code, or undefined.
    Q_INVOKABLE QVariant parseHex(const QString& text) const;
    Q_INVOKABLE bool acceptableCode(const QString& text) const { return colorPicker::acceptableCode(text); }
    // {hue, saturation, value} of a colour, and back (opaque).
    Q_INVOKABLE QVariantMap hsvOf(const QColor& color) const;
    Q_INVOKABLE QColor colorOf(double hue, double saturation, double value) const;
    Q_INVOKABLE double hueAt(double x, double width) const { return colorPicker::hueAt(x, width); }
    Q_INVOKABLE QVariantMap shadeAt(double x, double y, double width, double hue) const;
    Q_INVOKABLE QVariant choiceOf(const QColor& color) const;
    Q_INVOKABLE QVariant noColor() const;
    Q_INVOKABLE QColor toColor(quint32 argb) const { return QColor::fromRgba(argb); }
    Q_INVOKABLE quint32 argbOf(const QColor& color) const { return color.rgba(); }

    // Opens the free colour dialog from the grid; `done` gets the chosen colour or null.
    Q_INVOKABLE void showFreeColorPicker(QQuickItem* context, const QVariant& initial, const QJSValue& done);
    Q_INVOKABLE void showColorPicker(QQuickItem* context, const QVariant& current, const QJSValue& done);
};
