#pragma once

// The day header's look in the planner theme: one of three styles (sketched, block, gravestone),
// today marked by a heavier frame, a glow or an inverted fill, and the note mark (washi tape, dog-ear
// or spider). `dayHeaderLook` computes the header state for the QML view; the three note marks are
// painted items.

#include "domain/planner_theme.h"
#include "ui/core/components/picture_item.h"
#include "ui/core/theme/theme_data.h"

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct DayHeaderLook {
    DayHeaderStyle style = DayHeaderStyle::sketched;
    NoteMark noteMark = NoteMark::washi;
    bool inverted = false;  // today in a block theme with the inverted mark, not on a holiday
    bool heavier = false;   // today with the heavier-frame mark
    bool glow = false;      // today in a gravestone theme with the glow mark
    QColor base;            // the holiday fill or the weekday's tint
    QColor fill;            // the ink when inverted, else the base colour
    QColor text;            // the style's text colour, or the scheme's on-surface-variant for sketched
    double factor = 1;      // text size factor, 1.35 for gravestone
    double left = 12, right = 12;  // insets; top and bottom are 8
    QColor frame;           // sketched: the frame's colour and stroke
    double frameStroke = 1.2;
    QColor marker;          // washi: the tape colour
    QColor flap;            // dog-ear: the folded corner
};

DayHeaderLook dayHeaderLook(const ThemeData& theme, int weekday, bool isHoliday, bool isToday, bool hasNote);

// `DayHeaders.look(theme, weekday, isHoliday, isToday, hasNote)` in QML: the look as a map
// (style "sketched" | "block" | "gravestone", noteMark "washi" | "dogEar" | "spider", and the fields above).
class DayHeaders : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit DayHeaders(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QVariantMap look(const ThemeData& theme, int weekday, bool isHoliday, bool isToday, bool hasNote) const;
};

// The washi-tape note mark: the seeded tape with its print and a soft shadow, painted once per look.
class NoteTapePainter : public PictureItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY changed)
    Q_PROPERTY(int seed READ seed WRITE setSeed NOTIFY changed)
public:
    explicit NoteTapePainter(QQuickItem* parent = nullptr);
    QColor colour() const { return colour_; }
    void setColour(const QColor& colour);
    int seed() const { return seed_; }
    void setSeed(int seed);
signals:
    void changed();
protected:
    QString pictureKey() const override;
    Painting painting() const override;
private:
    QColor colour_;
    int seed_ = 0;
};

// The dog-ear note mark: a folded top right corner, 16 × 16.
class DogEarPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor pageColour READ pageColour WRITE setPageColour NOTIFY changed)
    Q_PROPERTY(QColor flapColour READ flapColour WRITE setFlapColour NOTIFY changed)
public:
    explicit DogEarPainter(QQuickItem* parent = nullptr);
    QColor pageColour() const { return page_; }
    void setPageColour(const QColor& colour);
    QColor flapColour() const { return flap_; }
    void setFlapColour(const QColor& colour);
    void paint(QPainter* painter) override;
signals:
    void changed();
private:
    QColor page_, flap_;
};

// The spider note mark, hanging on its thread; 18 × 34, never repainted.
class SpiderPainter : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit SpiderPainter(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};
