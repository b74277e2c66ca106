#pragma once

// The painted parts of the planner paper: the squared ruling over the page and the column motif
// repeated down a day column.

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QSvgRenderer;

// Lines at step, 2 × step … below the size, never at 0.
struct RulingLines {
    QList<double> horizontal;  // y of each line
    QList<double> vertical;    // x of each line
};
RulingLines rulingLines(double step, double width, double height);

// The page under the grid in one opaque texture: the fill colour (fillColor), the theme's background
// picture stretched over it and the squared ruling on top. One opaque quad instead of a fill and two
// page-sized layers blended over it on every frame.
class RulingPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double step READ step WRITE setStep NOTIFY changed)  // 0: no ruling
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    // The picture as a "qrc:/" URL; empty: none.
    Q_PROPERTY(QString background READ background WRITE setBackground NOTIFY changed)

public:
    explicit RulingPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    double step() const { return step_; }
    void setStep(double step);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    QString background() const { return background_; }
    void setBackground(const QString& background);

signals:
    void changed();

private:
    double step_ = 20;
    QColor colour_;
    QString background_;
    std::shared_ptr<QSvgRenderer> picture_;
};

// The first tile's top for a weekday: −columnMotifStart(weekday) × tile height.
double columnTilesStart(int weekday, double tileHeight);

class ColumnMotif : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString themeKey READ themeKey WRITE setThemeKey NOTIFY changed)
    Q_PROPERTY(int weekday READ weekday WRITE setWeekday NOTIFY changed)
    Q_PROPERTY(double cornerRadius READ cornerRadius WRITE setCornerRadius NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)

public:
    explicit ColumnMotif(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    QString themeKey() const { return themeKey_; }
    void setThemeKey(const QString& key);
    int weekday() const { return weekday_; }
    void setWeekday(int weekday);
    double cornerRadius() const { return radius_; }
    void setCornerRadius(double radius);
    bool loaded() const { return picture_ != nullptr; }

    // The parsed picture of an asset, read once per run; a failure is kept too (null).
    static std::shared_ptr<QSvgRenderer> tile(const QString& assetPath);

signals:
    void changed();

private:
    QString themeKey_;
    int weekday_ = 1;
    double radius_ = 18;
    std::shared_ptr<QSvgRenderer> picture_;
};
