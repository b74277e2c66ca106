/*
 * Turns the week plan, the settings and the area's width into the row models behind the week grid,
 * and carries out the grid's commands. The subscriptions made in attach() deliver into members,
 * from which rebuildGrid() derives columns, pieces, lanes and stickers. Rows are keyed by place,
 * so paging changes roles on existing items. Once a week has rested on screen,
 * paintNeighboursAhead() loads the ones beside it, has their cards measured and painted on the
 * thread pool and their rows made by prepareAhead(), where rebuildGrid() finds them. Commands act
 * on the plan shown, write through the repositories and report failures in the snack bar.
 */
#include "week_plan_page_model.h"

#include "data/repositories/settings_repository.h"
#include "domain/hand_drawn.h"
#include "domain/iso_week.h"
#include "domain/models/app_sticker.h"
#include "l10n/app_localizations.h"
#include "l10n/german_dates.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/kept_textures.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/components/placement_label.h"
#include "ui/core/components/subject_card.h"
#include "ui/core/routing/app_routes.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/entry_commands/entry_actions.h"
#include "ui/features/week_plan/view_models/day_header.h"
#include "ui/features/week_plan/view_models/week_card_face.h"
#include "ui/features/week_plan/view_models/week_label.h"

#include <QColor>
#include <QThreadPool>

#include <algorithm>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// The cells a double period at p would hide: live entries at p + 1 under it.
QSet<QPair<int, int>> hiddenCells(const QList<WeekDay>& days, int periodsPerDay) {
    // Pairs of weekday and position: a double period at 3 on weekday 2 with an entry at 4 gives
    // {2, 4}.
    QSet<QPair<int, int>> out;
    for (const auto& day : days)
        for (const auto& block : dayBlocks(day, periodsPerDay))
            if (block.span == 2 && !day.entriesAt(block.position + 1).isEmpty())
                out.insert({day.weekday, block.position + 1});
    return out;
}

// Searches the visual item tree (QML items need not be QObject children of their parent item).
const QQuickItem* itemNamed(const QQuickItem* root, const QString& name) {
    if (!root) return nullptr;
    // Depth first, and the first match wins. Hidden items are found as well, so the caller has to
    // check visibility.
    if (root->objectName() == name) return root;
    for (const QQuickItem* child : root->childItems())
        if (const QQuickItem* found = itemNamed(child, name)) return found;
    return nullptr;
}

// Hidden sticker items kept for reuse: more than a week usually shows.
constexpr int kStickerItemsKept = 40;

// The height of a day header's holiday line (its label's line in the font the header gives it).
double holidayLineHeight() {
    // Laid out once and kept, since the font is the same in every theme.
    static const double height = WeekLabel::lineHeight(WeekPlanPageModel::holidayLineFont());
    return height;
}

}  // namespace

// Tries the drop on a copy of the plan and refuses it if a double period would then hide an entry
// that is not hidden now. An unknown entry, or a drop on the entry's own cell, gives a result
// without a message; a refusal carries one, and canDrop() tells the two apart by it. Example: a
// double period moved from 3 to 5 on a day with an entry at 6 newly hides position 6 and is
// refused.
DropCheck checkDrop(const WeekPlan& plan, int periodsPerDay, const QString& entryId, int weekday, int position) {
    const WeekDay* from = nullptr;
    int fromPosition = -1;
    for (const auto& day : plan.days)
        for (const auto& e : day.entries)
            if (e.item.id == entryId) {
                from = &day;
                fromPosition = int(e.item.position);
            }
    if (!from) return {};
    if (from->weekday == weekday && fromPosition == position) return {};
    // The plan as moveEntry leaves it: the two cells exchange their entries.
    QList<WeekDay> after = plan.days;
    // Finds the weekday's index and appends an empty day if the plan has none, so a drop on a day
    // without entries works too. Indexes are handed out instead of references because appending
    // can move the days in memory.
    const auto dayIndex = [&](int wd) {
        for (int i = 0; i < after.size(); ++i)
            if (after[i].weekday == wd) return i;
        WeekDay made;
        made.weekday = wd;
        after << made;
        return int(after.size()) - 1;
    };
    const int a = dayIndex(from->weekday);
    const int b = dayIndex(weekday);
    const auto cell = [](const WeekDay& d, int p) { return d.entriesAt(p); };
    const auto moved = [](QList<WeekEntry> entries, int p) {
        for (auto& e : entries) e.item.position = p;
        return entries;
    };
    // Both cells are copied out, with their new positions, before either is cleared, and put back
    // after both are. Within one day a and b are the same index: clearing first would lose the
    // entries, and adding before clearing would remove them again.
    const QList<WeekEntry> fromCell = moved(cell(after[a], fromPosition), position);
    const QList<WeekEntry> toCell = moved(cell(after[b], position), fromPosition);
    const auto without = [](WeekDay& d, int p) {
        d.entries.erase(std::remove_if(d.entries.begin(), d.entries.end(),
                                       [p](const WeekEntry& e) { return e.item.position == p; }),
                        d.entries.end());
    };
    without(after[a], fromPosition);
    without(after[b], position);
    after[a].entries += toCell;
    after[b].entries += fromCell;
    // What is hidden already does not count, so an old overlap elsewhere in the week does not
    // block this move.
    const auto before = hiddenCells(plan.days, periodsPerDay);
    for (const auto& hidden : hiddenCells(after, periodsPerDay))
        if (!before.contains(hidden))
            return {false, u"Hier ist kein Platz für die Doppelstunde: Die folgende Stunde ist schon belegt."_s};
    return {true, {}};
}

namespace {
QString placedAt(const LessonPlacement& placement) { return placementLabel(AppLocalizations::of(), placement); }

CardTexts cardTextsOf(const WeekEntry& entry, const WeekCardFields& fields, const EntryCardFacts& facts) {
    return {entry.title(), facts.badge.value_or(QString()), entry.subtitle(), fields.content ? entry.content() : QString(),
            cardExtras(entry, fields, placedAt)};
}

// The look of an entry's card in a column of that weekday, in the theme's colours.
WeekCardLook cardLookOf(const WeekEntry& entry, const std::optional<DoubleBlock>& block, const WeekCardFields& fields,
                        const ThemeData& theme, int weekday, bool special) {
    const EntryCardFacts f = entryCardFacts(entry, block);
    WeekCardLook look;
    look.entryId = entry.item.id;
    look.texts = cardTextsOf(entry, fields, f);
    look.inks = {theme.planner.markInk(f.colour).value_or(theme.planner.ink()), theme.planner.ink(), theme.planner.mutedInk(),
                 theme.colors.onSurface, theme.planner.card()};
    // A colour of 0 stands for none and takes the theme's colour for unnamed subjects.
    look.colour = f.colour ? QColor::fromRgba(f.colour) : theme.planner.unnamedSubject();
    // Laid over the page's colour: an opaque card fills its pixels without blending in every frame. What
    // showed through the lesson paper before was the page's faint texture and ruling, at some 14 %.
    const QColor paper = entry.isSubjectOnly() ? theme.planner.card() : theme.planner.lessonPaper(weekday, special);
    const QColor page = theme.planner.page();
    // With alpha 0.86, a paper red of 1.0 over a page red of 0.9 gives 0.86 + 0.126 = 0.986.
    // fromRgbF() without an alpha argument makes the result opaque.
    const float a = paper.alphaF();
    look.paper = QColor::fromRgbF(paper.redF() * a + page.redF() * (1 - a), paper.greenF() * a + page.greenF() * (1 - a),
                                  paper.blueF() * a + page.blueF() * (1 - a));
    return look;
}

// What one card of a week draws from the painted-image caches (its texts and its subject mark) and what
// its row is measured by.
struct CardLook {
    WeekCardLook look;
    // Made by measuredTextsOf(), as in gridRowsOf(), so that a height measured ahead is found
    // again when the grid is planned.
    CardTexts measured;
    double width = 0;
};

// The looks of a week's cards as the grid would show them in an area of that width.
QList<CardLook> cardLooksOf(const WeekPlan& plan, const EinstellungenRow& settings, double areaWidth) {
    const ThemeData theme = AppTheme::forPlanner(*plan.theme);
    // Only the lanes' widths matter here, not the rows' heights.
    const GridPlan grid = planGrid(plan, settings, areaWidth, [](const WeekEntry&, const WeekCardFields&, double) { return 0.0; });
    QList<CardLook> out;
    for (const ColumnInput& c : grid.columns)
        for (const DayBlock& block : dayBlocks(c.day, grid.periodsPerDay)) {
            // Has to be the lane width the grid will use: heights and images are made for a width,
            // and those for another one would be of no use when the week is shown.
            const double width = laneWidthOf(grid.columnWidth, int(block.lanes.size()));
            for (const auto& lane : block.lanes)
                if (lane.item)
                    out.append({cardLookOf(*lane.item, block.doubleBlock, grid.fields, theme, c.weekday, c.isHoliday),
                                measuredTextsOf(*lane.item, grid.fields, placedAt), width});
        }
    return out;
}

// Measures the cards into the kept heights the grid is planned with.
void measureAhead(const PlannerTheme& theme, const QList<CardLook>& looks) {
    const WeekCardFonts fonts = WeekCardFonts::of(theme);
    // Called for its side effect alone: the height returned is dropped here and found again when
    // planGrid() asks for the same card.
    for (const CardLook& look : looks) keptCardHeight(fonts, look.measured, look.width);
}

// Paints the looks into the caches of card texts and subject marks, with the sizes the cards give them;
// the images painted, with the keys of their looks.
QList<KeptTextures::Keyed> paintAhead(const PlannerTheme& theme, const QList<CardLook>& looks, double devicePixelRatio) {
    const ThemeData data = AppTheme::forPlanner(theme);
    const WeekCardFonts fonts = WeekCardFonts::of(theme);
    const QString kind = SubjectCards().markOf(data);
    const bool bar = kind == u"bar";
    QList<KeptTextures::Keyed> painted;
    for (const CardLook& look : looks) {
        const CardTextsImage texts = cardTextsImage(fonts, look.look.texts, look.look.inks, look.width, devicePixelRatio);
        // The mark's size follows from the title's height, so the texts have to be painted first.
        const QSizeF size = WeekCardFace::markRect(bar, look.width, texts.titleHeight).size();
        // Taken from the entry's id, so an entry gets the same seed whenever its mark is painted.
        const qint64 seed = int(stableHash(look.look.entryId));
        const double radius = subjectCard::radius(theme);
        painted.append({texts.key, texts.image});
        painted.append({SubjectMark::imageKey(kind, size, look.look.colour, seed, theme.isDark, radius, devicePixelRatio),
                        SubjectMark::image(kind, size, look.look.colour, seed, theme.isDark, radius, devicePixelRatio)});
    }
    return painted;
}
}  // namespace

// The role names must match the keys of the rows: those of a column come from gridRowsOf() and,
// for isToday and framesAhead, from rebuildGrid(); those of a sticker come from stickerRows(). The
// models and the timer are children of this object and are deleted with it.
WeekPlanPageModel::WeekPlanPageModel(QObject* parent)
    : QObject(parent),
      fonts_(WeekCardFonts::of(PlannerTheme::classic())),
      columns_(new KeyedListModel({u"weekday"_s, u"weekdayName"_s, u"dateText"_s, u"holidayName"_s, u"isHoliday"_s,
                                   u"isToday"_s, u"note"_s, u"pieces"_s, u"daySeed"_s, u"framesAhead"_s,
                                   u"datesAhead"_s},
                                  this)),
      stickers_(new KeyedListModel({u"stickerId"_s, u"asset"_s, u"label"_s, u"fx"_s, u"fy"_s, u"angle"_s,
                                    u"stickerScale"_s, u"aspect"_s, u"stamp"_s},
                                   this)),
      aheadTimer_(new QTimer(this)) {
    // Once the page paged to has been shown and the pointer rests a moment.
    aheadTimer_->setSingleShot(true);
    // Starting a running timer begins its interval anew, so paging on within 150 ms puts the work
    // off until a week stays on screen.
    aheadTimer_->setInterval(150);
    connect(aheadTimer_, &QTimer::timeout, this, &WeekPlanPageModel::paintNeighboursAhead);
}

QFont WeekPlanPageModel::holidayLineFont() {
    QFont font(u"Noto Sans"_s);
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    return font;
}

WeekPlanPageModel::~WeekPlanPageModel() {
    // The registry was given a pointer to this object in attach() and must not keep it any longer.
    // The container therefore has to be alive still when the page model is destroyed.
    if (container_) container_->read(stickerDropZonesProvider)->unregisterGrid(this);
}

void WeekPlanPageModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

// Call once, with a container that outlives this object. The first deliveries may come in whatever
// order: rebuildGrid() shows no rows until plan, settings and a width are there.
void WeekPlanPageModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    container.read(stickerDropZonesProvider)->registerGrid(this);
    subscriptions_.push_back(container.listen<SelectedWeekState>(
        selectedWeekProvider, [this](const SelectedWeekState& w) {
            selected_ = w;
            announce();
        },
        true));
    subscriptions_.push_back(container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider, [this](const AsyncValue<EinstellungenRow>& v) {
            // settingsValue_ holds the state, with loading and errors, settings_ the last good
            // row. After a failed settings stream the grid can therefore go on with the row it
            // had.
            settingsValue_ = v;
            if (v.hasValue()) settings_ = v.value();
            rebuildGrid();
        },
        true));
    subscriptions_.push_back(container.listen<AsyncValue<std::optional<WeekPlan>>>(
        weekPlanProvider, [this](const AsyncValue<std::optional<WeekPlan>>& v) {
            // Loading takes the plan away, so commands find none to act on between two weeks. An
            // error keeps plan_, but area() then shows the message.
            planValue_ = v;
            if (v.hasValue())
                plan_ = v.value();
            else if (v.isLoading())
                plan_.reset();
            // The theme is remembered while the next week loads, so shownTheme() does not switch
            // to the fallback and back while paging. An answer without a plan clears it.
            if (plan_)
                lastTheme_ = plan_->theme;
            else if (!v.isLoading())
                lastTheme_ = nullptr;
            rebuildGrid();
        },
        true));
    subscriptions_.push_back(container.listen<bool>(
        decoratingProvider, [this](bool on) {
            if (decorating_ == on) return;
            decorating_ = on;
            emit decoratingChanged();
        },
        true));
    subscriptions_.push_back(container.listen<std::optional<WeekClip>>(
        weekClipboardProvider, [this](const std::optional<WeekClip>& clip) {
            clip_ = clip;
            announce();
        },
        true));
    subscriptions_.push_back(container.listen<bool>(
        weekMarginShownProvider, [this](bool shown) {
            if (marginShown_ == shown) return;
            marginShown_ = shown;
            emit marginShownChanged();
        },
        true));
}

void WeekPlanPageModel::announce() { emit changed(); }

// ---- Area

WeekPlanPageModel::Area WeekPlanPageModel::area() const {
    // The conditions are tried in order. A delivered plan with known settings wins even if the
    // settings stream has failed since. Empty needs an answer from both streams, so a week that is
    // still loading is not shown as one without a plan.
    if (planValue_.hasValue() && planValue_.value() && settings_) return Grid;
    if (plan_ && settings_ && !planValue_.hasError()) return Grid;  // the last plan while a new stream starts
    if (planValue_.hasError() || settingsValue_.hasError()) return Message;
    if (planValue_.hasValue() && settingsValue_.hasValue()) return Empty;
    return Loading;
}

QString WeekPlanPageModel::message() const {
    if (planValue_.hasError()) return planValue_.errorMessage();
    if (settingsValue_.hasError()) return settingsValue_.errorMessage();
    return {};
}

// Takes the plan's theme, then the last one while a week loads, and otherwise the one set by key
// for weeks without a plan.
const PlannerTheme& WeekPlanPageModel::shownTheme() const {
    if (plan_) return *plan_->theme;
    if (lastTheme_ && planValue_.isLoading()) return *lastTheme_;
    return PlannerTheme::byKey(fallbackThemeKey_);
}

void WeekPlanPageModel::setFallbackThemeKey(const QString& key) {
    if (key == fallbackThemeKey_) return;
    fallbackThemeKey_ = key;
    rebuildGrid();  // announces the paper when the shown theme changed
}

QVariantMap WeekPlanPageModel::paper() const {
    const PlannerTheme& theme = shownTheme();
    QVariantList motifs;
    for (BackgroundAnchor anchor : theme.decorations) {
        const AnchorAlignment a = anchorAlignment(anchor);
        motifs << QVariantMap{{u"source"_s, u"qrc:/"_s + theme.decorationAsset(anchor)}, {u"ax"_s, a.x}, {u"ay"_s, a.y}};
    }
    // Without a ruling the step is 0 and the colour invalid, so hasRuling has to be read first.
    return {{u"background"_s, u"qrc:/"_s + theme.backgroundAsset()},
            {u"hasRuling"_s, theme.ruling.has_value()},
            {u"rulingStep"_s, theme.ruling ? theme.ruling->step : 0.0},
            {u"rulingColour"_s, theme.ruling ? QColor::fromRgba(theme.ruling->colour) : QColor()},
            {u"motifs"_s, motifs},
            {u"columnMotif"_s, theme.hasColumnMotif},
            {u"squareCorners"_s, theme.squareCorners}};
}

QString WeekPlanPageModel::clipText() const {
    return clip_ ? AppLocalizations::of().contentClipCopied(clip_->description) : QString();
}

// ---- Grid

void WeekPlanPageModel::setAreaWidth(double width) {
    if (qFuzzyCompare(areaWidth_, width)) return;
    areaWidth_ = width;
    emit areaWidthChanged();
    // The column width follows from the area's width, so the cards' widths and heights do too.
    // Rows prepared for the old width are turned down by preparedFor().
    rebuildGrid();
}

void WeekPlanPageModel::setClipTop(double top) {
    // qFuzzyCompare() measures the difference against the smaller value, so next to 0 nothing but
    // 0 is equal. Adding 1 to both lets 0 and 1e-14 count as the same.
    if (qFuzzyCompare(clipTop_ + 1, top + 1)) return;
    clipTop_ = top;
    emit clipTopChanged();
}

SnackBarController* WeekPlanPageModel::messenger() const {
    // A controller set from outside goes before the one found from this object.
    return messenger_ ? messenger_.data() : SnackBarController::of(this);
}

void WeekPlanPageModel::setMessenger(SnackBarController* messenger) {
    if (messenger_ == messenger) return;
    messenger_ = messenger;
    emit messengerChanged();
}

namespace {
// Every lane row carries every role, so a card that becomes an empty part (or back) keeps one shape. A
// card's look is one role: paging to another week changes one value per card.
const QStringList kLaneRoles{u"kind"_s, u"look"_s, u"stufe"_s, u"klasseId"_s, u"label"_s, u"tooltip"_s, u"spare"_s};

// key and kind are left out; the callers add them.
QVariantMap blankLane() {
    return {{u"look"_s, QVariant::fromValue(WeekCardLook())}, {u"stufe"_s, 0},          {u"klasseId"_s, QString()},
            {u"label"_s, QString()},                          {u"tooltip"_s, QString()}, {u"spare"_s, false}};
}

// The rows of `lanes` beyond `shown` that the lane model holds now, kept blank and hidden: a block with
// fewer lanes in the week paged to keeps the items of the others for the next week that has them.
void keepSpareLanes(QList<QVariantMap>& lanes, const KeyedListModel& model) {
    const QList<QVariantMap>& old = model.rows();
    // With lanes 0 and 1 in the new week and 0 to 2 in the model, k takes the value 2 and a blank
    // row with the old key "2" is added. Keys are places, so the rows taken over cannot clash with
    // the new ones. The old kind is kept too, so the item behind the row stays the same sort.
    for (qsizetype k = lanes.size(); k < old.size(); ++k) {
        QVariantMap r = blankLane();
        r.insert(u"key"_s, old[k].value(u"key"_s));
        r.insert(u"kind"_s, old[k].value(u"kind"_s));
        r.insert(u"spare"_s, true);
        lanes << r;
    }
}
}  // namespace

// Brings the models in line with the current plan, settings and width; called after each delivery
// of plan or settings, a new width or a new fallback theme. The paper is handled first, because it
// also has to follow the theme when there is no grid to build. Rows come from those prepared ahead
// if they still fit and are made here if not. The signals go out last, when the models and grid_
// agree.
void WeekPlanPageModel::rebuildGrid() {
    // What the grid-wide bindings read (every card's fonts among them): announced only when it changed.
    const auto gridFacts = [this] {
        return std::tuple(grid_.columnWidth, grid_.scrollsHorizontally, grid_.gridSize, grid_.weekHasHolidayLine,
                          grid_.banner);
    };
    // Taken before grid_ is replaced further down, since the comparison at the end needs the old
    // values.
    const auto before = gridFacts();
    // The paper (its motifs are images) changes with the theme only, not with every delivery.
    if (themeKey() != paperKey_) {
        paperKey_ = themeKey();
        emit paperChanged();
    }
    // While another week loads, the grid (hidden) keeps its items: the new week then only changes the
    // roles of the columns, blocks and lanes instead of building every card again.
    if (!plan_ && planValue_.isLoading()) {
        announce();
        return;
    }
    const auto near = [this](const IsoWeek& week) { return week == selected_ || isNeighbour(week); };
    // Prepared rows stay for the selected week and its two neighbours. The others are handed to
    // retire(), which frees them a little later and not during this paging step.
    std::erase_if(prepared_, [this, &near](const auto& kept) {
        if (near(kept.first)) return false;
        retire(kept.second);
        return true;
    });
    if (!plan_ || !settings_ || areaWidth_ <= 0) {
        columns_->setRows({});
        stickers_->setRows({});
        // The items these places stood for go with the rows, so the places start again from 0.
        stickerPlaces_.clear();
        announce();
        emit gridChanged();
        return;
    }
    const WeekCardFonts fonts = WeekCardFonts::of(*plan_->theme);
    const bool fontsChanged = !(fonts == fonts_);
    fonts_ = fonts;
    std::shared_ptr<const GridRows> rows = preparedFor(*plan_, fonts);
    if (!rows) rows = gridRowsOf(*plan_, fonts);
    if (const IsoWeek shown{plan_->week, plan_->year}; near(shown)) {
        auto& kept = prepared_[shown];
        // The shown week's rows are kept as well, so after paging one week on, the way back finds
        // them ready. The exchange puts the new rows in and passes the replaced ones to retire().
        if (kept != rows) retire(std::exchange(kept, rows));
    }
    grid_ = rows->grid;
    const QDate today = container_ ? container_->read(clockProvider)().date() : QDate();
    QList<QVariantMap> columns;
    columns.reserve(rows->columns.size());
    for (qsizetype i = 0; i < rows->columns.size(); ++i) {
        const GridRows::Column& c = rows->columns[i];
        // Lanes are filled before pieces, and pieces before columns, so a block or column that the
        // outer model adds finds its inner rows in place. The lane rows are copied because the
        // prepared ones are shared and constant, and the spare lanes depend on what the model
        // holds at this moment.
        for (const auto& [model, laneRows] : c.lanes) {
            QList<QVariantMap> lanes = laneRows;
            keepSpareLanes(lanes, *model);
            model->setRows(lanes);
        }
        c.pieces->setRows(c.pieceRows);
        QVariantMap row = c.row;
        // isToday and framesAhead are added at this point and not stored with the prepared rows:
        // they depend on the date and on what is known of the neighbours when the week is shown,
        // which may be long after the rows were made.
        row.insert(u"isToday"_s, grid_.columns[i].date.date() == today);
        row.insert(u"framesAhead"_s, framesAheadOf(grid_.columns[i], today, rows->theme));
        columns << row;
    }
    columns_->setRows(columns);
    const QList<QVariantMap> stickers = stickerRows();
    stickers_->setRows(stickers);
    announce();
    if (gridFacts() != before) emit gridChanged();
    if (fontsChanged) emit cardFontsChanged();
    // paintNeighboursAhead() notes the week it worked for, so later deliveries of that same week
    // do not start it again.
    if (paintedAround_ != selected_) aheadTimer_->start();
}

// Makes a week's rows without showing them: models are looked up or created for their places but
// get no rows here, so this can run for a neighbour while another week is on screen. The callers
// make sure of settings and a positive width. Plan, settings, width and fonts are stored along
// with the result, for preparedFor() to compare.
std::shared_ptr<const WeekPlanPageModel::GridRows> WeekPlanPageModel::gridRowsOf(const WeekPlan& plan,
                                                                                const WeekCardFonts& fonts) {
    auto out = std::make_shared<GridRows>();
    out->plan = plan;
    out->settings = *settings_;
    out->areaWidth = areaWidth_;
    out->fonts = fonts;
    out->theme = AppTheme::forPlanner(*plan.theme);
    // A card whose shown texts and lane are unchanged keeps its measured height (so do the cards of the
    // weeks measured ahead), so only new or changed cards are laid out as text again.
    out->grid = planGrid(plan, *settings_, areaWidth_, [&fonts](const WeekEntry& e, const WeekCardFields& f, double w) {
        return keptCardHeight(fonts, measuredTextsOf(e, f, placedAt), w);
    });
    const GridPlan& grid = out->grid;
    const ThemeData& theme = out->theme;
    for (const ColumnInput& c : grid.columns) {
        GridRows::Column column;
        QList<QVariantMap>& pieces = column.pieceRows;
        for (const ColumnPiece& piece : columnPiecesOf(c.blocks, grid.breaks, c.duties,
                                                       grid.defaultPeriodHeight, grid.periodHeights)) {
            QVariantMap row{{u"pieceTop"_s, piece.y}, {u"extent"_s, piece.height}, {u"afterPeriod"_s, piece.afterPeriod},
                            {u"place"_s, piece.place.value_or(QString())}, {u"hasDuty"_s, piece.place.has_value()}};
            if (piece.kind == ColumnPiece::breakBar) {
                row.insert(u"key"_s, u"bar"_s + QString::number(piece.afterPeriod));
                row.insert(u"kind"_s, u"bar"_s);
            } else {
                const DayBlock& b = piece.slot;
                row.insert(u"key"_s, u"block"_s + QString::number(b.position));
                row.insert(u"kind"_s, u"block"_s);
                row.insert(u"position"_s, b.position);
                row.insert(u"span"_s, b.span);
                row.insert(u"isDouble"_s, b.isDouble);
                QVariantList inner;
                for (double top : piece.innerBreakTops) inner << top;
                row.insert(u"innerBreaks"_s, inner);
                QList<QVariantMap> lanes;
                // The empty parts of a block take the first class found among its entries;
                // tapPart() and pasteIntoPart() receive it from there. It stays empty when no
                // entry in the block has a class.
                QString firstClass;
                for (const auto& lane : b.lanes)
                    if (lane.item && lane.item->item.klasseId && firstClass.isEmpty()) firstClass = *lane.item->item.klasseId;
                for (const auto& lane : b.lanes) {
                    QVariantMap laneRow;
                    if (lane.item) {
                        laneRow = blankLane();
                        laneRow.insert(u"kind"_s, u"card"_s);
                        laneRow.insert(u"look"_s, QVariant::fromValue(cardLookOf(*lane.item, b.doubleBlock, grid.fields, theme,
                                                                                 c.weekday, c.isHoliday)));
                    } else {
                        const int stufe = lane.stufe.value_or(0);
                        laneRow = blankLane();
                        laneRow.insert(u"kind"_s, u"part"_s);
                        laneRow.insert(u"stufe"_s, stufe);
                        laneRow.insert(u"klasseId"_s, firstClass);
                        laneRow.insert(u"label"_s, AppLocalizations::of().partEmpty(stufe));
                        laneRow.insert(u"tooltip"_s, AppLocalizations::of().partFill(stufe));
                    }
                    // Keyed by place, so another week or entry in the same lane keeps its card.
                    laneRow.insert(u"key"_s, QString::number(lanes.size()));
                    lanes << laneRow;
                }
                KeyedListModel* laneModel = laneModelAt(c.weekday, b.position);
                row.insert(u"laneCount"_s, int(lanes.size()));
                // Rows and their model are noted as a pair, and rebuildGrid() joins them when the
                // week is shown.
                column.lanes.append({laneModel, lanes});
                row.insert(u"lanes"_s, QVariant::fromValue(static_cast<QObject*>(laneModel)));
            }
            row.insert(u"covered"_s, false);
            pieces << row;
            if (piece.kind == ColumnPiece::block && piece.slot.span == 2) {
                // The period under a double period, and a break inside it, keep their (hidden, blank)
                // items: paging between a week with the double period and one without then changes
                // roles instead of building a block with its cards.
                const int under = piece.slot.position + 1;
                KeyedListModel* underLanes = laneModelAt(c.weekday, under);
                // A double period at 3 adds a covered "block4" of height 0. Its list of lanes is
                // empty, so keepSpareLanes() turns the lanes that model still holds into hidden
                // spares.
                column.lanes.append({underLanes, QList<QVariantMap>()});
                pieces << QVariantMap{{u"key"_s, u"block"_s + QString::number(under)}, {u"kind"_s, u"block"_s},
                                      {u"pieceTop"_s, piece.y}, {u"extent"_s, 0.0}, {u"position"_s, under},
                                      {u"span"_s, 1}, {u"isDouble"_s, false}, {u"innerBreaks"_s, QVariantList()},
                                      {u"lanes"_s, QVariant::fromValue(static_cast<QObject*>(underLanes))},
                                      {u"laneCount"_s, 0},
                                      {u"afterPeriod"_s, 0}, {u"place"_s, QString()}, {u"hasDuty"_s, false},
                                      {u"covered"_s, true}};
                if (!piece.innerBreakTops.isEmpty())
                    pieces << QVariantMap{{u"key"_s, u"bar"_s + QString::number(piece.afterPeriod)}, {u"kind"_s, u"bar"_s},
                                          {u"pieceTop"_s, piece.y}, {u"extent"_s, 0.0},
                                          {u"afterPeriod"_s, piece.afterPeriod}, {u"place"_s, QString()},
                                          {u"hasDuty"_s, false}, {u"covered"_s, true}};
            }
        }
        // A reference into the map: the first use of a weekday stores the new model there, and
        // later weeks take the same one, so the column in QML keeps its model while paging.
        KeyedListModel*& model = pieces_[c.weekday];
        if (!model)
            model = new KeyedListModel({u"kind"_s, u"pieceTop"_s, u"extent"_s, u"position"_s, u"span"_s, u"isDouble"_s,
                                        u"innerBreaks"_s, u"lanes"_s, u"laneCount"_s, u"afterPeriod"_s, u"place"_s, u"hasDuty"_s,
                                        u"covered"_s},
                                       this);
        column.pieces = model;
        const QDate date = c.date.date();
        column.row = QVariantMap{{u"key"_s, QString::number(c.weekday)},
                                 {u"weekday"_s, c.weekday},
                                 {u"weekdayName"_s, germanDates::weekdayShortWithDot(c.weekday)},
                                 {u"dateText"_s, germanDates::dayMonth(date)},
                                 {u"holidayName"_s, c.holidayName.value_or(QString())},
                                 {u"isHoliday"_s, c.isHoliday},
                                 {u"daySeed"_s, int(daySeed(c.date))},
                                 {u"datesAhead"_s, QStringList{germanDates::dayMonth(date.addDays(-7)),
                                                               germanDates::dayMonth(date.addDays(7))}},
                                 {u"note"_s, c.day ? c.day->note : QString()},
                                 {u"pieces"_s, QVariant::fromValue(static_cast<QObject*>(model))}};
        out->columns << column;
    }
    return out;
}

// Puts off freeing rows that are no longer needed. The first one put into an empty list starts a
// timer of 200 ms, and what comes in meanwhile goes with it: rows added after 150 ms are let go 50
// ms later. Rows still held elsewhere live on, since the pointers are shared.
void WeekPlanPageModel::retire(std::shared_ptr<const GridRows> rows) {
    if (!rows) return;
    if (retired_.empty())
        QTimer::singleShot(200, this, [this] { retired_.clear(); });
    retired_.push_back(std::move(rows));
}

// Compares what the rows were made from with the present state. If a lesson of that week was
// edited or a setting changed since, the answer is nullptr and the caller makes new rows.
std::shared_ptr<const WeekPlanPageModel::GridRows> WeekPlanPageModel::preparedFor(const WeekPlan& plan,
                                                                                 const WeekCardFonts& fonts) const {
    const auto kept = prepared_.find(IsoWeek{plan.week, plan.year});
    if (kept == prepared_.end()) return nullptr;
    const GridRows& rows = *kept->second;
    // The theme is the plan's; the column width follows from the area's width and the settings.
    if (rows.areaWidth != areaWidth_ || !(rows.fonts == fonts) || !(rows.settings == *settings_) || !(rows.plan == plan))
        return nullptr;
    return kept->second;
}

bool WeekPlanPageModel::isNeighbour(const IsoWeek& week) const {
    // Goes through shiftIsoWeek() because week numbers start again with the year: the week before
    // week 1 of 2026 is week 52 of 2025, which a difference of 1 would miss.
    return week == shiftIsoWeek(selected_.year, selected_.week, -1) || week == shiftIsoWeek(selected_.year, selected_.week, 1);
}

// Comes after measureAhead() for the same plan, so planning finds the cards' heights and need not
// lay out their texts. Time has passed since the week was loaded, so the conditions are checked
// once more.
void WeekPlanPageModel::prepareAhead(const WeekPlan& plan) {
    if (!plan_ || !settings_ || areaWidth_ <= 0) return;
    const IsoWeek week{plan.week, plan.year};
    if (!isNeighbour(week)) return;  // paged on meanwhile
    const WeekCardFonts fonts = WeekCardFonts::of(*plan.theme);
    if (preparedFor(plan, fonts)) return;
    prepared_.insert_or_assign(week, gridRowsOf(plan, fonts));
}

QList<IsoWeek> WeekPlanPageModel::preparedWeeks() const {
    QList<IsoWeek> out;
    for (const auto& kept : prepared_) out << kept.first;
    return out;
}

void WeekPlanPageModel::paintNeighboursAhead() {
    if (!container_ || !plan_ || !settings_ || areaWidth_ <= 0 || !areaItem_ || !areaItem_->window()) return;
    // Set after the checks above, so an attempt without a window or width does not count and the
    // next rebuildGrid() starts the timer again.
    paintedAround_ = selected_;
    const auto repository = container_->read(weekPlanRepositoryProvider);
    const double dpr = areaItem_->window()->effectiveDevicePixelRatio();
    for (int step : {1, -1}) {
        const IsoWeek w = shiftIsoWeek(selected_.year, selected_.week, step);
        // The two weeks are loaded independently, so one that fails or has no plan does not hold
        // up the other.
        sql::deliver(repository->loadWeek(w.week, w.year, holidayCalendarOf(*settings_)), this, [this, dpr](QFuture<std::optional<WeekPlan>> loaded) {
            std::optional<WeekPlan> plan;
            try {
                plan = loaded.result();
            } catch (...) {
                return;  // nothing painted ahead: the week paints when shown
            }
            // Settings or width may have gone while the week was loading, and a week without a
            // plan has nothing to prepare.
            if (!plan || !settings_ || areaWidth_ <= 0) return;
            const IsoWeek week{plan->week, plan->year};
            if (!isNeighbour(week)) return;  // paged on meanwhile
            HeadersAhead headers{AppTheme::forPlanner(*plan->theme), {}, {}, false};
            QList<int> shown;
            // Saturday counts when it is shown, so a holiday on a hidden Saturday does not give
            // the header a holiday line.
            for (int d = 1; d <= (settings_->zeigeSamstag ? 6 : 5); ++d) shown << d;
            for (int d : shown)
                if (plan->holidays.contains(d)) headers.holidays.insert(d);
            headers.holidayLine = ::weekHasHolidayLine(*plan, shown);
            for (const WeekDay& day : plan->days)
                if (!day.note.isEmpty()) headers.notes.insert(day.weekday);
            std::erase_if(headersAhead_, [this](const auto& known) {
                return !isNeighbour(known.first);
            });
            headersAhead_.insert_or_assign(week, std::move(headers));
            // The week on screen drew its frames from assumptions about this neighbour; now that
            // its facts are known, they are made again.
            showFramesAhead();
            const PlannerTheme* theme = plan->theme;
            // Built here from the members and then passed to the pool by value, so the tasks read
            // nothing of this object. The theme goes along as a plain pointer and has to outlive
            // them.
            QList<CardLook> looks = cardLooksOf(*plan, *settings_, areaWidth_);
            // Measured first: paging on lays out its grid before it draws. Then, in an idle turn, the
            // week's rows are made from the heights measured, so paging there only hands them over.
            sql::deliver(async::onPool([theme, looks] { measureAhead(*theme, looks); }), this,
                         [this, plan = *plan](QFuture<void>) { prepareAhead(plan); });
            // Painted, their textures are made in the window's next idle frames.
            const QPointer<QQuickWindow> window = areaItem_ ? areaItem_->window() : nullptr;
            // The measuring task above took its own copy, so the looks can be moved into this one.
            QThreadPool::globalInstance()->start([theme, looks = std::move(looks), dpr, window] {
                KeptTextures::keepAhead(window, paintAhead(*theme, looks, dpr));
            });
        });
    }
}

// Describes the frame a day's header will have one week back and one week on, in that order, the
// same as datesAhead.
QVariantList WeekPlanPageModel::framesAheadOf(const ColumnInput& c, const QDate& today, const ThemeData& theme) const {
    QVariantList out;
    for (int step : {-1, 1}) {
        const DateTime date = c.date.calendarDay().addDays(7 * step);
        // Until that week is loaded, this week's theme, holiday and note stand in for it.
        // showFramesAhead() puts the real ones in later.
        const auto known = headersAhead_.find(shiftIsoWeek(selected_.year, selected_.week, step));
        const bool loaded = known != headersAhead_.end();
        const DayHeaderLook look =
            dayHeaderLook(loaded ? known->second.theme : theme, c.weekday,
                          loaded ? known->second.holidays.contains(c.weekday) : c.isHoliday, date.date() == today,
                          loaded ? known->second.notes.contains(c.weekday) : c.day && !c.day->note.isEmpty());
        // The header there is taller or shorter by the holiday line when that week has it and this one not,
        // or the other way round.
        const bool holidayLine = loaded ? known->second.holidayLine : grid_.weekHasHolidayLine;
        const double heightDelta = holidayLine == grid_.weekHasHolidayLine ? 0.0
                                   : holidayLine                          ? holidayLineHeight()
                                                                          : -holidayLineHeight();
        out << QVariantMap{{u"seed"_s, int(daySeed(date))},
                           {u"color"_s, look.frame},
                           {u"strokeWidth"_s, look.frameStroke},
                           {u"heightDelta"_s, heightDelta}};
    }
    return out;
}

void WeekPlanPageModel::showFramesAhead() {
    // The counts can differ: without settings or width rebuildGrid() empties the model but leaves
    // grid_ as it was, and the index below would then not fit.
    if (!plan_ || grid_.columns.size() != columns_->count()) return;
    const QDate today = container_ ? container_->read(clockProvider)().date() : QDate();
    const ThemeData theme = AppTheme::forPlanner(shownTheme());
    // Takes the rows as they are and replaces one role, so blocks and lanes are not touched.
    QList<QVariantMap> rows = columns_->rows();
    for (qsizetype i = 0; i < rows.size(); ++i) rows[i].insert(u"framesAhead"_s, framesAheadOf(grid_.columns[i], today, theme));
    columns_->setRows(rows);
}

KeyedListModel* WeekPlanPageModel::laneModelAt(int weekday, int position) {
    // Weekday 3 and position 4 give 304, which stays unique while positions are below 100. The
    // models live as long as this object, so prepared rows can hold plain pointers to them.
    KeyedListModel*& model = lanes_[weekday * 100 + position];
    if (!model) model = new KeyedListModel(kLaneRoles, this);
    return model;
}

QList<QVariantMap> WeekPlanPageModel::stickerRows() {
    // Keyed by place, not by id: the week paged to reuses the items of the last one. A sticker still
    // shown keeps its place (and so its item and any gesture on it); new ones take the free places.
    QSet<QString> shown;
    for (const StickerRow& row : plan_->stickers) shown.insert(row.id);
    // Example: A, B and C sit at places 0, 1 and 2, and the next week has B and D. B keeps 1, D
    // takes the lowest free place, 0, and place 2 is left as a spare. The caller must have made
    // sure that there is a plan.
    QSet<int> taken;
    for (auto it = stickerPlaces_.begin(); it != stickerPlaces_.end();) {
        if (shown.contains(it.key())) {
            taken.insert(it.value());
            ++it;
        } else {
            it = stickerPlaces_.erase(it);
        }
    }
    // Moves forward through the places and does not start over: places taken in this loop are
    // added to the set, and none becomes free while it runs.
    int free = 0;
    QList<QVariantMap> out;
    for (const StickerRow& row : plan_->stickers) {
        const auto sticker = AppSticker::byKey(row.stickerKey);
        if (!sticker) continue;  // unknown keys stay stored, but are not drawn
        auto place = stickerPlaces_.constFind(row.id);
        if (place == stickerPlaces_.cend()) {
            while (taken.contains(free)) ++free;
            taken.insert(free);
            place = stickerPlaces_.insert(row.id, free);
        }
        out << QVariantMap{{u"key"_s, QString::number(*place)},
                           {u"stickerId"_s, row.id},
                           {u"asset"_s, u"qrc:/"_s + sticker->asset()},
                           {u"label"_s, sticker->label()},
                           {u"fx"_s, row.x},
                           {u"fy"_s, row.y},
                           {u"angle"_s, row.rotation},
                           {u"stickerScale"_s, row.scale},
                           {u"aspect"_s, sticker->aspect()},
                           {u"stamp"_s, QString::number(row.updatedAt.microsecondsSinceEpoch())}};
    }
    // A place no sticker takes now keeps its item, hidden, with its last look: a week with fewer
    // stickers and the next one with more reuse the items instead of building them again.
    for (const QVariantMap& old : stickers_->rows()) {
        const int place = old.value(u"key"_s).toInt();
        // Spares are kept at places 0 to 39; an item at 40 or above goes when its sticker does.
        if (taken.contains(place) || place >= kStickerItemsKept) continue;
        QVariantMap spare = old;
        // The empty id marks the row as a spare.
        spare.insert(u"stickerId"_s, QString());
        out << spare;
    }
    return out;
}

// The result points into plan_ and is valid until the plan is replaced. Callbacks that run later
// therefore capture the id and look the entry up again.
const WeekEntry* WeekPlanPageModel::entryById(const QString& id) const {
    if (!plan_) return nullptr;
    for (const auto& day : plan_->days)
        for (const auto& e : day.entries)
            if (e.item.id == id) return &e;
    return nullptr;
}

// Gives a global point as a share of the grid's width and height, or nothing when no sticker could
// be dropped there. The size check also keeps the division below from meeting a zero.
std::optional<QPointF> WeekPlanPageModel::fractionAt(QPointF global) const {
    const QSizeF size = grid_.gridSize;
    if (!plan_ || size.width() <= 0 || size.height() <= 0 || !areaItem_ || !stickerLayerItem_ || !areaItem_->window() ||
        !stickerLayerItem_->window())
        return std::nullopt;
    // Tested against the area first: parts of the grid can be scrolled out of it or lie above
    // clipTop_, where a point would hit the grid without being seen.
    const QPointF inArea = areaItem_->mapFromGlobal(global);
    if (!QRectF(QPointF(0, 0), areaItem_->size()).contains(inArea) || inArea.y() < clipTop_) return std::nullopt;
    const QPointF inGrid = stickerLayerItem_->mapFromGlobal(global);
    if (!QRectF(QPointF(0, 0), size).contains(inGrid)) return std::nullopt;
    // In a grid of 800 by 1200 the point (200, 300) becomes (0.25, 0.25). As shares, the values
    // still fit when the grid gets another size.
    return QPointF(inGrid.x() / size.width(), inGrid.y() / size.height());
}

QVariant WeekPlanPageModel::fractionAtPoint(double globalX, double globalY) const {
    const auto f = fractionAt(QPointF(globalX, globalY));
    // An invalid QVariant arrives in QML as undefined, which sets a miss apart from the corner (0,
    // 0).
    return f ? QVariant(*f) : QVariant();
}

// ---- Commands

void WeekPlanPageModel::notify(const QString& text, int durationMs) {
    if (auto* m = messenger()) m->replaceCurrent({text, {}, {}, durationMs});
}

void WeekPlanPageModel::guard(QFuture<void> write) {
    sql::deliver(write, this, [this](QFuture<void> done) {
        try {
            // The write has finished by now; the call is there because it rethrows an exception
            // the write ended with.
            done.waitForFinished();
        } catch (...) {
            notify(u"Nicht gespeichert: "_s + writeFeedback::errorText(std::current_exception()));
        }
    });
}

void WeekPlanPageModel::clearClipboard() {
    if (container_) WeekClipboard::clear(*container_);
}

void WeekPlanPageModel::setNote(int weekday, const QString& text) {
    if (!container_ || !plan_) return;
    guard(container_->read(weekPlanRepositoryProvider)->setNote({plan_->dateOf(weekday), text.trimmed(), weekday, plan_->id}));
}

void WeekPlanPageModel::editNote(QQuickItem* context, int weekday) {
    if (!container_ || !plan_) return;
    QString note;
    for (const WeekDay& day : plan_->days)
        if (day.weekday == weekday) note = day.note;
    // The week and date as they were when the dialog opened: the answer goes to that day.
    const WeekPlanRepository::DayNote target{plan_->dateOf(weekday), {}, weekday, plan_->id};
    // The dialog can still be open when the page is gone, so its answer looks at this pointer
    // first.
    const QPointer<WeekPlanPageModel> self = this;
    openOverlay(context, u"NoteDialog.qml"_s, {{u"note"_s, note}}, [self, target](const QVariant& answer) {
        // No answer means the dialog was left without one, and the note stays. An empty text is an
        // answer and is written.
        if (!self || !self->container_ || !answer.isValid() || answer.isNull()) return;
        WeekPlanRepository::DayNote written = target;
        written.note = answer.toString().trimmed();
        self->guard(self->container_->read(weekPlanRepositoryProvider)->setNote(written));
    });
}

void WeekPlanPageModel::setDuty(int weekday, int afterPeriod, const QString& place) {
    if (container_ && plan_)
        guard(container_->read(weekPlanRepositoryProvider)->setDuty({afterPeriod, weekday, plan_->id}, place));
}

void WeekPlanPageModel::clearDuty(int weekday, int afterPeriod) {
    if (container_ && plan_) guard(container_->read(weekPlanRepositoryProvider)->clearDuty({afterPeriod, weekday, plan_->id}));
}

// Also true for a drop that would change nothing, such as one on the entry's own cell; false is
// kept for a drop that would be refused with a message.
bool WeekPlanPageModel::canDrop(const QString& entryId, int weekday, int position) const {
    if (!plan_ || !settings_) return false;
    const DropCheck check = checkDrop(*plan_, grid_.periodsPerDay, entryId, weekday, position);
    return check.write || check.message.isEmpty();
}

void WeekPlanPageModel::dropEntry(const QString& entryId, int weekday, int position) {
    if (!container_ || !plan_ || !settings_) return;
    // Checked again and not taken from canDrop(), because the plan may have been delivered anew
    // during the drag.
    const DropCheck check = checkDrop(*plan_, grid_.periodsPerDay, entryId, weekday, position);
    if (!check.message.isEmpty()) notify(check.message);
    if (!check.write) return;
    guard(container_->read(weekPlanRepositoryProvider)->moveEntry(entryId, {position, weekday, plan_->id}));
}

void WeekPlanPageModel::tapEntry(const QString& entryId) {
    const WeekEntry* e = entryById(entryId);
    if (!e || !container_) return;
    const EntryCardFacts f = entryCardFacts(*e, std::nullopt);
    // An ordinary entry without content has nothing to open yet, so the tap asks for a lesson to
    // put there. Others go to their detail page.
    if (!f.hasContent && !f.special) {
        emit lessonPickerRequested(entryId, true);
        return;
    }
    container_->read(routerProvider)->push(DetailRoute::lesson(entryId));
}

// Answers through entryMenuReady, at once for an entry without a wochentyp and otherwise after the
// lookup of the swap, so the caller must not expect the menu in the same turn.
void WeekPlanPageModel::askEntryMenu(const QString& entryId) {
    const WeekEntry* e = entryById(entryId);
    if (!e || !container_) return;
    if (!e->item.wochentyp) {
        emit entryMenuReady(entryId, entryMenuItems(entryId, std::nullopt));
        return;
    }
    // The swap item shows the other week's lessons of the timetable as it is now.
    sql::deliver(container_->read(weekPlanRepositoryProvider)->weekSwapFor(entryId), this,
                 [this, entryId](QFuture<std::optional<WeekSwap>> found) {
                     std::optional<QString> label;
                     try {
                         if (const auto swap = found.result()) label = periodSwapLabel(AppLocalizations::of(), *swap);
                     } catch (...) {
                         // Without the lookup the menu opens without the swap item.
                     }
                     // The user may have paged on or the entry been deleted during the lookup; the
                     // menu then does not open.
                     if (entryById(entryId)) emit entryMenuReady(entryId, entryMenuItems(entryId, label));
                 });
}

QVariantList WeekPlanPageModel::entryMenuItems(const QString& entryId, const std::optional<QString>& swapLabel) const {
    const WeekEntry* e = entryById(entryId);
    QVariantList out;
    if (!e) return out;
    // The menu depends on whether the entry is part of a double period, which the entry alone does
    // not tell, so its day is divided into blocks again and the one at its position is taken.
    std::optional<DoubleBlock> block;
    for (const auto& day : plan_->days)
        if (day.entries.contains(*e))
            for (const auto& b : dayBlocks(day, grid_.periodsPerDay))
                if (b.position == e->item.position) block = b.doubleBlock;
    // A divider is an item without an action: its action key is empty and divider is true.
    for (const auto& item : entryMenu(*e, block, clip_, swapLabel))
        out << QVariantMap{{u"action"_s, item.action ? entryActionKey(*item.action) : QString()},
                           {u"divider"_s, !item.action},
                           {u"label"_s, item.label},
                           {u"icon"_s, item.icon},
                           {u"enabled"_s, item.enabled},
                           {u"checkable"_s, item.checkable},
                           {u"checked"_s, item.checked},
                           {u"reason"_s, item.reason}};
    return out;
}

void WeekPlanPageModel::runEntryAction(const QString& entryId, const QString& action) {
    const WeekEntry* e = entryById(entryId);  // only while the entry is still in the shown week
    if (!e || !container_) return;
    if (action == entryActionKey(EntryAction::writeOwn)) {
        container_->read(routerProvider)->push(DetailRoute::lesson(entryId));
    } else if (action == entryActionKey(EntryAction::toggleDouble)) {
        // The new value is the opposite of the one in the shown plan.
        guard(container_->read(weekPlanRepositoryProvider)->setDoppelstunde(entryId, !e->item.isDoppelstunde));
    } else if (action == entryActionKey(EntryAction::assign)) {
        emit lessonPickerRequested(entryId, false);
    } else {
        // Actions not handled above are passed on by signal with their key.
        emit entryActionRequested(entryId, action);
    }
}

// This and the three methods below send the plan's id along, so whoever handles the signal stays
// with this week even if the user pages on.
void WeekPlanPageModel::tapSlot(int weekday, int position) {
    if (plan_) emit slotTapped(plan_->id, weekday, position);
}
void WeekPlanPageModel::pasteIntoSlot(int weekday, int position) {
    if (plan_ && clip_) emit slotPasteRequested(plan_->id, weekday, position);
}
void WeekPlanPageModel::tapPart(int weekday, int position, int stufe, const QString& klasseId, bool isDouble) {
    if (plan_) emit partTapped(plan_->id, weekday, position, stufe, klasseId, isDouble);
}
void WeekPlanPageModel::pasteIntoPart(int weekday, int position, int stufe, const QString& klasseId, bool isDouble) {
    if (plan_ && clip_) emit partPasteRequested(plan_->id, weekday, position, stufe, klasseId, isDouble);
}

QString WeekPlanPageModel::pasteLabel() const {
    return clip_ ? AppLocalizations::of().entryPaste(clip_->description) : QString();
}

double WeekPlanPageModel::cardHeightOf(const QString& entryId, double laneWidth) const {
    const WeekEntry* entry = entryById(entryId);
    // 0 for an entry that is not in the shown week.
    return entry ? cardHeightFor(fonts_, *entry, grid_.fields, laneWidth, placedAt) : 0;
}

QVariantMap WeekPlanPageModel::sticker(const QString& key) const {
    const auto s = AppSticker::byKey(key);
    if (!s) return {};
    return {{u"asset"_s, u"qrc:/"_s + s->asset()}, {u"label"_s, s->label()}, {u"aspect"_s, s->aspect()}};
}

void WeekPlanPageModel::setDismissArea(QQuickItem* item) {
    if (dismissArea_ == item) return;
    // Drops the old item's windowChanged connection, which would otherwise go on moving the event
    // filter after another item took its place.
    if (dismissArea_) disconnect(dismissArea_, nullptr, this, nullptr);
    dismissArea_ = item;
    // Moves the event filter from the window watched so far to the item's present one. It runs
    // once for the current window and again when the item changes windows; on leaving one, the
    // argument is null and no filter is installed.
    const auto watch = [this](QQuickWindow* window) {
        if (filtered_) filtered_->removeEventFilter(this);
        filtered_ = window;
        if (window) window->installEventFilter(this);
    };
    if (item) {
        connect(item, &QQuickItem::windowChanged, this, watch);
        watch(item->window());
    }
    emit dismissAreaChanged();
}

namespace {

bool under(const QQuickItem* item, QPointF scene) { return item->contains(item->mapFromScene(scene)); }

// Whether something in `item` (itself included) that is shown and takes presses of that button lies under
// the point.
bool takesPressAt(const QQuickItem* item, QPointF scene, Qt::MouseButton button) {
    // A hidden item hides its children as well, so the whole branch is skipped. For a shown one,
    // the children are searched even if the point is outside it, because they may reach beyond
    // their parent.
    if (!item->isVisible()) return false;
    if ((item->acceptedMouseButtons() & button) && under(item, scene)) return true;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](const QQuickItem* c) { return takesPressAt(c, scene, button); });
}

// Whether `item` is the window's overlay and one of its popups, dialogs or menus, or the dimmer of a
// modal one, lies under the point. Tooltips take no presses.
bool overlayAt(const QQuickItem* item, QPointF scene) {
    if (!item->inherits("QQuickOverlay")) return false;
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](const QQuickItem* c) {
        // A tooltip is recognised by the QObject parent of its item; the visual parent is the
        // overlay for every popup here.
        const QObject* popup = c->parent();
        return c->isVisible() && under(c, scene) && !(popup && popup->inherits("QQuickToolTip"));
    });
}

// Whether a press at the scene point lands on `area` itself: inside it, and nothing stacked above it
// there takes the press (the overlay's popups and dimmers, fly-outs and sheets over the content).
bool pressOnItself(const QQuickItem* area, QPointF scene, Qt::MouseButton button) {
    if (!under(area, scene)) return false;
    // Climbs from the area to the root and looks on each level at the siblings stacked above the
    // branch it came from. The area's own children are not looked at, so a press on a card of the
    // page counts as one on the page.
    for (const QQuickItem* item = area; const QQuickItem* parent = item->parentItem(); item = parent) {
        const auto siblings = parent->childItems();
        const qsizetype at = siblings.indexOf(const_cast<QQuickItem*>(item));
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            const QQuickItem* other = siblings[i];
            // Higher z wins, and at equal z the later sibling: with a page at index 0 and a sheet
            // at index 1, both at z 0, the sheet is above.
            const bool above = other->z() > item->z() || (other->z() == item->z() && i > at);
            if (other == item || !above || !other->isVisible()) continue;
            if (overlayAt(other, scene) || (!other->inherits("QQuickOverlay") && takesPressAt(other, scene, button)))
                return false;
        }
    }
    return true;
}

}  // namespace

bool WeekPlanPageModel::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) && dismissArea_ && dismissArea_->isVisible() &&
        watched == filtered_) {
        // Only a press on the page itself hides the bar: one in a dialog, menu or panel over it (striking a
        // reminder in the margin panel, then pressing anything there) leaves its "Rückgängig".
        const auto* press = static_cast<QSinglePointEvent*>(event);
        const QPointF scene = press->scenePosition();
        // A touch has no button and is treated like the left one.
        const Qt::MouseButton button = type == QEvent::TouchBegin ? Qt::LeftButton : press->button();
        const QQuickItem* bar = itemNamed(filtered_->contentItem(), u"snackBar"_s);
        // A press on the bar itself must not hide it, or its action could not be pressed.
        const bool onBar = bar && bar->isVisible() && under(bar, scene);
        if (!onBar && pressOnItself(dismissArea_, scene, button)) dismissMessages();
    }
    // The event goes on to the items in either case: hiding the message does not use up the press,
    // and a card under it still reacts.
    return false;
}

void WeekPlanPageModel::dismissMessages() {
    if (auto* m = messenger()) m->hideCurrent();
}
