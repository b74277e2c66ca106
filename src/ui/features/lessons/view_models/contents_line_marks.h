#pragma once

// The marks of a contents line painted by one item: the dotted leader, the taught lesson's check mark and the
// glyphs of the menu and the drag handle. A sheet makes a hundred lines and more at once; one item for all
// their marks keeps that cheap. The marks sit on the item's vertical centre; x positions below 0 leave a mark
// out.

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class ContentsLineMarks : public QQuickPaintedItem {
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
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor leaderColor_, glyphColor_, checkColor_;
    double leaderFrom_ = 0, leaderTo_ = 0;
    double checkX_ = -1, menuX_ = -1, handleX_ = -1;
};
