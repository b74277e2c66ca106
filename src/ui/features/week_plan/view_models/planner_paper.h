#pragma once

// The painted parts of the planner paper: the background picture, the squared ruling over the page and
// the column motif repeated down a day column.

#include <QColor>
#include <QList>
#include <QImage>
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

// The ruling as thin flat rectangles in one node: a full-size painted image would be blended over the
// whole page in every frame, the lines cover a few per cent of it.
class RulingPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double step READ step WRITE setStep NOTIFY changed)
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)

public:
    explicit RulingPainter(QQuickItem* parent = nullptr);
    double step() const { return step_; }
    void setStep(double step);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);

signals:
    void changed();

protected:
    void geometryChange(const QRectF& now, const QRectF& before) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    double step_ = 20;
    QColor colour_;
};

// The background picture stretched over the page colour, as one opaque image: nothing is blended under
// it, and the page behind it is not drawn. The picture is drawn on the thread pool; until it comes (and
// while the colour moves, as in a change to dark) the page shows its plain colour.
class PaperPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)  // "qrc:/…" of a bundled picture
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit PaperPicture(QQuickItem* parent = nullptr);
    ~PaperPicture() override;
    QString source() const { return source_; }
    void setSource(const QString& source);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    bool loaded() const { return !imageKey_.isEmpty() && imageKey_ == key(); }

    // The picture of a bundled asset stretched over `colour`, without alpha; the plain colour when the
    // asset is missing or not bundled.
    static QImage paint(const QString& source, const QColor& colour, QSize pixels, qreal devicePixelRatio);

signals:
    void changed();
    void loadedChanged();

protected:
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    QString key() const;
    void schedule();
    void start();
    void deliver(const QString& key, const QImage& image);

    QString source_;
    QColor colour_;
    QImage image_;  // drawn, until its texture is made
    QString imageKey_;  // of the picture shown (or to be shown)
    bool imageChanged_ = false;
    bool running_ = false;
    class QTimer* settle_ = nullptr;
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

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    QString themeKey_;
    int weekday_ = 1;
    double radius_ = 18;
    std::shared_ptr<QSvgRenderer> picture_;
};
