/*
 * Lays out the sticker picker, tracks a sticker being dragged out of it and stores the chosen one
 * in the week. StickerAdder::start loads the recent keys, prepares the model and then asks for the
 * picker to open. The model builds sections and tile grids, and a choice arises either from a tap
 * or from lift, moveLift and endLift. Both ways end in choose, which stores the choice and signals
 * it; StickerAdder::finish reads it and writes the sticker. A generation number ties each drag
 * call to the lift it belongs to.
 */
#include "sticker_picker_model.h"

#include "data/repositories/sticker_repository.h"
#include "ui/core/app_scope.h"
#include "ui/shared/week/week_plan_providers.h"
#include "ui/core/snack_bar/write_feedback.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The other section keys are plain numbers, so the "#" keeps this one distinct.
const QString kRecent = u"#recent"_s;

QList<AppSticker> ofCategory(StickerCategory category) {
    QList<AppSticker> out;
    for (const auto& s : AppSticker::values())
        if (s.category() == category) out << s;
    return out;
}

QVariantMap stickerMap(const AppSticker& s) {
    return {{u"key"_s, s.key()},
            {u"label"_s, s.label()},
            {u"asset"_s, u"qrc:/"_s + s.asset()},
            {u"aspect"_s, s.aspect()}};
}

}  // namespace

// First fit: each item goes into the earliest row with room, so a later small item can fill a gap
// further up. Widths 2, 2, 1 in rows of 3 give the index rows {0, 2} and {1}. An item wider than
// the row is cut to the row's width, so it always fits a new one.
QList<QList<int>> packStickerRows(const QList<int>& widths, int rowWidth) {
    QList<QList<int>> rows;
    QList<int> room;
    for (int i = 0; i < widths.size(); ++i) {
        const int w = std::min(widths[i], rowWidth);
        int row = 0;
        while (row < rows.size() && room[row] < w) ++row;
        if (row < rows.size()) {
            rows[row] << i;
            room[row] -= w;
        } else {
            rows << QList<int>{i};
            room << rowWidth - w;
        }
    }
    return rows;
}

int stickerSpan(double aspect) {
    if (aspect >= 3) return 3;
    if (aspect >= 1.5) return 2;
    return 1;
}

StickerGridPlan stickerGridPlan(const QList<AppSticker>& stickers, double width, bool compact) {
    constexpr double gap = 8;
    const double target = compact ? 96 : 112;
    const double rowHeight = compact ? 104 : 124;
    StickerGridPlan plan;
    // As many columns as fit at the target width, but at least 3; the cells then share the full
    // width. For 400 px, not compact, 408 / 120 gives 3 columns of (400 - 16) / 3 = 128.
    plan.columns = std::max(3, int(std::floor((width + gap) / (target + gap))));
    plan.cellWidth = (width - (plan.columns - 1) * gap) / plan.columns;
    QList<int> spans;
    for (const auto& s : stickers) spans << std::min(stickerSpan(s.aspect()), plan.columns);
    const auto rows = packStickerRows(spans, plan.columns);
    for (int r = 0; r < rows.size(); ++r) {
        double x = 0;
        for (int index : rows[r]) {
            const int span = spans[index];
            StickerTile tile{stickers[index]};
            tile.x = x;
            tile.y = r * (rowHeight + gap);
            // A wide tile also covers the gaps between its columns: span 2 with cells of 128 is
            // 264 wide.
            tile.width = span * plan.cellWidth + (span - 1) * gap;
            tile.height = rowHeight;
            // The art is limited by the tile's width less 16 and by the height less 34. In a 124
            // high row, aspect 1.5 gives 90 * 1.5 = 135.
            tile.artWidth = std::min(tile.width - 16, (rowHeight - 34) * stickers[index].aspect());
            plan.tiles << tile;
            x += tile.width + gap;
        }
    }
    plan.height = rows.isEmpty() ? 0 : rows.size() * rowHeight + (rows.size() - 1) * gap;
    return plan;
}

// A match on the category's label brings in all its stickers. A blank search gives no matches
// rather than the whole set.
QList<AppSticker> stickerMatches(const QString& search) {
    const QString needle = search.trimmed().toLower();
    QList<AppSticker> out;
    if (needle.isEmpty()) return out;
    for (const auto& s : AppSticker::values())
        if (s.label().toLower().contains(needle) || s.category().label().toLower().contains(needle)) out << s;
    return out;
}

// ---- Picker

StickerPickerModel::StickerPickerModel(QObject* parent) : QObject(parent) {}

// Keys that no longer name a sticker are skipped; the order of the rest is kept.
void StickerPickerModel::setRecent(const QStringList& keys) {
    recent_.clear();
    for (const auto& key : keys)
        if (const auto s = AppSticker::byKey(key)) recent_ << *s;
    emit sectionsChanged();
}

QVariantList StickerPickerModel::sections() const {
    QVariantList out;
    // The first sticker serves as the section's icon, so the list passed in must not be empty.
    const auto add = [&](const QString& key, const QString& label, const QList<AppSticker>& stickers) {
        out << QVariantMap{{u"key"_s, key},
                           {u"label"_s, label},
                           {u"recent"_s, key == kRecent},
                           {u"icon"_s, stickerMap(stickers.first())}};
    };
    if (!recent_.isEmpty()) add(kRecent, u"Zuletzt benutzt"_s, recent_);
    for (const auto& category : StickerCategory::values())
        add(QString::number(int(category.value())), category.label(), ofCategory(category));
    return out;
}

void StickerPickerModel::setSearch(const QString& text) {
    if (text == search_) return;
    search_ = text;
    emit searchChanged();
}

// An empty key asks for the search results. A category key is used as an index into
// StickerCategory::values(), so the numbers given out by sections must match that order; an index
// out of range falls back to lettering.
QVariantMap StickerPickerModel::grid(const QString& sectionKey, double width, bool compact) const {
    QList<AppSticker> stickers;
    if (sectionKey.isEmpty())
        stickers = stickerMatches(search_);
    else if (sectionKey == kRecent)
        stickers = recent_;
    else
        stickers = ofCategory(StickerCategory::values().value(sectionKey.toInt(), StickerCategory::lettering));
    const auto plan = stickerGridPlan(stickers, std::max(0.0, width), compact);
    QVariantList tiles;
    for (const auto& t : plan.tiles) {
        QVariantMap m = stickerMap(t.sticker);
        m.insert({{u"x"_s, t.x}, {u"y"_s, t.y}, {u"width"_s, t.width}, {u"height"_s, t.height}, {u"artWidth"_s, t.artWidth}});
        tiles << m;
    }
    return {{u"tiles"_s, tiles}, {u"height"_s, plan.height}, {u"columns"_s, plan.columns}};
}

// Picks the last block whose top lies at most 48 below the scroll offset: with tops 0, 300, 700
// and offset 260 it is the second, as 300 - 260 = 40. `blockTops` must follow the order of
// sections. At the end of the scroll range the last section wins, since a short block may never
// get up that far.
QString StickerPickerModel::sectionAt(const QVariantList& blockTops, double offset, double maxOffset) const {
    const auto keys = sections();
    QString candidate;
    for (int i = 0; i < blockTops.size() && i < keys.size(); ++i)
        if (blockTops[i].toDouble() - offset <= 48) candidate = keys[i].toMap().value(u"key"_s).toString();
    if (!keys.isEmpty() && offset >= maxOffset - 1) candidate = keys.last().toMap().value(u"key"_s).toString();
    return candidate;
}

QVariantMap StickerPickerModel::sticker(const QString& key) const {
    const auto s = AppSticker::byKey(key);
    return s ? stickerMap(*s) : QVariantMap();
}

// The width the sticker has at scale 2.5 in the week: a 190 wide column gives 70. Without a grid
// it keeps its starting width.
double StickerPickerModel::targetWidth() const {
    if (!lifted_) return 0;
    return grid_ ? grid_->columnWidth() * 28 / 190 * 2.5 : lifted_->startWidth;
}

// Returns the number the later drag calls must pass, or 0 when nothing was lifted. The tilt is
// drawn once here, so the sticker lands at the angle it was carried with.
int StickerPickerModel::lift(const QString& key, double globalX, double globalY, double startWidth) {
    const auto sticker = AppSticker::byKey(key);
    if (!grid_ || !sticker) return 0;
    ++generation_;
    const QPointF at(globalX, globalY);
    lifted_ = Lifted{*sticker, at, startWidth, tilt_ ? tilt_() : 0.0, grid_->fractionAt(at).has_value()};
    emit liftChanged();
    return generation_;
}

void StickerPickerModel::moveLift(int generation, double globalX, double globalY) {
    // A call left over from an earlier or dismissed lift carries an old number and is ignored.
    if (generation != generation_ || !lifted_ || !grid_) return;
    lifted_->position = QPointF(globalX, globalY);
    const bool over = grid_->fractionAt(lifted_->position).has_value();
    // Signals only when the pointer enters or leaves the week, not on every move.
    if (over != lifted_->overWeek) {
        lifted_->overWeek = over;
        emit liftChanged();
    }
}

// Drops at the last position given to moveLift. The sticker is copied before the lift is cleared,
// and liftChanged goes out before chosen, so listeners see the drag as over when the choice
// arrives. Outside the week nothing is chosen.
bool StickerPickerModel::endLift(int generation) {
    if (generation != generation_ || !lifted_) return false;
    const Lifted carried = *lifted_;
    const auto fraction = grid_ ? grid_->fractionAt(carried.position) : std::nullopt;
    lifted_.reset();
    emit liftChanged();
    if (!fraction) return false;
    choose({carried.sticker, fraction, carried.tilt});
    return true;
}

bool StickerPickerModel::dismiss() {
    if (!lifted_) return false;
    lifted_.reset();
    // Makes the number held by the running gesture stale, so its remaining moves and its end have
    // no effect.
    ++generation_;
    emit liftChanged();
    return true;
}

// A tap has neither place nor tilt; finish then uses the middle of the week.
void StickerPickerModel::tap(const QString& key) {
    if (const auto s = AppSticker::byKey(key)) choose({*s, std::nullopt, std::nullopt});
}

void StickerPickerModel::reset() {
    choice_.reset();
    if (lifted_) dismiss();
    setSearch({});
}

void StickerPickerModel::choose(StickerChoice choice) {
    // Stored before the signal, because a listener may call finish straight away, which reads it.
    choice_ = choice;
    emit chosen();
}

// ---- Adding a sticker to the week

state::ProviderContainer* StickerAdder::container() {
    // Looked up on first use and tried again as long as none was found.
    if (!container_) container_ = AppScope::of(this);
    return container_;
}

// The picker opens only after the recent keys have arrived. It may be destroyed in the meantime,
// hence the QPointer.
void StickerAdder::start(StickerPickerModel* model) {
    auto* c = container();
    if (!c || !model) return;
    const auto repository = c->read(stickerRepositoryProvider);
    const QPointer<StickerPickerModel> picker(model);
    writeFeedback::watch(repository->recentKeys(), this, writeFeedback::messengerOf(this),
                         [this, picker, repository, c](const QStringList& keys) {
                             if (!picker) return;
                             // Clears the last choice, drag and search, so a picker closed without
                             // choosing leaves no old choice for finish.
                             picker->reset();
                             picker->setRecent(keys);
                             picker->setGrid(c->read(stickerDropZonesProvider)->grid());
                             picker->setTiltSource([repository] { return repository->tilt(); });
                             // Comes last, so the picker opens with its recent stickers, grid and
                             // tilt source in place.
                             emit pickerRequested();
                         });
}

// Does nothing without a choice or a week id, so it can also be called after the picker was
// cancelled.
void StickerAdder::finish(StickerPickerModel* model) {
    auto* c = container();
    if (!c || !model || !model->choice() || weekId_.isEmpty()) return;
    const StickerChoice choice = *model->choice();
    const auto repository = c->read(stickerRepositoryProvider);
    const QPointF at = choice.fraction.value_or(QPointF(0.5, 0.5));
    writeFeedback::watch(repository->add({.rotation = choice.tilt, .stickerKey = choice.sticker.key(),
                                          .wochenplanId = weekId_, .x = at.x(), .y = at.y()}),
                         this, writeFeedback::messengerOf(this), [this, c](const QString& id) {
                             // Runs only once the write has given the new id: decorating is
                             // switched on and the new sticker selected before `added` is sent.
                             WeekDecorating::set(*c, true);
                             c->setState(selectedStickerProvider, std::optional<QString>(id));
                             emit added(id);
                         });
}
