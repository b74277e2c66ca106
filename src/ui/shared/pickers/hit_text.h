#pragma once

// A search result's title or snippet with the hits marked: the library's plain text laid out in runs (a
// hit in bold, in the hit colour, on the hit background), wrapped to at most maximumLineCount lines and
// elided. The text is never read as markup. A rich-text label made a text document per row, parsed and
// laid out again on every keystroke; here a change lays out one QTextLayout and paints it into a small
// image, its own texture (the first search would otherwise pay for making the shared atlas).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

#include <memory>

class HitText : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    // Start and end (exclusive) of each hit, one pair after the other, sorted and apart.
    Q_PROPERTY(QList<int> hits READ hits WRITE setHits NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(QColor hitColor READ hitColor WRITE setHitColor NOTIFY changed)
    Q_PROPERTY(QColor hitBackground READ hitBackground WRITE setHitBackground NOTIFY changed)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY changed)
    // The text as laid out: its lines after wrapping and eliding.
    Q_PROPERTY(QStringList lines READ lines NOTIFY laidOut)

public:
    explicit HitText(QQuickItem* parent = nullptr);
    ~HitText() override;

    QString text() const { return text_; }
    void setText(const QString& text);
    QList<int> hits() const { return hits_; }
    void setHits(const QList<int>& hits);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    QColor hitColor() const { return hitColor_; }
    void setHitColor(const QColor& color);
    QColor hitBackground() const { return hitBackground_; }
    void setHitBackground(const QColor& color);
    int maximumLineCount() const { return maxLines_; }
    void setMaximumLineCount(int lines);
    QStringList lines() const;

signals:
    void changed();
    void laidOut();

protected:
    void componentComplete() override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void relayout();
    void repaint();

    QString text_;
    QList<int> hits_;
    QFont font_;
    QColor color_ = Qt::black, hitColor_ = Qt::black, hitBackground_ = Qt::transparent;
    int maxLines_ = 1;

    // The lines that fit; an elided last line stands in its own layout.
    std::unique_ptr<QTextLayout> layout_, elided_;
    int shownLines_ = 0;
    double laidWidth_ = -1;
    double inkWidth_ = 0;  // how far the shown lines reach: the image ends there, not at the item's width
    QImage image_;
    bool imageNew_ = false;
};
