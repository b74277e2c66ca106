/*
 * Provides two QML types for an animated splash: SplashTimeline turns the controller value t into
 * progress values and a fade, and SplashPainter draws the three progress values it is given.
 * Neither refers to the other, so QML has to carry the values across. The fade must be applied
 * there too, as the painter has no property for it.
 */
#pragma once

#include "ui/core/logo/logo_painting.h"

#include <QObject>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// One frame of the splash picture; repaints only when one of its three values changes.
class SplashPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double marginLineProgress READ marginLineProgress WRITE setMarginLineProgress NOTIFY pictureChanged)
    Q_PROPERTY(double wordProgress READ wordProgress WRITE setWordProgress NOTIFY pictureChanged)
    Q_PROPERTY(double starScale READ starScale WRITE setStarScale NOTIFY pictureChanged)

public:
    explicit SplashPainter(QQuickItem* parent = nullptr);
    ~SplashPainter() override;
    void paint(QPainter* painter) override;

    double marginLineProgress() const { return picture_.marginLine; }
    double wordProgress() const { return picture_.word; }
    double starScale() const { return picture_.starScale; }
    // The three setters share one signal, so a change to one value also re-evaluates bindings on
    // the other two.
    void setMarginLineProgress(double v) { set(picture_.marginLine, v); }
    void setWordProgress(double v) { set(picture_.word, v); }
    void setStarScale(double v) { set(picture_.starScale, v); }

signals:
    void pictureChanged();

private:
    // `field` must belong to picture_, the only state paint() draws besides the item's size.
    void set(double& field, double v);
    logo::SplashPicture picture_;
};

// The splash's controller value and what the overlay derives from it.
class SplashTimeline : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double t READ t WRITE setT NOTIFY tChanged)
    Q_PROPERTY(double marginLine READ marginLine NOTIFY tChanged)
    Q_PROPERTY(double word READ word NOTIFY tChanged)
    Q_PROPERTY(double star READ star NOTIFY tChanged)
    Q_PROPERTY(double fade READ fade NOTIFY tChanged)
    Q_PROPERTY(int durationMs READ durationMs CONSTANT)
    Q_PROPERTY(double reducedStart READ reducedStart CONSTANT)

public:
    using QObject::QObject;
    double t() const { return t_; }
    // Computes the whole frame once per change, so the getters below all describe the same t.
    void setT(double t);
    double marginLine() const { return frame_.picture.marginLine; }
    double word() const { return frame_.picture.word; }
    double star() const { return frame_.picture.starScale; }
    double fade() const { return frame_.fade; }
    static int durationMs() { return 1400; }
    // With reduced animations only the fade runs.
    static double reducedStart() { return 0.8; }

signals:
    void tChanged();

private:
    double t_ = 0;
    // Filled for t = 0 at the start, because setT(0) on a new object returns early.
    logo::SplashFrame frame_ = logo::splashFrameAt(0);
};
