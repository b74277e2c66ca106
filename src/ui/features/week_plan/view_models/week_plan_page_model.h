#pragma once

// The week plan page: the selected week as a notebook page. Reads the week's providers, lays out the
// grid (column width, row heights, blocks, break bars, stickers) in C++ and publishes it as keyed models
// to the QML, and carries out the grid's own writes. Every card action, slot tap and part tap that the
// pickers and entry commands handle leaves the page as one signal. The header and the empty week have
// models of their own (WeekHeaderModel, EmptyWeekModel).

#include "data/repositories/week_plan_repository.h"
#include "ui/core/snack_bar/snack_bar_controller.h"
#include "ui/features/week_plan/view_models/entry_card_model.h"
#include "ui/core/models/keyed_list_model.h"
#include "ui/core/theme/theme_data.h"
#include "ui/core/components/week_card_text.h"
#include "ui/features/week_plan/view_models/week_grid_layout.h"
#include "ui/shared/week/week_plan_providers.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

// Whether a dragged card may be dropped on a period, checked against the shown plan.
struct DropCheck {
    bool write = false;
    QString message;  // why a drop was refused; empty when it is simply a no-op
    friend bool operator==(const DropCheck&, const DropCheck&) = default;
};
// moveEntry swaps the whole cells; a swap that leaves a double period over a taken period would hide
// entries, and an entry no longer live in the shown week would move its former cell mates.
DropCheck checkDrop(const WeekPlan& plan, int periodsPerDay, const QString& entryId, int weekday, int position);

class WeekPlanPageModel : public QObject, public QQmlParserStatus, public StickerGrid {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // Decorate mode: the stickers take the pointer, the grid not.
    Q_PROPERTY(bool decorating READ decorating NOTIFY decoratingChanged)
    // Its own signal: the margin column's width feeds the area width, whose change emits `changed`.
    Q_PROPERTY(bool marginShown READ marginShown NOTIFY marginShownChanged)
    // Area
    Q_PROPERTY(Area area READ area NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool hasWeek READ hasWeek NOTIFY changed)
    Q_PROPERTY(QString weekId READ weekId NOTIFY changed)
    Q_PROPERTY(QString themeKey READ themeKey NOTIFY changed)
    // The planner theme without a week (the classic look of the app's mode), set by the view.
    Q_PROPERTY(QString fallbackThemeKey READ fallbackThemeKey WRITE setFallbackThemeKey NOTIFY changed)
    // The planner paper of the shown theme: background, ruling, corner motifs, column motif.
    Q_PROPERTY(QVariantMap paper READ paper NOTIFY paperChanged)
    Q_PROPERTY(bool hasClip READ hasClip NOTIFY changed)
    Q_PROPERTY(QString clipText READ clipText NOTIFY changed)
    // Grid
    Q_PROPERTY(double areaWidth READ areaWidth WRITE setAreaWidth NOTIFY areaWidthChanged)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY gridChanged)
    Q_PROPERTY(bool scrollsHorizontally READ scrollsHorizontally NOTIFY gridChanged)
    Q_PROPERTY(double gridWidth READ gridWidth NOTIFY gridChanged)
    Q_PROPERTY(double gridHeight READ gridHeight NOTIFY gridChanged)
    Q_PROPERTY(bool weekHasHolidayLine READ weekHasHolidayLine NOTIFY gridChanged)
    // The font of a day header's holiday line: the headers painted ahead take its height from it too.
    Q_PROPERTY(QFont holidayLineFont READ holidayLineFont CONSTANT)
    Q_PROPERTY(QString banner READ banner NOTIFY gridChanged)
    // Its own signal: every text of every card reads it, and the grid's size changes with most pagings.
    Q_PROPERTY(WeekCardFonts cardFonts READ cardFonts NOTIFY cardFontsChanged)
    Q_PROPERTY(KeyedListModel* columns READ columns CONSTANT)
    Q_PROPERTY(KeyedListModel* stickers READ stickers CONSTANT)
    // The sticker layer's geometry, set by the view.
    Q_PROPERTY(QQuickItem* areaItem MEMBER areaItem_)
    Q_PROPERTY(QQuickItem* stickerLayerItem MEMBER stickerLayerItem_)
    Q_PROPERTY(double clipTop READ clipTop WRITE setClipTop NOTIFY clipTopChanged)
    Q_PROPERTY(SnackBarController* messenger READ messenger WRITE setMessenger NOTIFY messengerChanged)
    // A pointer going down on this item itself hides the current snack bar: not on the bar, and not in a
    // dialog, menu or panel lying over the item.
    Q_PROPERTY(QQuickItem* dismissArea READ dismissArea WRITE setDismissArea NOTIFY dismissAreaChanged)

public:
    enum Area { Loading, Grid, Empty, Message };
    Q_ENUM(Area)

    explicit WeekPlanPageModel(QObject* parent = nullptr);
    ~WeekPlanPageModel() override;
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    bool marginShown() const { return marginShown_; }

    Area area() const;
    QString message() const;
    bool hasWeek() const { return plan_.has_value(); }
    QString weekId() const { return plan_ ? plan_->id : QString(); }
    // The selected week (the header model shows it).
    int week() const { return selected_.week; }
    int year() const { return selected_.year; }
    bool decorating() const { return decorating_; }
    QString themeKey() const { return shownTheme().key; }
    QString fallbackThemeKey() const { return fallbackThemeKey_; }
    void setFallbackThemeKey(const QString& key);
    QVariantMap paper() const;
    bool hasClip() const { return clip_.has_value(); }
    QString clipText() const;

    double areaWidth() const { return areaWidth_; }
    void setAreaWidth(double width);
    bool scrollsHorizontally() const { return grid_.scrollsHorizontally; }
    double gridWidth() const { return grid_.gridSize.width(); }
    double gridHeight() const { return grid_.gridSize.height(); }
    bool weekHasHolidayLine() const { return grid_.weekHasHolidayLine; }
    static QFont holidayLineFont();
    QString banner() const { return grid_.banner.value_or(QString()); }
    WeekCardFonts cardFonts() const { return fonts_; }
    KeyedListModel* columns() const { return columns_; }
    KeyedListModel* stickers() const { return stickers_; }
    double clipTop() const { return clipTop_; }
    void setClipTop(double top);
    SnackBarController* messenger() const;
    void setMessenger(SnackBarController* messenger);
    QQuickItem* dismissArea() const { return dismissArea_; }
    void setDismissArea(QQuickItem* item);
    bool eventFilter(QObject* watched, QEvent* event) override;

    // StickerGrid
    std::optional<QPointF> fractionAt(QPointF globalPosition) const override;
    double columnWidth() const override { return grid_.columnWidth; }
    Q_INVOKABLE QVariant fractionAtPoint(double globalX, double globalY) const;

    Q_INVOKABLE void clearClipboard();
    // Grid
    Q_INVOKABLE void setNote(int weekday, const QString& text);
    // Opens the day's note dialog over `context`; what it saves is written to that day of this week.
    Q_INVOKABLE void editNote(QQuickItem* context, int weekday);
    Q_INVOKABLE void setDuty(int weekday, int afterPeriod, const QString& place);
    Q_INVOKABLE void clearDuty(int weekday, int afterPeriod);
    Q_INVOKABLE bool canDrop(const QString& entryId, int weekday, int position) const;
    Q_INVOKABLE void dropEntry(const QString& entryId, int weekday, int position);
    Q_INVOKABLE void tapEntry(const QString& entryId);
    // The card menu's items, once the other week type's swap is looked up: answered by entryMenuReady.
    Q_INVOKABLE void askEntryMenu(const QString& entryId);
    Q_INVOKABLE void runEntryAction(const QString& entryId, const QString& action);
    Q_INVOKABLE void tapSlot(int weekday, int position);
    Q_INVOKABLE void pasteIntoSlot(int weekday, int position);
    Q_INVOKABLE void tapPart(int weekday, int position, int stufe, const QString& klasseId, bool isDouble);
    Q_INVOKABLE void pasteIntoPart(int weekday, int position, int stufe, const QString& klasseId, bool isDouble);
    Q_INVOKABLE QString pasteLabel() const;
    // The height the row measure gives a card of that entry in a lane of that width (0 when not shown).
    Q_INVOKABLE double cardHeightOf(const QString& entryId, double laneWidth) const;
    // asset, label and aspect of a built-in sticker; empty for an unknown key.
    Q_INVOKABLE QVariantMap sticker(const QString& key) const;
    // Dismisses the snack bar from the page's pointer-down filter.
    Q_INVOKABLE void dismissMessages();

    // The weeks whose grid rows are kept ready for a paging (the shown week's and its neighbours').
    QList<IsoWeek> preparedWeeks() const;

signals:
    void changed();
    void gridChanged();
    void cardFontsChanged();
    void paperChanged();
    void areaWidthChanged();
    void marginShownChanged();
    void decoratingChanged();
    void clipTopChanged();
    void messengerChanged();
    void dismissAreaChanged();
    // For the pickers and entry commands: one signal per kind of tap.
    void entryActionRequested(const QString& entryId, const QString& action);
    void lessonPickerRequested(const QString& entryId, bool withActions);
    void entryMenuReady(const QString& entryId, const QVariantList& items);
    void slotTapped(const QString& weekPlanId, int weekday, int position);
    void slotPasteRequested(const QString& weekPlanId, int weekday, int position);
    void partTapped(const QString& weekPlanId, int weekday, int position, int stufe, const QString& klasseId, bool isDouble);
    void partPasteRequested(const QString& weekPlanId, int weekday, int position, int stufe, const QString& klasseId,
                            bool isDouble);

private:
    // Emits changed.
    void announce();
    // The theme the page shows: the week's; while another week loads, the last week's (so paging does
    // not flash the fallback look); without a week, the fallback.
    const PlannerTheme& shownTheme() const;
    void rebuildGrid();
    // The rows of a week's grid with what they were made from (the plan, its theme among it, the settings,
    // the area's width, the fonts). Nothing else goes into them (today's date, the frames ahead, the spare
    // lanes and the stickers are added when they are shown), so rows made in idle time are handed over as
    // they are when their week arrives unchanged.
    struct GridRows {
        WeekPlan plan;
        EinstellungenRow settings;
        double areaWidth = 0;
        WeekCardFonts fonts;
        ThemeData theme;
        GridPlan grid;
        struct Column {
            QVariantMap row;  // without isToday and framesAhead
            KeyedListModel* pieces = nullptr;
            QList<QVariantMap> pieceRows;
            QList<std::pair<KeyedListModel*, QList<QVariantMap>>> lanes;  // without the spare lanes
        };
        QList<Column> columns;
    };
    std::shared_ptr<const GridRows> gridRowsOf(const WeekPlan& plan, const WeekCardFonts& fonts);
    // The kept rows of the plan's week when they were made from these inputs, else none.
    std::shared_ptr<const GridRows> preparedFor(const WeekPlan& plan, const WeekCardFonts& fonts) const;
    // Makes and keeps the rows of a neighbouring week loaded ahead.
    void prepareAhead(const WeekPlan& plan);
    // The week before or after the selected one.
    bool isNeighbour(const IsoWeek& week) const;
    QList<QVariantMap> stickerRows();
    KeyedListModel* laneModelAt(int weekday, int position);
    const WeekEntry* entryById(const QString& id) const;
    QVariantList entryMenuItems(const QString& entryId, const std::optional<QString>& swapLabel) const;
    void notify(const QString& text, int durationMs = 4000);
    void guard(QFuture<void> write);
    // After paging: the cards of the weeks before and after measured, and their marks and texts painted,
    // on the thread pool into the caches the grid and the cards draw from, so paging on shows them
    // without laying out or painting.
    void paintNeighboursAhead();
    // The day headers' frames in the weeks before and after (seed, frame colour and stroke, holiday
    // line) for painting them ahead: in the loaded neighbour's look, else in this week's.
    QVariantList framesAheadOf(const ColumnInput& column, const QDate& today, const ThemeData& theme) const;
    void showFramesAhead();

    state::ProviderContainer* container_ = nullptr;
    std::vector<state::Subscription> subscriptions_;
    SelectedWeekState selected_{};
    AsyncValue<std::optional<WeekPlan>> planValue_ = AsyncValue<std::optional<WeekPlan>>::loading();
    std::optional<WeekPlan> plan_;
    const PlannerTheme* lastTheme_ = nullptr;  // the theme of the last delivered week
    QString fallbackThemeKey_ = PlannerTheme::classic().key;
    AsyncValue<EinstellungenRow> settingsValue_ = AsyncValue<EinstellungenRow>::loading();
    std::optional<EinstellungenRow> settings_;
    std::optional<WeekClip> clip_;
    bool decorating_ = false;
    bool marginShown_ = false;
    double areaWidth_ = 0;
    double clipTop_ = 0;
    GridPlan grid_;
    WeekCardFonts fonts_;
    QString paperKey_;  // the theme the paper was last announced for
    KeyedListModel* columns_;
    KeyedListModel* stickers_;
    QHash<int, KeyedListModel*> pieces_;  // weekday -> the column's blocks and break bars
    QHash<int, KeyedListModel*> lanes_;   // weekday × 100 + position -> the block's lanes
    QHash<QString, int> stickerPlaces_;   // sticker id -> the place (row key) its item is kept under
    QPointer<QQuickItem> areaItem_;
    QPointer<QQuickItem> stickerLayerItem_;
    QPointer<SnackBarController> messenger_;
    QPointer<QQuickItem> dismissArea_;
    QPointer<QQuickWindow> filtered_;
    QTimer* aheadTimer_;
    std::optional<SelectedWeekState> paintedAround_;  // the week whose neighbours were painted ahead
    // What a neighbouring week's day headers look like. Only what is painted ahead reads it, so a stale
    // one costs a picture painted in vain, never a wrong look.
    struct HeadersAhead {
        ThemeData theme;
        QSet<int> holidays, notes;  // weekdays
        bool holidayLine = false;
    };
    std::map<IsoWeek, HeadersAhead> headersAhead_;
    std::map<IsoWeek, std::shared_ptr<const GridRows>> prepared_;  // the shown week and its neighbours
    // Rows no longer kept, freed a moment after the paging that dropped them: freeing a week's plan and
    // rows took a good part of the turn that shows the next week.
    std::vector<std::shared_ptr<const GridRows>> retired_;
    void retire(std::shared_ptr<const GridRows> rows);
};
