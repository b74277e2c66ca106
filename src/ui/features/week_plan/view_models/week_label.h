#pragma once

// One line of the grid's own texts (period numbers, part labels, the day headers), drawn into a cached
// image like the cards' texts: llvmpipe redraws the whole window every frame, and a glyph node costs it
// more than one quad from the texture atlas.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QQuickItem>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Sized like a one-line Text: implicitWidth is the text's natural width (rounded up), implicitHeight its
// line height. With `elide`, a text wider than the item is cut with an ellipsis at the right.
class WeekLabel : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(bool elide READ elide WRITE setElide NOTIFY changed)
    // Qt.AlignLeft or Qt.AlignHCenter (Text.AlignLeft, Text.AlignHCenter).
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY changed)
    // Texts likely shown next in this look (a day's date in the weeks before and after): painted ahead on
    // the thread pool shortly after the label shows its own, so paging on finds them in the cache.
    Q_PROPERTY(QStringList textsAhead READ textsAhead WRITE setTextsAhead NOTIFY changed)
    // Drawn from the window's texture atlas (the default: batched with the grid's cards and labels). The
    // atlas is made, at its whole size, for its first texture: a label shown without a grid (the page's
    // header over the empty week) takes a texture of its own instead.
    Q_PROPERTY(bool inAtlas READ inAtlas WRITE setInAtlas NOTIFY changed)

public:
    explicit WeekLabel(QQuickItem* parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString& text);
    QFont font() const { return font_; }
    void setFont(const QFont& font);
    QColor color() const { return color_; }
    void setColor(const QColor& color);
    bool elide() const { return elide_; }
    void setElide(bool elide);
    int horizontalAlignment() const { return alignment_; }
    void setHorizontalAlignment(int alignment);
    QStringList textsAhead() const { return textsAhead_; }
    void setTextsAhead(const QStringList& texts);
    bool inAtlas() const { return inAtlas_; }
    void setInAtlas(bool inAtlas);

    // The line as the label draws it at that width (the node places it), at the pixel ratio; equal
    // arguments give the one cached image.
    // The height of the label's line in that font (its implicitHeight).
    static double lineHeight(const QFont& font);

    static QImage image(const QString& text, const QFont& font, const QColor& color, double width, bool elide,
                        double devicePixelRatio);

signals:
    void changed();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    void measure();
    void lookChanged();
    void paintAhead();

    QString text_;
    QFont font_;
    QColor color_ = Qt::black;
    bool elide_ = false;
    int alignment_ = Qt::AlignLeft;
    double natural_ = 0;  // the text's natural width
    QImage image_;        // what the node shows, made at the last polish
    qint64 shownKey_ = 0;  // the image the node's texture holds
    bool inAtlas_ = true;
    QStringList textsAhead_;
    class QTimer* ahead_ = nullptr;
};
