#pragma once

// What a contents line shows, drawn by one item: the number, the title (wrapped, elided), the margin's count
// or the lesson's week and material chip, the dotted leader, the taught lesson's check mark and the glyphs of
// the menu and the drag handle. A sheet makes a hundred lines and more; a dozen text and layout items with
// their bindings per line were most of the cost of opening a long Sequenz and of showing a write. The texts
// are laid out on a change and painted into two small images (the scene graph's atlas batches them); the
// marks are quads over textures the window's lines share, so a scroll paints and uploads nothing.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ContentsLineFace : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int number MEMBER number_ NOTIFY changed)
    Q_PROPERTY(QString title MEMBER title_ NOTIFY changed)
    Q_PROPERTY(QString count MEMBER count_ NOTIFY changed)
    Q_PROPERTY(bool lesson MEMBER lesson_ NOTIFY changed)
    Q_PROPERTY(bool taught MEMBER taught_ NOTIFY changed)
    Q_PROPERTY(QString placement MEMBER placement_ NOTIFY changed)
    Q_PROPERTY(bool placed MEMBER placed_ NOTIFY changed)
    Q_PROPERTY(QString chip MEMBER chip_ NOTIFY changed)
    Q_PROPERTY(bool chipDone MEMBER chipDone_ NOTIFY changed)
    Q_PROPERTY(bool compact MEMBER compact_ NOTIFY changed)
    Q_PROPERTY(double marginWidth MEMBER marginWidth_ NOTIFY changed)
    // The accent fonts (number, week) and the theme's inks.
    Q_PROPERTY(QFont numberFont MEMBER numberFont_ NOTIFY changed)
    Q_PROPERTY(QFont placementFont MEMBER placementFont_ NOTIFY changed)
    Q_PROPERTY(QColor numberColor MEMBER numberColor_ NOTIFY changed)
    Q_PROPERTY(QColor ink MEMBER ink_ NOTIFY changed)
    Q_PROPERTY(QColor mutedInk MEMBER mutedInk_ NOTIFY changed)
    Q_PROPERTY(QColor faintInk MEMBER faintInk_ NOTIFY changed)
    Q_PROPERTY(QColor marginInk MEMBER marginInk_ NOTIFY changed)
    Q_PROPERTY(QColor outline MEMBER outline_ NOTIFY changed)
    // Where the menu button and the handle stand in the line (the pointer areas over the glyphs); told only
    // when they move, not with every text of the line.
    Q_PROPERTY(double menuX READ menuX NOTIFY placesChanged)
    Q_PROPERTY(double handleX READ handleX NOTIFY placesChanged)

public:
    explicit ContentsLineFace(QQuickItem* parent = nullptr);

    static constexpr double menuWidth = 40, handleWidth = 28;
    double menuX() const;
    double handleX() const { return compact_ ? -1 : width() - handleWidth; }

    // One mark as drawn into its shared texture, at a device pixel ratio.
    enum class Mark { leaderDot, check, menu, handle };
    static QImage markImage(Mark mark, const QColor& color, double devicePixelRatio);

    // The title as shown: its lines after wrapping and eliding, and the width it takes.
    struct TitleLayout {
        QStringList lines;
        double width = 0;
    };
    static TitleLayout layoutTitle(const QString& title, const QFont& font, double maxWidth, int maxLines);

signals:
    void changed();
    void placesChanged();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    int number_ = 0;
    QString title_, count_, placement_, chip_;
    bool lesson_ = false, taught_ = false, placed_ = false, chipDone_ = false, compact_ = false;
    double marginWidth_ = 248;
    QFont numberFont_, placementFont_;
    QColor numberColor_, ink_, mutedInk_, faintInk_, marginInk_, outline_;

    // Laid out on the UI thread; an image goes to a texture at the next sync. It is kept: a new scene graph
    // makes its texture again from it.
    struct Block {
        QImage image;
        QPointF at;
        qint64 shownKey = 0;  // the image the node's texture holds
    };
    Block left_, right_;
    double leaderFrom_ = 0, leaderTo_ = 0, checkX_ = -1, menuGlyphX_ = -1, handleGlyphX_ = -1;
    double toldMenuX_ = 0, toldHandleX_ = 0;
};
