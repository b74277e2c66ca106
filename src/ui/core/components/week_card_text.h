#pragma once

// The fonts of a week card, the measure of its height and the drawing of its texts. The texts are laid
// out by the same code that measures them, so the row heights computed before the grid is built equal
// what the cards draw.

#include "ui/core/components/card_texts.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class PlannerTheme;
class QQuickWindow;

class WeekCardFonts {
    Q_GADGET
    QML_VALUE_TYPE(weekCardFonts)
    Q_PROPERTY(QFont title MEMBER title CONSTANT)
    Q_PROPERTY(QFont badge MEMBER badge CONSTANT)
    Q_PROPERTY(QFont subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(QFont body MEMBER body CONSTANT)
    Q_PROPERTY(QFont extraLabel MEMBER extraLabel CONSTANT)
    Q_PROPERTY(QFont slotLabel MEMBER slotLabel CONSTANT)

public:
    QFont title;       // the subject line
    QFont badge;       // the class badge
    QFont subtitle;    // the lesson title, weight 600
    QFont body;        // content and extra lines
    QFont extraLabel;  // "HA", "Mat" …: the body font at weight 700
    QFont slotLabel;   // the period number of an empty slot

    // The card fonts in the planner theme's look.
    static WeekCardFonts of(const PlannerTheme& theme);
    bool operator==(const WeekCardFonts&) const = default;
};

namespace WeekCardLayout {
constexpr double textInset = 16;     // 8 left and right
constexpr double stripInset = 4;     // the title strip inside the card
constexpr double titleInset = 3;     // the title line inside the strip, above and below
constexpr double titleBand = 20;     // the title's insets and the body's top and bottom insets
constexpr double badgePadding = 2;
constexpr double lineGap = 2;
constexpr double bottomSlack = 2;
}  // namespace WeekCardLayout

// The height of a text laid out at a width, with at most maxLines lines (0: no limit); the first
// boldPrefix characters in bold (the label of an extra line).
double textHeight(const QString& text, const QFont& font, double width, int maxLines, int boldPrefix = 0);

// The height a card needs in a lane of that width: title line, subtitle, content and the extra lines.
double cardHeightFor(const WeekCardFonts& fonts, const CardTexts& texts, double laneWidth);

// The same height, kept process-wide by fonts, width and texts: a card measured once (or ahead, on the
// thread pool, for a week about to be shown) is not laid out again. Safe on any thread.
double keptCardHeight(const WeekCardFonts& fonts, const CardTexts& texts, double laneWidth);

struct CardInks {
    QColor title, ink, muted, badge, badgePaper;
    bool operator==(const CardInks&) const = default;
};

// The texts of a card of that width painted at the pixel ratio. titleHeight is the title line's (the
// taller of title and badge), bodyHeight the body's below the title strip, insets included.
struct CardTextsImage {
    QImage image;
    double titleHeight = 0;
    double bodyHeight = 0;
    // Where the texts hold ink, in card coordinates: a rectangle per line and the badge. Only these parts
    // are drawn, so the card's blank paper is not blended over again.
    QList<QRectF> inked;
    // Where each inked part's pixels lie in the image, in its logical units: the top left of `inked[i]`.
    // Painted at card size, that is the part's own place; packed, the parts lie side by side.
    QList<QPointF> inImage;
    QSizeF size;       // the painted texts', in card coordinates from the top left corner, down to below the last line
    QSizeF imageSize;  // the image's, in its logical units (known also when the image is not kept)
    QString key;  // everything the image shows: its kept texture's key
};
// The texts painted at card size, the inked parts in their places.
CardTextsImage paintedCardTexts(const WeekCardFonts& fonts, const CardTexts& texts, const CardInks& inks, double width,
                                double devicePixelRatio);
// The same texts with only the inked parts' pixels, packed into a smaller image: half of a card's texts
// image is blank paper between and beside the lines, and the textures of the weeks about to be shown
// share the window's atlas.
CardTextsImage packedCardTexts(const CardTextsImage& painted);
// The packed texts. Equal arguments give the one cached image while it is cached. Safe on any thread.
CardTextsImage cardTextsImage(const WeekCardFonts& fonts, const CardTexts& texts, const CardInks& inks, double width,
                              double devicePixelRatio);
// The same without the image (null) when its texture is kept in `window`, the heights and inked parts
// kept from its painting: paging back to a week paints nothing again. GUI thread.
CardTextsImage cardTextsShown(QQuickWindow* window, const WeekCardFonts& fonts, const CardTexts& texts,
                              const CardInks& inks, double width, double devicePixelRatio);

// What one entry card shows, built in C++ for every card of a delivery and handed to the card as one
// value: paging changes one role per card instead of a dozen, and nothing goes through script values.
// The colours are the shown planner theme's.
class WeekCardLook {
    Q_GADGET
    QML_VALUE_TYPE(weekCardLook)
    Q_PROPERTY(QString entryId MEMBER entryId CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QColor colour MEMBER colour CONSTANT)  // the subject's, or the theme's for an unnamed one
    Q_PROPERTY(QColor paper MEMBER paper CONSTANT)    // the card's fill

public:
    QString entryId;
    CardTexts texts;
    CardInks inks;
    QColor colour;
    QColor paper;
    QString title() const { return texts.title; }
    bool operator==(const WeekCardLook&) const = default;
};

// The texts of one entry card, drawn by one item into one image (a dozen Text items per card were most of
// the cost of showing another week). It covers the card; the card's title strip and body take their
// heights from it.
class WeekCardTexts : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WeekCardLook look READ look WRITE setLook NOTIFY changed)
    Q_PROPERTY(WeekCardFonts fonts MEMBER fonts_ NOTIFY changed)
    // What it draws, read back by the tests.
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString badge READ badge NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString contentText READ contentText NOTIFY changed)
    Q_PROPERTY(double titleHeight READ titleHeight NOTIFY laidOut)
    Q_PROPERTY(double bodyHeight READ bodyHeight NOTIFY laidOut)

public:
    explicit WeekCardTexts(QQuickItem* parent = nullptr);
    WeekCardLook look() const { return look_; }
    void setLook(const WeekCardLook& look);
    QString title() const { return look_.texts.title; }
    QString badge() const { return look_.texts.badge; }
    QString subtitle() const { return look_.texts.subtitle; }
    QString contentText() const { return look_.texts.content; }
    double titleHeight() const { return titleHeight_; }
    double bodyHeight() const { return bodyHeight_; }
    const CardTexts& texts() const { return look_.texts; }

signals:
    void changed();
    void laidOut();

protected:
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

private:
    WeekCardLook look_;
    WeekCardFonts fonts_;
    double titleHeight_ = 0, bodyHeight_ = 0;
    QString key_;    // the look the node shows, laid out at the last polish
    QImage image_;   // its image until the node made its texture; null when the window kept one
    QSizeF size_;       // the texts' in card coordinates
    QSizeF imageSize_;  // the image's, in its logical units
    double polishedWidth_ = 0, polishedDpr_ = 1;
    QList<QRectF> inked_;     // the parts of it that hold ink
    QList<QPointF> inImage_;  // where their pixels lie in the image
};
