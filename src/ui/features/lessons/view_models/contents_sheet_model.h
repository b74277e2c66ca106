#pragma once

// The contents sheet of the last opened node: its children as numbered lines with counts, the lesson
// margins, the paste offer, the siblings and the curriculum card's data.

#include "data/repositories/change_counter.h"
#include "platform/state/provider.h"
#include "ui/features/lessons/view_models/lessons_page_model.h"
#include "ui/features/lessons/view_models/library_rules.h"
#include "ui/features/lessons/view_models/state_curriculum.h"
#include "ui/core/models/keyed_list_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>



// The parts of a sheet's read. After writes a sheet reads again only the parts fed by the written tables.
struct SheetReads {
    bool entries = true;
    bool counts = true;
    bool statuses = true;
    bool siblings = true;
    bool siblingCounts = true;

    static SheetReads none() { return {false, false, false, false, false}; }
    bool any() const { return entries || counts || statuses || siblings || siblingCounts; }
    friend bool operator==(const SheetReads&, const SheetReads&) = default;
};
// What the sheet of an `opened` node reads again after writes to `tables`.
SheetReads sheetReadsAfter(ContentLevel opened, const QSet<QString>& tables);

// What one load reads, applied in one step; `read` names the parts it holds.
struct SheetData {
    QList<ContentEntry> entries;
    QHash<QString, int> counts;
    QHash<QString, LessonStatus> statuses;
    QList<ContentNode> siblings;
    QHash<QString, int> siblingCounts;
    SheetReads read;
};

// The curriculum card of a sheet: the whole plan under a Fach, the one covered area under a Lernbereich.
struct SheetCurriculum {
    SubjectCurriculum curriculum;
    int grade = 0;
    std::optional<CurriculumArea> area;  // none: the plan's areas
    QStringList existing;                // the listed Lernbereiche (under a Fach)
    bool creates = false;
};
std::optional<SheetCurriculum> sheetCurriculum(const std::optional<SubjectCurriculum>& curriculum, std::optional<int> grade,
                                               ContentLevel opened, const QString& openedTitle,
                                               const QList<ContentEntry>& entries);
// Starts the read of the sheet the page's path now leads to, before QML makes that sheet: the read runs
// while the sheet is made, and its first frame already shows the lines. Called on every path change.
void prefetchSheet(state::ProviderContainer& container, const LessonsPageModel& page);

// The card's lines and texts for QML: {heading, stateLine, areas: [{title, covered, crossCutting}],
// crossCutting: [...], area: {title, partLabel, points}}.
QVariantMap curriculumCardData(const SheetCurriculum& card);

class ContentsSheetModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(LessonsPageModel* page READ page WRITE setPage NOTIFY pageChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY dataChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY dataChanged)
    Q_PROPERTY(QString openedLevel READ openedLevel NOTIFY pageChanged)
    Q_PROPERTY(QString openedId READ openedId NOTIFY pageChanged)
    Q_PROPERTY(QString title READ title NOTIFY pageChanged)
    Q_PROPERTY(bool sequenz READ sequenz NOTIFY pageChanged)
    Q_PROPERTY(QString listed READ listed NOTIFY labelsChanged)
    Q_PROPERTY(QString moreLabel READ moreLabel NOTIFY labelsChanged)
    // [{level, label}]
    Q_PROPERTY(QVariantList addButtons READ addButtons NOTIFY addButtonsChanged)
    // [{number, level, node, title, count, unitInSequence, lesson, taught, placement, placed, chip, chipDone, dimmed}]
    Q_PROPERTY(QVariantList lines READ lines NOTIFY linesChanged)
    // The same lines for the sheet's list, keyed by id, without the node (nodeAt): a reload updates only the
    // lines and roles that changed.
    // A fresh sheet lists the first `firstLines` at once (those in view); makeMoreLines adds the rest.
    Q_PROPERTY(KeyedListModel* lineModel READ lineModel CONSTANT)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY linesChanged)
    Q_PROPERTY(int firstLines MEMBER firstLines_ NOTIFY firstLinesChanged)
    Q_PROPERTY(bool linesPending READ linesPending NOTIFY linesPendingChanged)
    Q_PROPERTY(bool pasteOffered READ pasteOffered NOTIFY clipChanged)
    Q_PROPERTY(QString pasteLabel READ pasteLabel NOTIFY clipChanged)
    // "2 von 5 bereits im Wochenplan" in an Einheit with lessons; empty otherwise
    Q_PROPERTY(QString plannedNote READ plannedNote NOTIFY linesChanged)
    // [{node, title, count, current}]; empty with one sibling only
    Q_PROPERTY(QVariantList siblings READ siblings NOTIFY siblingsChanged)
    Q_PROPERTY(QVariantMap curriculum READ curriculum NOTIFY curriculumChanged)
    // A drag is under way: a reload waits for the drop.
    Q_PROPERTY(bool dragging READ dragging WRITE setDragging NOTIFY draggingChanged)

public:
    explicit ContentsSheetModel(QObject* parent = nullptr);
    ~ContentsSheetModel() override;
    void classBegin() override;
    void componentComplete() override;
    void attach(state::ProviderContainer& container);

    LessonsPageModel* page() const { return page_; }
    void setPage(LessonsPageModel* page);
    bool loaded() const { return data_.has_value(); }
    QString loadError() const { return loadError_; }
    QString openedLevel() const { return contentLevelName(opened_.level); }
    QString openedId() const { return opened_.node.id; }
    QString title() const { return library::shownTitle(opened_.node.title); }
    bool sequenz() const { return opened_.level == ContentLevel::sequenz; }
    QString listed() const;
    QString moreLabel() const;
    QVariantList addButtons() const { return addButtons_; }
    QVariantList lines() const;
    KeyedListModel* lineModel() const { return lineModel_; }
    int lineCount() const { return int(lineKeys_.size()); }
    bool linesPending() const { return madeLimit_ >= 0; }
    bool pasteOffered() const;
    QString pasteLabel() const;
    QString plannedNote() const;
    QVariantList siblings() const { return siblings_; }
    QVariantMap curriculum() const { return curriculum_; }
    bool dragging() const { return dragging_; }
    void setDragging(bool dragging);
    const std::optional<SheetData>& data() const { return data_; }
    std::optional<SheetCurriculum> card() const;

    Q_INVOKABLE void load();
    // The node of the line at `index`, as lines() has it.
    Q_INVOKABLE QVariant nodeAt(int index) const;
    // Lists the lines up to `upTo` (exclusive), or all of them when upTo < 0.
    Q_INVOKABLE void makeMoreLines(int upTo);
    // The list's move: `to` is counted without the moved line. The new order shows at once and is stored.
    Q_INVOKABLE void moveLine(const QString& id, int to);
    // The area dialog of a plan area: {title, planName, parts: [{title, scopeLine, verified, contents}],
    // source: {host, url} or null, creatable}.
    Q_INVOKABLE QVariantMap areaDialog(const QString& title) const;

signals:
    void pageChanged();
    void dataChanged();
    void linesChanged();
    void labelsChanged();
    void addButtonsChanged();
    void clipChanged();
    void curriculumChanged();
    void siblingsChanged();
    void draggingChanged();
    void firstLinesChanged();
    void linesPendingChanged();
    // The path now leads to another node (the view goes back to its top).
    void retargeted();

private:
    // Reads again what the tables written since the last read feed (everything when `all`).
    void reload();
    void retarget();
    // Emits labelsChanged, and addButtonsChanged only when the buttons differ: QML makes them again on it.
    void refreshLabels();
    void apply(SheetData data);
    void updateLines();
    // The lines as lines() gives them; the list's rows leave out the node and its id (a map per line, made for nothing).
    QList<QVariantMap> lineMaps(bool withNode, int from = 0, int to = -1) const;
    // What the row of line i is made from: a row made from the same stays as it is.
    struct LineInputs {
        int number = 0;
        ContentLevel level = ContentLevel::stunde;
        QString title;
        int count = 0;
        bool dimmed = false;
        LessonStatus status;
        bool taught = false;
        friend bool operator==(const LineInputs&, const LineInputs&) = default;
    };
    LineInputs lineInputs(int i, const DateTime& now, const std::optional<ContentClip>& clip) const;
    void showRows();
    // Emit only on a change: QML re-makes the sibling cards and the card's lines from these lists.
    void refreshSiblings();
    void refreshCurriculum();
    LevelTerm term() const;

    state::ProviderContainer* container_ = nullptr;
    QPointer<LessonsPageModel> page_;
    ContentEntry opened_{};
    std::optional<QString> parentId_;  // the element before the opened one; none for a Fach
    std::optional<int> grade_;
    int lastGeneration_ = -1;
    quint64 token_ = 0;
    bool dragging_ = false;
    bool reloadAfterDrop_ = false;
    // Tables written since the shown data was read, and those the loads under way read for.
    struct Unread {
        QSet<QString> tables;
        bool all = false;
        bool empty() const { return !all && tables.isEmpty(); }
    };
    Unread unread_, reading_;
    bool loading_ = false;
    std::optional<SheetData> data_;
    QString loadError_;
    KeyedListModel* lineModel_;
    QStringList lineKeys_;     // every line's row key
    QList<QVariantMap> rows_;  // the rows made: the model lists the first madeLimit_ (< 0: all)
    // The rows made before, with what they were made from, by key: kept for the lines that come out the same.
    struct MadeRow {
        QVariantMap row;
        LineInputs inputs;
    };
    QHash<QString, MadeRow> made_, madeBefore_;
    int madeLimit_ = -1;
    bool fresh_ = true;  // no line of the opened node listed yet
    QHash<QString, QString> keyOf_;  // a shown node's row key, by node id
    QStringList reuseKeys_;          // the row keys of the node before, by place, for the first lines of the next
    quint64 lastKey_ = 0;
    int firstLines_ = 0;
    QVariantList siblings_;
    QVariantList addButtons_;
    QVariantMap curriculum_;
    state::Subscription changes_;
    std::unique_ptr<TableChangeCounter> materialWrites_;
    QList<QMetaObject::Connection> connections_;
};
