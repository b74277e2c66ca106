#pragma once

// The lesson picker: a library lesson for a period, from the tree of one class and subject (opened where
// the last lesson there was picked) or from the search; with the caller's offers above the tree and its
// slot actions below. Returns the chosen lesson; a chosen action is run after the picker closed.
//
//   showLessonPicker(card, u"2024/2025"_s, fachId, klasseId, monday,
//                    {.actions = actions, .currentStundeId = lessonId, .forEntryId = entryId,
//                     .from = FlyOutOrigin::of(card, colour, 12), .offerSubjectOnly = false})

#include "data/repositories/content_repository.h"
#include "domain/models/year_plan.h"
#include "ui/features/year_plan/view_models/week_topics.h"
#include "platform/state/provider.h"
#include "ui/core/components/fly_out.h"
#include "ui/shared/pickers/library_search.h"
#include "ui/shared/pickers/picker_action.h"
#include "ui/shared/pickers/picker_choices.h"
#include "ui/core/models/keyed_list_model.h"

#include <QColor>
#include <QFuture>
#include <QHash>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class QQuickItem;

struct LessonPickerOptions {
    QList<PickerAction> actions{};
    std::optional<QString> currentStundeId{};
    std::optional<QString> forEntryId{};
    std::optional<FlyOutOrigin> from{};  // none: a bottom sheet of 0.9 of the window
    bool offerSubjectOnly = true;
};

QFuture<std::optional<LessonChoice>> showLessonPicker(QQuickItem* context, std::optional<QString> schoolYear,
                                                      std::optional<QString> fachId, std::optional<QString> klasseId,
                                                      std::optional<DateTime> week, LessonPickerOptions options = {});

// ---- Picker memory: per class and subject the node in which a lesson was last picked; for the run only.

struct RememberedPlace {
    QString id;
    ContentLevel level = ContentLevel::sequenz;
    friend bool operator==(const RememberedPlace&, const RememberedPlace&) = default;
};

class PickerMemory {
public:
    using Key = std::pair<QString, QString>;  // class id, subject id
    QHash<Key, RememberedPlace> remember(const QString& fachId, RememberedPlace place, const QString& klasseId);
    std::optional<RememberedPlace> placeFor(const QString& klasseId, const QString& fachId) const;
    const QHash<Key, RememberedPlace>& state() const { return state_; }

private:
    QHash<Key, RememberedPlace> state_;
};
extern const state::Provider<std::shared_ptr<PickerMemory>> pickerMemoryProvider;

// ---- Picker hand-off: the entry whose lesson picker opens again by itself after a week swap.

extern const state::Provider<std::optional<QString>> pickerHandoffProvider;
namespace PickerHandoff {
void set(state::ProviderContainer& container, std::optional<QString> entryId);
}

// Drops the deepest nodes of the path while all their lessons are planned.
QList<ContentEntry> climbPlanned(QList<ContentEntry> tail, const PlanningProgress& progress);

// The open picker's state. Closes its route with {done: true} after it stored the result.
class LessonPickerModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by showLessonPicker")
    Q_PROPERTY(bool opening READ opening NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QVariantList breadcrumb READ breadcrumb NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    Q_PROPERTY(bool subjectOnlyRow READ subjectOnlyRow NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(int emptyKind READ emptyKind NOTIFY changed)
    Q_PROPERTY(QString schoolYearText READ schoolYearText CONSTANT)  // "" for every school year
    // Search. A keystroke changes only these (searchChanged), so the tree below keeps its rows.
    Q_PROPERTY(bool showSearch READ showSearch NOTIFY changed)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchChanged)
    Q_PROPERTY(QString searchHint READ searchHint NOTIFY changed)
    Q_PROPERTY(bool searching READ searching NOTIFY searchChanged)
    Q_PROPERTY(bool showScopeChips READ showScopeChips NOTIFY searchChanged)
    Q_PROPERTY(QString subjectChip READ subjectChip NOTIFY changed)
    Q_PROPERTY(QString allChip READ allChip NOTIFY changed)
    Q_PROPERTY(bool searchAll READ searchAll WRITE setSearchAll NOTIFY searchChanged)
    Q_PROPERTY(bool resultsLoading READ resultsLoading NOTIFY searchChanged)
    Q_PROPERTY(bool resultsPending READ resultsPending NOTIFY searchChanged)
    Q_PROPERTY(KeyedListModel* resultModel READ resultModel CONSTANT)
    Q_PROPERTY(int resultCount READ resultCount NOTIFY searchChanged)
    Q_PROPERTY(QString moreLine READ moreLine NOTIFY searchChanged)
    // Offers
    Q_PROPERTY(bool hasOffers READ hasOffers NOTIFY changed)
    Q_PROPERTY(bool offersFolded READ offersFolded NOTIFY changed)
    Q_PROPERTY(QString foldedLine READ foldedLine NOTIFY changed)
    Q_PROPERTY(QVariantList suggestions READ suggestions CONSTANT)
    Q_PROPERTY(QVariantList topics READ topics NOTIFY changed)
    Q_PROPERTY(bool hasTitleAction READ hasTitleAction CONSTANT)
    Q_PROPERTY(QString titleHint READ titleHint CONSTANT)
    Q_PROPERTY(QString titleIcon READ titleIcon CONSTANT)
    Q_PROPERTY(QVariantList slotChips READ slotChips NOTIFY changed)
    Q_PROPERTY(QVariantList moreActions READ moreActions CONSTANT)

public:
    struct Args {
        std::optional<QString> schoolYear;
        std::optional<QString> fachId;
        std::optional<QString> klasseId;
        std::optional<DateTime> week;
        LessonPickerOptions options;
    };
    struct TitleRecord {
        PickerAction action;
        bool andOpen = false;
        QString title;
    };
    using Result = std::variant<LessonChoice, PickerAction, TitleRecord>;

    LessonPickerModel(state::ProviderContainer& container, Args args, QObject* parent = nullptr);

    bool opening() const { return opening_; }
    bool loading() const { return levelLoading_; }
    QString error() const { return error_; }
    QVariantList breadcrumb() const;
    QVariantList rows() const;
    bool subjectOnlyRow() const { return args_.options.offerSubjectOnly && path_.size() >= 2; }
    QString emptyText() const;
    int emptyKind() const;  // 0: classes ("Klasse anlegen"), 1: subjects ("Zum Unterricht"), 2: lower
    bool showSearch() const { return !path_.isEmpty(); }
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    QString searchHint() const;
    bool searching() const { return showSearch() && !SearchQuery(searchText_).words().isEmpty(); }
    bool showScopeChips() const { return searching() && path_.size() >= 2; }
    QString subjectChip() const;
    QString allChip() const;
    bool searchAll() const { return searchAll_ || path_.size() < 2; }
    void setSearchAll(bool all);
    bool resultsLoading() const { return resultsLoading_; }
    // A keystroke's search runs on the thread pool; until it is back the last results stay.
    bool resultsPending() const { return inFlight_ != 0; }
    QVariantList results() const;
    // Makes the result rows' slots ahead of the first search (hidden), so typing never waits for them.
    Q_INVOKABLE void prepareResultSlots();
    // Slots of result rows: "row" holds the hit, "shown" whether the slot holds one of the present hits.
    KeyedListModel* resultModel() const { return resultModel_; }
    int resultCount() const { return int(shownHits_.size()); }
    // The search text the shown results were found for.
    QString resultsFor() const { return resultsFor_; }
    QString moreLine() const { return moreLine_; }
    bool hasOffers() const;
    bool offersFolded() const { return offersFolded_; }
    QString foldedLine() const;
    QVariantList suggestions() const;
    QVariantList topics() const;
    bool hasTitleAction() const { return sorted_.title.has_value(); }
    QString titleHint() const { return sorted_.title ? sorted_.title->label : QString(); }
    QString titleIcon() const { return sorted_.title ? sorted_.title->icon : QString(); }
    QVariantList slotChips() const;
    QVariantList moreActions() const;

    // Taps; each returns true when the picker closes now.
    Q_INVOKABLE bool tapRow(int index);
    Q_INVOKABLE void goTo(int crumb);  // keeps the path up to that element
    Q_INVOKABLE bool tapResult(int index);
    Q_INVOKABLE bool chooseSubjectOnly();
    Q_INVOKABLE bool chooseSuggestion(int index);
    Q_INVOKABLE void openTopic(int index);
    Q_INVOKABLE void unfold();
    // A chip of the slot bar: a toggle stays open (false), the others close (true).
    Q_INVOKABLE bool tapChip(int index);
    Q_INVOKABLE bool chooseMore(int index);
    // "Nur den Titel eintragen" (andOpen false; nothing for a blank text) or "Ausführlich schreiben".
    Q_INVOKABLE bool submitTitle(const QString& text, bool andOpen);
    Q_INVOKABLE void openLibrary();
    // Reads the shown level again (after the classes dialog).
    Q_INVOKABLE void reloadLevel() { loadLevel(); }
    QString schoolYearText() const { return args_.schoolYear.value_or(QString()); }

    const std::optional<Result>& result() const { return result_; }
    const QList<ContentEntry>& path() const { return path_; }

signals:
    void changed();  // also emits searchChanged
    void searchChanged();

private:
    void go(QList<ContentEntry> path);
    void openInFach();
    void loadLevel();
    // A keystroke's hits with their rows, both made on the thread pool.
    struct FoundRows {
        LibraryIndex::Result result;
        QList<QVariantMap> rows;
    };
    void runSearch();
    void showFound(FoundRows found);
    void clearResults();
    void fillResultSlots(const QList<QVariantMap>& rows);
    QString className() const;
    void remember(const QString& fachId, const QList<ContentEntry>& parents);

    state::ProviderContainer* container_;
    Args args_;
    SortedPickerActions sorted_;
    QList<ContentEntry> path_;
    bool opening_ = false;
    bool levelLoading_ = false;
    QString error_;
    QList<ContentEntry> level_;
    int loads_ = 0;
    bool offersFolded_ = false;
    QString searchText_;
    bool searchAll_ = false;
    bool resultsLoading_ = false;
    KeyedListModel* resultModel_;
    QString resultsFor_;
    QStringList searchedWords_;  // of the search in flight or shown
    int inFlight_ = 0;  // the search on the thread pool, 0 for none
    QList<LibrarySearchHit> shownHits_;
    QString moreLine_;
    int searches_ = 0;
    QHash<int, bool> toggles_;  // slot chip index -> state set in this picker
    // Caches, each under the key it was made for.
    QString progressKey_;
    std::optional<PlanningProgress> progress_;
    QString topicsKey_;
    QList<WeekTopic> weekTopics_;
    QHash<QString, std::shared_ptr<LibraryIndex>> indexes_;               // scope key -> items
    QHash<QString, QHash<QString, PlanningProgress>> classProgress_;       // class id -> subject id -> progress
    QHash<QString, ContentNode> subjectsById_;
    std::optional<Result> result_;
    QString bundesland_;
};
