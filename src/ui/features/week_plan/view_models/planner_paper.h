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

// The background picture stretched over the page colour, with the squared ruling drawn into it, as one
// opaque image: nothing is blended under it, the page behind it is not drawn and the ruling costs no
// geometry of its own in every frame. The picture is drawn on the thread pool; until it comes (and
// while the colour moves, as in a change to dark) the page shows its plain colour with the ruling as thin
// flat rectangles; a picture stretched over a new size until its next one comes keeps its own ruling, so
// no line is shown twice.
class PaperPicture : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed)  // "qrc:/…" of a bundled picture
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    Q_PROPERTY(double rulingStep READ rulingStep WRITE setRulingStep NOTIFY changed)  // 0: no ruling
    Q_PROPERTY(QColor rulingColour READ rulingColour WRITE setRulingColour NOTIFY changed)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    explicit PaperPicture(QQuickItem* parent = nullptr);
    ~PaperPicture() override;
    QString source() const { return source_; }
    void setSource(const QString& source);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    double rulingStep() const { return rulingStep_; }
    void setRulingStep(double step);
    QColor rulingColour() const { return rulingColour_; }
    void setRulingColour(const QColor& colour);
    bool loaded() const { return !imageKey_.isEmpty() && imageKey_ == key(); }

    // The picture of a bundled asset stretched over `colour`, without alpha; the plain colour when the
    // asset is missing or not bundled. Over it the ruling's lines, one logical pixel wide, at
    // rulingLines(rulingStep, …) of the logical size (none for a step of 0).
    static QImage paint(const QString& source, const QColor& colour, QSize pixels, qreal devicePixelRatio,
                        double rulingStep = 0, const QColor& rulingColour = {});

signals:
    void changed();
    void loadedChanged();

protected:
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;

private:
    QString key() const;
    QString shownPrefix() const;
    void schedule();
    void start();
    void deliver(const QString& key, const QImage& image);

    QString source_;
    QColor colour_;
    double rulingStep_ = 0;
    QColor rulingColour_;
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
