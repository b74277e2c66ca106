#pragma once

// The face of a week card: the subject's mark behind the title strip and the taps, with the card's look
// and theme handed on to its paper and texts, which it sizes to itself. The shared subject card did this
// with a dozen QML items and their bindings, which all ran again for every card another week moved or
// resized; this item places its parts itself, once per change.

#include "ui/core/theme/theme_data.h"
#include "ui/features/week_plan/view_models/week_card_paper.h"
#include "ui/core/components/week_card_text.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class SubjectMark;

class WeekCardFace : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WeekCardLook look READ look WRITE setLook NOTIFY lookChanged)
    Q_PROPERTY(ThemeData theme READ theme WRITE setTheme NOTIFY themeChanged)
    // Sized to the face and given the look: the paper below it, the texts above it.
    Q_PROPERTY(WeekCardPaper* paper READ paper WRITE setPaper NOTIFY partsChanged)
    Q_PROPERTY(WeekCardTexts* texts READ texts WRITE setTexts NOTIFY partsChanged)
    // The theme's corner radius and whether its mark is the bar (which covers the paper's outline).
    Q_PROPERTY(double radius READ radius NOTIFY themeChanged)
    Q_PROPERTY(bool bar READ bar NOTIFY themeChanged)

public:
    explicit WeekCardFace(QQuickItem* parent = nullptr);

    WeekCardLook look() const { return look_; }
    void setLook(const WeekCardLook& look);
    ThemeData theme() const { return theme_; }
    void setTheme(const ThemeData& theme);
    WeekCardPaper* paper() const { return paper_; }
    void setPaper(WeekCardPaper* paper);
    WeekCardTexts* texts() const { return texts_; }
    void setTexts(WeekCardTexts* texts);
    double radius() const;
    bool bar() const;

    // Where the mark lies on a card of this width and title height: over the title strip, or out to the
    // card's edges for the bar. The marks painted ahead take their sizes from here too.
    static QRectF markRect(bool bar, double width, double titleHeight);

signals:
    void lookChanged();
    void themeChanged();
    void partsChanged();
    // A left click released on the card; a right click's release, where it was released.
    void tap();
    void secondaryTapUp(QPointF globalPosition);

protected:
    void geometryChange(const QRectF& now, const QRectF& before) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseUngrabEvent() override;

private:
    // The mark over the title strip (the texts' title line and its insets) and the face's height: the
    // strip 4 inside the card, the body below it.
    void placeMark();
    void sizeParts();
    void dressPaper();
    void applyTheme();

    WeekCardLook look_;
    ThemeData theme_;
    QPointer<WeekCardPaper> paper_;
    QPointer<WeekCardTexts> texts_;
    SubjectMark* mark_;
    Qt::MouseButton pressed_ = Qt::NoButton;
};
