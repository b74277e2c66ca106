#pragma once

// The marks of a contents line drawn by one item: the dotted leader, the taught lesson's check mark and the
// glyphs of the menu and the drag handle. A sheet makes a hundred lines and more at once; the marks are
// textured quads over a few small textures the window's lines share (the leader repeats one dot), so a new
// or resized line paints and uploads nothing. The marks sit on the item's vertical centre; x positions
// below 0 leave a mark out.

#include <QColor>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class ContentsLineMarks : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor leaderColor MEMBER leaderColor_ NOTIFY changed)
    Q_PROPERTY(QColor glyphColor MEMBER glyphColor_ NOTIFY changed)
    Q_PROPERTY(QColor checkColor MEMBER checkColor_ NOTIFY changed)
    Q_PROPERTY(double leaderFrom MEMBER leaderFrom_ NOTIFY changed)
    Q_PROPERTY(double leaderTo MEMBER leaderTo_ NOTIFY changed)
    Q_PROPERTY(double checkX MEMBER checkX_ NOTIFY changed)
    Q_PROPERTY(double menuX MEMBER menuX_ NOTIFY changed)
    Q_PROPERTY(double handleX MEMBER handleX_ NOTIFY changed)

public:
    explicit ContentsLineMarks(QQuickItem* parent = nullptr);

    // One mark as drawn into its shared texture, at a device pixel ratio.
    enum class Mark { leaderDot, check, menu, handle };
    static QImage markImage(Mark mark, const QColor& color, double devicePixelRatio);

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;

private:
    QColor leaderColor_, glyphColor_, checkColor_;
    double leaderFrom_ = 0, leaderTo_ = 0;
    double checkX_ = -1, menuX_ = -1, handleX_ = -1;
};
