/*
 * Passes one look and one theme on to a card's paper, texts and subject mark, sizes the first two
 * to the item and turns mouse events into tap signals. The setters compare first, so a repeated
 * value does no work and emits nothing. Paper and texts may be set in either order or be null,
 * hence the null checks, and each gets the current state when it arrives. The mark depends on the
 * title height, so it is placed again when the texts report a layout and when the theme or the
 * width changes.
 */
#include "ui/features/week_plan/view_models/week_card_face.h"

#include "domain/hand_drawn.h"
#include "ui/core/components/subject_card.h"
#include "ui/features/week_plan/view_models/week_card_paper.h"

#include <QCursor>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace {

// The texts are laid out with the same insets.
constexpr double kStripInset = WeekCardLayout::stripInset;
constexpr double kTitleInset = WeekCardLayout::titleInset;

}  // namespace

WeekCardFace::WeekCardFace(QQuickItem* parent) : QQuickItem(parent), mark_(new SubjectMark(this)) {
    mark_->setObjectName(QStringLiteral("subjectCardMark"));
    mark_->setSeed(int(stableHash(look_.entryId)));  // from here on set again only for another entry
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    setCursor(QCursor(Qt::PointingHandCursor));
    // Needed here because setTheme returns early for a theme equal to the default one, which would
    // leave the mark without kind, shade and radius.
    applyTheme();
}

void WeekCardFace::setLook(const WeekCardLook& look) {
    if (look_ == look) return;
    // Compared before look_ is overwritten; afterwards the two ids would match and the mark would
    // keep the old entry's seed.
    const bool otherEntry = look.entryId != look_.entryId;
    look_ = look;
    mark_->setColor(look_.colour);
    if (otherEntry) mark_->setSeed(int(stableHash(look_.entryId)));
    if (paper_) paper_->setColour(look_.paper);
    if (texts_) texts_->setLook(look_);
    emit lookChanged();
}

double WeekCardFace::radius() const { return subjectCard::radius(theme_.planner.theme()); }

bool WeekCardFace::bar() const { return theme_.planner.theme().cardMark == CardMark::bar; }

void WeekCardFace::setTheme(const ThemeData& theme) {
    if (theme_ == theme) return;
    theme_ = theme;
    applyTheme();
    emit themeChanged();
}

void WeekCardFace::applyTheme() {
    const PlannerTheme& planner = theme_.planner.theme();
    mark_->setKind(subjectCard::markKind(planner));
    mark_->setDark(planner.isDark);
    mark_->setRadius(radius());
    dressPaper();
    // The bar and the strip use different rectangles, so a theme change can move the mark even
    // though no size changed.
    placeMark();
}

void WeekCardFace::setPaper(WeekCardPaper* paper) {
    if (paper_ == paper) return;
    paper_ = paper;
    dressPaper();
    sizeParts();
    emit partsChanged();
}

void WeekCardFace::setTexts(WeekCardTexts* texts) {
    if (texts_ == texts) return;
    // Otherwise the replaced texts, if still alive, would go on moving this card's mark with their
    // layouts.
    if (texts_) disconnect(texts_, nullptr, this, nullptr);
    texts_ = texts;
    if (texts_) {
        // Connected before the look goes in, so a layout set off by setLook is not missed.
        connect(texts_, &WeekCardTexts::laidOut, this, &WeekCardFace::placeMark);
        texts_->setLook(look_);
    }
    sizeParts();
    placeMark();
    emit partsChanged();
}

void WeekCardFace::dressPaper() {
    if (!paper_) return;
    paper_->setColour(look_.paper);
    paper_->setOutline(theme_.planner.outline());
    paper_->setRadius(radius());
    paper_->setBorder(bar() ? 0 : 1);
}

void WeekCardFace::sizeParts() {
    if (paper_) paper_->setSize(size());
    if (texts_) texts_->setSize(size());
}

// Both forms end at the same lower edge, strip inset plus strip height, so the body starts at the
// same place in either theme. With a strip inset of 4, a card 190 wide gets a strip 182 wide; a
// card narrower than both insets gets width 0, not a negative one.
QRectF WeekCardFace::markRect(bool bar, double width, double titleHeight) {
    const double strip = titleHeight + 2 * kTitleInset;
    if (bar) return {0, 0, width, kStripInset + strip};
    return {kStripInset, kStripInset, std::max(0.0, width - 2 * kStripInset), strip};
}

// Without texts both heights count as 0, so the card still has the height of an empty strip. The
// implicit height is the mark's lower edge plus the body.
void WeekCardFace::placeMark() {
    const double title = texts_ ? texts_->titleHeight() : 0;
    const double body = texts_ ? texts_->bodyHeight() : 0;
    const QRectF mark = markRect(bar(), width(), title);
    mark_->setPosition(mark.topLeft());
    mark_->setSize(mark.size());
    setImplicitHeight(kStripInset + title + 2 * kTitleInset + body);
}

void WeekCardFace::geometryChange(const QRectF& now, const QRectF& before) {
    QQuickItem::geometryChange(now, before);
    if (now.size() == before.size()) return;
    sizeParts();
    // The mark does not depend on the card's height. placeMark sets the implicit height, which can
    // change the height and lead back here; that second pass then does not place the mark again by
    // itself.
    if (now.width() != before.width()) placeMark();
}

// Like a mouse area: a left click counts when released over the card, a right click on its release.
// A drag that takes the press over ungrabs it here first.
void WeekCardFace::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button();
    event->accept();
}

void WeekCardFace::mouseReleaseEvent(QMouseEvent* event) {
    // Cleared before a signal goes out, so each press counts for one release at most. After an
    // ungrab the value is NoButton, which matches no released button.
    const Qt::MouseButton pressed = std::exchange(pressed_, Qt::NoButton);
    if (pressed != event->button()) return;
    if (pressed == Qt::LeftButton && contains(event->position()))
        emit tap();
    else if (pressed == Qt::RightButton)
        emit secondaryTapUp(mapToGlobal(event->position()));
}

void WeekCardFace::mouseUngrabEvent() { pressed_ = Qt::NoButton; }
