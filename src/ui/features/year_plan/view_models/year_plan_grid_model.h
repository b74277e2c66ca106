#pragma once

// The year-plan grid of one class: rows of school weeks and holiday blocks down the left, a column per
// shown subject with its topics as cards in lanes and its tests as chips. This model lays everything out
// (every rectangle the QML draws comes from here), keeps the view state (the focus week, the landing
// preview of a dragged topic, where to scroll) and carries out every edit started on the grid.
//
// Speed: the static parts (fills, stripes, borders, holiday bands) are drawn by one item per area from
// `backgroundOf`; cards, chips and week cells are made only for the places the view has come near (what it
// shows and a margin) and then kept, hidden while the view is away: a frame draws only what lies near the
// view, however much of the year was seen before. A new plan updates the models by id, so what did not
// change is not made again.
// Cards and chips sit in pooled items and subjects' heads, columns and focus cells are keyed by place, so
// another class takes over the items of the one before; the focus row's cells stay while no week is in focus.

#include "data/repositories/content_repository.h"
#include "domain/models/year_plan.h"
#include "domain/school_year_weeks.h"
#include "platform/state/provider.h"
#include "ui/core/models/keyed_list_model.h"
#include "ui/core/theme/color_scheme.h"
#include "ui/features/year_plan/view_models/year_plan_layout.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class YearPlanGridModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the year plan page's model")
    Q_PROPERTY(QString klasseId READ klasseId NOTIFY classChanged)
    Q_PROPERTY(bool past READ past NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(YearPlanFonts fonts READ fonts CONSTANT)
    Q_PROPERTY(ColorScheme colors READ colors WRITE setColors NOTIFY colorsChanged)
    // The width the grid has, the week column included.
    Q_PROPERTY(double availableWidth READ availableWidth WRITE setAvailableWidth NOTIFY layoutChanged)
    Q_PROPERTY(double totalWidth READ totalWidth NOTIFY layoutChanged)
    Q_PROPERTY(double bodyHeight READ bodyHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool focused READ focused NOTIFY layoutChanged)
    Q_PROPERTY(double focusTop READ focusTop NOTIFY layoutChanged)
    Q_PROPERTY(double focusHeight READ focusHeight NOTIFY layoutChanged)
    Q_PROPERTY(QString focusLabel READ focusLabel NOTIFY layoutChanged)
    Q_PROPERTY(QString focusDates READ focusDates NOTIFY layoutChanged)
    // Class-wide dates of the focus week: {id, title, probe}
    Q_PROPERTY(QVariantList focusEvents READ focusEvents NOTIFY layoutChanged)
    // How many items the lists inside a focus cell and the focus week cell keep: the most entries seen so far
    // in one of them (a week row's cell keeps its own count, its row's "eventSlots"). The lists show their
    // entries in these items, the rest hidden, so a new class or focus week fills items instead of making them.
    Q_PROPERTY(int eventSlots READ eventSlots NOTIFY slotsChanged)
    Q_PROPERTY(int focusTopicSlots READ focusTopicSlots NOTIFY slotsChanged)
    Q_PROPERTY(int focusDateSlots READ focusDateSlots NOTIFY slotsChanged)
    Q_PROPERTY(bool previewShown READ previewShown NOTIFY previewChanged)
    Q_PROPERTY(QRectF previewRect READ previewRect NOTIFY previewChanged)
    Q_PROPERTY(KeyedListModel* headers READ headers CONSTANT)
    Q_PROPERTY(KeyedListModel* columns READ columns CONSTANT)
    Q_PROPERTY(KeyedListModel* weekRows READ weekRows CONSTANT)
    Q_PROPERTY(KeyedListModel* cards READ cards CONSTANT)
    Q_PROPERTY(KeyedListModel* chips READ chips CONSTANT)
    Q_PROPERTY(KeyedListModel* focusCells READ focusCells CONSTANT)

public:
    struct Input {
        KlasseRow klasse;
        QList<ContentNode> subjects;   // the shown ones, in order
        YearPlan plan;
        QList<SchoolYearRow> rows;
        std::optional<DateTime> requested;
        bool past = false;
        DateTime today;                // this week's Monday
    };

    explicit YearPlanGridModel(QObject* parent = nullptr);

    void setContainer(state::ProviderContainer* container) { container_ = container; }
    // Called after the grid has scrolled to a requested week.
    void setArrived(std::function<void()> arrived) { arrived_ = std::move(arrived); }
    // New data. Another class starts afresh: no focus week, no preview, a scroll to the requested or the
    // current week; the same class keeps its view state.
    void setInput(Input input);

    QString klasseId() const { return input_.klasse.id; }
    bool past() const { return input_.past; }
    QString notice() const;
    const YearPlanFonts& fonts() const { return fonts_; }
    ColorScheme colors() const { return colors_; }
    void setColors(const ColorScheme& colors);
    double availableWidth() const { return available_; }
    void setAvailableWidth(double width);
    double totalWidth() const { return widths_.total; }
    double bodyHeight() const { return layout_.height(); }
    bool focused() const { return focus_.has_value(); }
    double focusTop() const { return focus_ ? layout_.topOf(*focus_) : 0; }
    double focusHeight() const { return focus_ ? layout_.heightOf(*focus_) : 0; }
    QString focusLabel() const;
    QString focusDates() const;
    QVariantList focusEvents() const;
    int eventSlots() const { return eventSlots_; }
    int focusTopicSlots() const { return focusTopicSlots_; }
    int focusDateSlots() const { return focusDateSlots_; }
    bool previewShown() const { return previewRect_.has_value(); }
    QRectF previewRect() const { return previewRect_.value_or(QRectF()); }
    KeyedListModel* headers() const { return headers_; }
    KeyedListModel* columns() const { return columns_; }
    KeyedListModel* weekRows() const { return weekRows_; }
    KeyedListModel* cards() const { return cards_; }
    KeyedListModel* chips() const { return chips_; }
    KeyedListModel* focusCells() const { return focusCells_; }

    const YearPlanLayout& layout() const { return layout_; }
    const yearPlanGeometry::Widths& widths() const { return widths_; }
    const yearPlanGeometry::Lanes& lanes() const { return lanes_; }
    const Input& input() const { return input_; }
    std::optional<DateTime> focusWeek() const { return focus_; }

    // The static parts of an area as filled rectangles: `weeks` the week column, otherwise the subject area.
    // The borders drawn 0.5 wide are `hairline` wide: at least one device pixel (`hairlineOf`), since
    // rectangles are filled without anti-aliasing and a narrower one covers no pixel at some places.
    struct Fill {
        QRectF rect;
        QColor color;
        bool operator==(const Fill&) const = default;
    };
    QList<Fill> backgroundOf(bool weeks, double hairline = 0.5) const;
    static double hairlineOf(double devicePixelRatio);

    // ---- The view

    // The body is laid out and can scroll: a pending scroll to the current or requested week runs now.
    Q_INVOKABLE void viewReady();
    // What the body shows now: cards, chips and week cells are made for it and a margin around it.
    Q_INVOKABLE void setViewport(double top, double height, double left, double width);
    Q_INVOKABLE void showWeek(const QString& mondayKey);
    Q_INVOKABLE void showAll();
    Q_INVOKABLE void scrollToToday();
    void scrollTo(const DateTime& monday, bool animate);

    // ---- Edits; dialogs open over `view`

    Q_INVOKABLE void cellTapped(const QString& fachId, double y, QQuickItem* view);
    Q_INVOKABLE void cardTapped(const QString& topicId, double yInCard, QQuickItem* view);
    Q_INVOKABLE void chipTapped(const QString& dateId, QQuickItem* view);
    Q_INVOKABLE void weekChipTapped(const QString& dateId, QQuickItem* view);
    Q_INVOKABLE void focusTopicTapped(const QString& topicId, QQuickItem* view);
    Q_INVOKABLE void focusAdd(const QString& fachId, QQuickItem* view);
    Q_INVOKABLE void focusEvent(QQuickItem* view);
    // Whether a card of that subject takes the dragged topic (same subject, not itself).
    Q_INVOKABLE bool accepts(const QString& draggedId, const QString& targetId) const;
    Q_INVOKABLE void dragStarted(const QString& topicId);
    Q_INVOKABLE void dragEnded();
    // The dragged topic's image has its top-left corner at `feedbackTop` in the subject area.
    Q_INVOKABLE void hover(const QString& fachId, const QString& topicId, double feedbackTop);
    Q_INVOKABLE void clearPreview();
    Q_INVOKABLE void drop(const QString& topicId, double feedbackTop, QQuickItem* view);
    Q_INVOKABLE void swap(const QString& draggedId, const QString& targetId, QQuickItem* view);
    // The accessible name of the cell of a subject under y: "Mathematik · KW 41".
    Q_INVOKABLE QString cellLabel(const QString& fachId, double y) const;

    // The topic as the plan has it now.
    const YearTopic* topicById(const QString& id) const;

signals:
    void changed();
    void classChanged();
    void colorsChanged();
    void layoutChanged();
    void previewChanged();
    void slotsChanged();
    // Scroll the body to this offset (not clamped yet), animated or as a jump.
    void scrollRequested(double offset, bool animate);
    // The grid wants the keyboard focus (a week was put in focus).
    void focusRequested();
    // After a move, swap or undo written (or failed), for tests.
    void written();

private:
    void rebuild();
    void rebuildRows();
    // Raises `count` to `needed`; never lowers it.
    void growSlots(int& count, qsizetype needed);
    void scrollToFocus();
    bool isLive(const QRectF& r) const;
    // Whether an item for `r` is made in this turn: what is seen always, the margin while `budget` lasts.
    bool makeNow(const QRectF& r, int& budget) const;
    // A hidden item's row as the model holds it (hidden), left as it is: laying out and updating what is not
    // seen would only lengthen the frame. Noted in `stale` under `id` with its `place` when the layout changed
    // since it was built (`builtKey` in builtAt_), so it is laid out again before it shows.
    QVariantMap hiddenRow(const QVariantMap& posted, const QString& builtKey, const QRectF& place,
                          QHash<QString, QRectF>& stale, const QString& id);
    // Asks for a later pass that makes what this one left.
    void fillLater();
    // Shows the made items in the live area and hides the others, without laying anything out again.
    void showLive();
    // Whether a subject's column lies in or near the view sideways.
    bool nearView(int column) const;
    // Whether the last pass left items ahead of the view unmade.
    bool aheadLeft() const;
    const ContentNode* subjectById(const QString& id) const;
    int subjectIndex(const QString& id) const;
    const YearDate* dateById(const QString& id) const;
    QList<YearTopic> topicsIn(const QString& fachId, const DateTime& week) const;
    QList<DateTime> mondays() const;
    void openCell(const ContentNode& subject, const DateTime& week, QQuickItem* view);
    void editTopic(const ContentNode& subject, const YearTopic& topic, QQuickItem* view);
    void editTest(const ContentNode& subject, const DateTime& week, const YearDate& date, QQuickItem* view);
    void editEvent(const DateTime& week, const YearDate& date, QQuickItem* view);
    void writeMoves(QList<TopicMove> moves, QList<TopicMove> undo, const QString& message, QQuickItem* view);

    state::ProviderContainer* container_ = nullptr;
    std::function<void()> arrived_;
    Input input_;
    bool hasInput_ = false;
    int generation_ = 0;  // raised with every new class: what was started for the one before does nothing
    YearPlanFonts fonts_;
    ColorScheme colors_ = ColorScheme::seedLight();
    double available_ = 0;
    YearPlanLayout layout_;
    YearPlanLayout plain_;  // without a week in focus
    // Raised by a new input or width; the lanes, widths and heads are computed again only then.
    int geometryVersion_ = 0, plainVersion_ = -1;
    int columnPlaces_ = 0;  // the most subjects shown so far: their heads and columns are kept
    yearPlanGeometry::Lanes lanes_;
    yearPlanGeometry::Widths widths_;
    std::optional<DateTime> focus_;
    struct Preview {
        QString fachId;
        DateTime from, to;
        bool operator==(const Preview&) const = default;
    };
    std::optional<Preview> preview_;
    std::optional<QRectF> previewRect_;
    std::optional<DateTime> lastScrollTarget_;
    std::optional<DateTime> lastRequested_;
    bool scrollPending_ = false;
    bool viewReady_ = false;
    QString dragging_;
    QVariantMap draggingRow_;
    // The live area: what the view shows and a margin around it. Its items are made (what is seen at once,
    // the margin a few per turn) and shown; an item made for an earlier live area is kept, hidden, so the
    // frames draw only what lies near the view and a return finds it made.
    std::optional<QRectF> live_;
    bool widened_ = false;  // the full margin, once the class's first frame is out
    bool passing_ = false;  // another class is being set up: the view's moves on the way make nothing
    bool rowsPending_ = false;  // its rows wait for where the view ends up
    bool fillPending_ = false;  // a later pass makes the margin items this one left
    bool filling_ = false;      // this pass is such a later one
    // Ahead of the live area: the rows around it in every subject's column, made at idle and kept hidden.
    std::optional<QRectF> ahead_;
    bool aheadNow_ = false;  // this pass makes items ahead
    bool idlePass_ = false;  // this later pass runs while the view rests
    QElapsedTimer moved_;    // since the view last moved
    QRectF viewport_;
    QList<QRectF> unmade_;  // where the items lie that the last pass left unmade
    QSet<QString> madeCards_, madeChips_, madeWeeks_;
    // Hidden items whose rows were left as they were after the layout changed, with where they lie now; and
    // the rows' version each item's row was last built at ("c", "d" or "w" and its id).
    QHash<QString, QRectF> staleCards_, staleChips_, staleWeeks_;
    QHash<QString, int> builtAt_;
    // The most class-wide dates a week row has shown: the items its cell keeps for them.
    QHash<QString, int> rowEventSlots_;
    QSet<int> madeFocus_;  // the focus row's cells by column
    int eventSlots_ = 0, focusTopicSlots_ = 0, focusDateSlots_ = 0;
    // The card and chip items by slot: an item keeps its card or chip while the class is shown, and the
    // items of a class shown before are handed to the next one instead of being made again.
    struct SlotPool {
        QHash<QString, int> slotOf;  // id -> slot
        QList<QVariantMap> rows;     // by slot, with "key" = prefix + slot
        QList<QVariantMap> sources;  // by slot, the row it was placed from
        void release() { slotOf.clear(); }
        // The row the item of `id` was last placed from; null when it has no item.
        const QVariantMap* placedFrom(const QString& id) const {
            const int slot = slotOf.value(id, -1);
            return slot >= 0 && slot < sources.size() && !sources[slot].isEmpty() ? &sources[slot] : nullptr;
        }
        // The rows of every slot for the wanted ids (in their order); a free slot's row has an empty id.
        QList<QVariantMap> place(const QList<std::pair<QString, QVariantMap>>& wanted, const QString& prefix,
                                 const QString& idRole);
    };
    SlotPool cardPool_, chipPool_;
    // The cards' rows by topic id, kept while the layout, the plan and the colours stay: a pass that only makes
    // or shows other items hands the models the same rows, which they skip without comparing them.
    int rowsVersion_ = 0, cardCacheVersion_ = -1;
    QHash<QString, QVariantMap> cardCache_;

    KeyedListModel* headers_;
    KeyedListModel* columns_;
    KeyedListModel* weekRows_;
    KeyedListModel* cards_;
    KeyedListModel* chips_;
    KeyedListModel* focusCells_;
};

// The static parts of the week column or the subject area, as one geometry node of coloured rectangles.
class YearPlanBackground : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(YearPlanGridModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(bool weeks READ weeks WRITE setWeeks NOTIFY modelChanged)

public:
    explicit YearPlanBackground(QQuickItem* parent = nullptr);
    YearPlanGridModel* model() const { return model_; }
    void setModel(YearPlanGridModel* model);
    bool weeks() const { return weeks_; }
    void setWeeks(bool weeks);
    // Rebuilt node trees, for the benchmark.
    int rebuilds() const { return rebuilds_; }

signals:
    void modelChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void refresh();

    QPointer<YearPlanGridModel> model_;
    bool weeks_ = false;
    QList<YearPlanGridModel::Fill> fills_;
    bool dirty_ = true;
    int rebuilds_ = 0;
};

// The dashed week lines and holiday bands under a topic card's text, drawn as plain geometry (a few
// rectangles, no texture to paint and upload): a card that is made, moved or resized costs no raster pass.
// The geometry is rebuilt only when its lists, colours or size change.
class WeekMarksPainter : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList lines READ lines WRITE setLines NOTIFY changed)
    // [top, height, top, height, …]
    Q_PROPERTY(QVariantList bands READ bands WRITE setBands NOTIFY changed)
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY changed)
    Q_PROPERTY(QColor bandColor READ bandColor WRITE setBandColor NOTIFY changed)

public:
    explicit WeekMarksPainter(QQuickItem* parent = nullptr);
    QVariantList lines() const { return lines_; }
    void setLines(const QVariantList& lines);
    QVariantList bands() const { return bands_; }
    void setBands(const QVariantList& bands);
    QColor lineColor() const { return lineColor_; }
    void setLineColor(const QColor& c);
    QColor bandColor() const { return bandColor_; }
    void setBandColor(const QColor& c);
    // The rectangles drawn: the bands, then the dashes of each line.
    QList<YearPlanGridModel::Fill> fills() const;
    int paints() const { return paints_; }

signals:
    void changed();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData*) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void marksChanged();

    QVariantList lines_, bands_;
    QColor lineColor_, bandColor_;
    bool dirty_ = true;
    int paints_ = 0;
};
