#include "ui/features/lessons/view_models/class_binder_model.h"

#include "data/repositories/content_repository.h"
#include "data/services/database/database_provider.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/features/lessons/view_models/content_variant.h"
#include "ui/features/lessons/view_models/lessons_page_model.h"
#include "ui/features/lessons/view_models/state_curriculum.h"

#include <utility>

namespace {

// The cards of one grade: its subjects and their summaries, read in one job.
struct BinderCards {
    int grade = 0;
    QList<ContentNode> subjects;
    QHash<QString, SubjectSummary> summaries;
};

BinderCards readCards(const ContentRepository& repository, sql::Session& s, int grade) {
    const auto klassenstufe = grade == 0 ? std::nullopt : std::optional<int>(grade);
    return {grade, repository.subjectsOf(s, klassenstufe), repository.subjectSummaries(s, klassenstufe)};
}

// The grades, and the cards of the grade they select: what the binder shows, read in one job and
// applied in one step.
struct BinderLoad {
    QList<int> stufen;
    std::optional<BinderCards> cards;
    std::exception_ptr cardsError;
};

}  // namespace

// The binder's last answers, kept for the run: a fresh binder shows them with its first frame and reads
// anew behind them. While no binder is there, a content change refreshes them itself, so a later page does
// not open on stale cards.
class BinderAnswers {
public:
    std::optional<QList<int>> stufen;
    QHash<int, BinderCards> cards;  // by grade
    int binders = 0;

    void keep(const QList<int>& grades, const std::optional<BinderCards>& shown) {
        stufen = grades;
        if (shown) keep(*shown);
    }
    void keep(const BinderCards& shown) { cards.insert(shown.grade, shown); }
    void refresh(state::ProviderContainer& container);

    state::Subscription ticks;

private:
    QObject context_;  // the refresh's answer arrives on the UI thread, and not after these are gone
    quint64 token_ = 0;
    // A burst of changes reads once more after the read in flight, not once per change.
    bool reading_ = false, again_ = false;
};

namespace {

const state::Provider<std::shared_ptr<BinderAnswers>> binderAnswersProvider{
    QStringLiteral("binderAnswersProvider"), [](state::Ref& ref) {
        auto answers = std::make_shared<BinderAnswers>();
        BinderAnswers* a = answers.get();
        state::ProviderContainer* container = &ref.container();
        answers->ticks = ref.listen<AsyncValue<int>>(contentChangesProvider, [a, container](const AsyncValue<int>& v) {
            if (v.hasValue() && a->binders == 0) a->refresh(*container);
        });
        return answers;
    }};

}  // namespace

// The grades and the cards of each grade known; only the latest refresh applies.
void BinderAnswers::refresh(state::ProviderContainer& container) {
    if (!stufen) return;
    if (reading_) {
        again_ = true;
        return;
    }
    reading_ = true;
    const quint64 token = ++token_;
    const ContentRepository repository = *container.read(contentRepositoryProvider);
    const QList<int> grades = cards.keys();
    using Fresh = std::pair<QList<int>, QList<BinderCards>>;
    auto job = [repository, grades](sql::Session& s) {
        Fresh out{repository.stufen(s), {}};
        for (int g : grades) out.second << readCards(repository, s, g);
        return out;
    };
    sql::deliver(container.read(databaseProvider)->run(std::move(job)), &context_, [this, token, &container](QFuture<Fresh> f) {
        reading_ = false;
        if (std::exchange(again_, false) && binders == 0) {
            refresh(container);  // changed while this was read: its answer may be stale already
            return;
        }
        if (token != token_ || binders > 0) return;  // a binder's own read is newer
        try {
            const Fresh fresh = f.result();
            cards.clear();  // a grade gone from the data goes from here too
            keep(fresh.first, std::nullopt);
            for (const auto& c : fresh.second) keep(c);
        } catch (...) {
            // Unread: forget the answers rather than show stale ones.
            stufen.reset();
            cards.clear();
        }
    });
}

ClassBinderModel::ClassBinderModel(QObject* parent) : QObject(parent) {}
ClassBinderModel::~ClassBinderModel() {
    if (answers_) --answers_->binders;
}

void ClassBinderModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void ClassBinderModel::componentComplete() {
    // The last answers show with the first frame; the read behind them brings any change since.
    if (answers_ && answers_->stufen && !stufenInUse_) {
        stufenInUse_ = answers_->stufen;
        refreshTabs();
        showKnownCards();
    }
    load();
}

void ClassBinderModel::showKnownCards() {
    if (!answers_) return;
    const auto known = answers_->cards.constFind(selected());
    if (known != answers_->cards.cend()) applyCards(known->grade, known->subjects, known->summaries);
}

void ClassBinderModel::attach(state::ProviderContainer& container) {
    if (container_) return;
    container_ = &container;
    answers_ = container.read(binderAnswersProvider);
    ++answers_->binders;
    // Changes from anywhere reach the tabs and cards; the grades added here stay.
    changes_ = container.listen<AsyncValue<int>>(contentChangesProvider, [this](const AsyncValue<int>& v) {
        if (v.hasValue()) load();
    });
}

void ClassBinderModel::setPage(LessonsPageModel* page) {
    if (page_ == page) return;
    for (const auto& c : pageConnections_) disconnect(c);
    pageConnections_.clear();
    page_ = page;
    if (page_) {
        lastGeneration_ = page_->generation();
        pageConnections_ << connect(page_, &LessonsPageModel::pathChanged, this, [this] {
            refreshTabs();
            if (stufenInUse_ && loadedStufe_ != selected()) {
                showKnownCards();
                loadFaecher();
            }
        });
        pageConnections_ << connect(page_, &LessonsPageModel::generationChanged, this, &ClassBinderModel::generationChanged);
        pageConnections_ << connect(page_, &LessonsPageModel::termChanged, this, &ClassBinderModel::cardsChanged);
    }
    emit pageChanged();
    refreshTabs();
}

// A change the page wrote: a fresh binder in all but the shown cards, which stay until the new load.
void ClassBinderModel::generationChanged() {
    if (!page_ || page_->generation() == lastGeneration_) return;
    lastGeneration_ = page_->generation();
    added_.clear();
    load();
}

void ClassBinderModel::setWidth(double w) {
    if (w == width_) return;
    width_ = w;
    emit layoutChanged();
}

double ClassBinderModel::cardWidth() const {
    const int n = columns();
    return std::max(0.0, (width_ - (n - 1) * 28) / n);
}

QList<int> ClassBinderModel::tabs() const { return library::binderTabs(stufenInUse_.value_or(QList<int>()), added_); }

int ClassBinderModel::selected() const { return library::selectedTab(page_ ? page_->stufe() : std::nullopt, tabs()); }

QVariantList ClassBinderModel::tabsVariant() const { return shownTabs_; }

void ClassBinderModel::refreshTabs() {
    QVariantList out;
    const QList<int> t = tabs();
    for (int i = 0; i < t.size(); ++i)
        out << QVariantMap{{QStringLiteral("grade"), t[i]},
                           {QStringLiteral("label"), library::stufeLabel(t[i])},
                           {QStringLiteral("tint"), (i % 5) + 1}};
    if (out != shownTabs_ || tabsLoaded() != shownTabsLoaded_) {
        shownTabs_ = out;
        shownTabsLoaded_ = tabsLoaded();
        emit tabsChanged();
    }
    if (selected() != shownSelected_) {
        shownSelected_ = selected();
        emit selectedChanged();
    }
}

QString ClassBinderModel::summaryText(int areas, int lessons, const QString& subjectTitle) const {
    const auto label = container_ ? container_->read(stateCurriculumProvider)->stateLabel() : std::nullopt;
    const LevelTerm term = library::areaTermOfState(label, subjectTitle);
    return AppLocalizations::of().contentSubjectSummary(term.singular, term.plural, areas, lessons);
}

QVariantList ClassBinderModel::cards() const {
    QVariantList out;
    for (int i = 0; i < faecher_.size(); ++i) {
        const ContentNode& s = faecher_[i];
        const SubjectSummary sum = summaries_.value(s.id);
        const double tilt = library::cardTilt(i);
        out << QVariantMap{{QStringLiteral("node"), library::nodeToVariant(s)},
                           {QStringLiteral("title"), library::shownTitle(s.title)},
                           {QStringLiteral("summary"), summaryText(sum.lernbereiche, sum.lessons, s.title)},
                           {QStringLiteral("tilt"), tilt},
                           {QStringLiteral("tapeAngle"), library::cardTapeAngle(tilt)},
                           {QStringLiteral("earlier"), i > 0},
                           {QStringLiteral("later"), i < faecher_.size() - 1}};
    }
    return out;
}

// Only a first load that fails says so; later ones keep what is shown.
void ClassBinderModel::firstLoadFailed(std::exception_ptr error) {
    loadError_ = QStringLiteral("Nicht geladen: ") + library::failureText(error);
    emit cardsChanged();
}


void ClassBinderModel::load() {
    if (!container_) return;
    const quint64 token = ++loadToken_;
    const ContentRepository repository = *container_->read(contentRepositoryProvider);
    const QList<int> added = added_;
    const std::optional<int> asked = page_ ? page_->stufe() : std::nullopt;
    auto job = [repository, added, asked](sql::Session& s) {
        BinderLoad out;
        out.stufen = repository.stufen(s);
        try {
            out.cards = readCards(repository, s, library::selectedTab(asked, library::binderTabs(out.stufen, added)));
        } catch (...) {
            out.cardsError = std::current_exception();
        }
        return out;
    };
    sql::deliver(container_->read(databaseProvider)->run(std::move(job)), this, [this, token](QFuture<BinderLoad> f) {
        if (token != loadToken_) return;
        BinderLoad loaded;
        try {
            loaded = f.result();
        } catch (...) {
            if (!stufenInUse_) firstLoadFailed(std::current_exception());
            return;
        }
        stufenInUse_ = loaded.stufen;
        answers_->keep(loaded.stufen, loaded.cardsError ? std::nullopt : loaded.cards);
        refreshTabs();
        if (loaded.cardsError) {
            if (!loadedStufe_) firstLoadFailed(loaded.cardsError);
            return;
        }
        // The page may have chosen another grade meanwhile: that grade's cards are read.
        if (loaded.cards && loaded.cards->grade == selected())
            applyCards(loaded.cards->grade, loaded.cards->subjects, loaded.cards->summaries);
        else
            loadFaecher();
    });
}

void ClassBinderModel::loadFaecher() {
    if (!container_) return;
    const int g = selected();
    const ContentRepository repository = *container_->read(contentRepositoryProvider);
    sql::deliver(container_->read(databaseProvider)->run([repository, g](sql::Session& s) { return readCards(repository, s, g); }),
                 this, [this, g](QFuture<BinderCards> f) {
                     if (selected() != g) return;  // the teacher has left that grade
                     BinderCards cards;
                     try {
                         cards = f.result();
                     } catch (...) {
                         if (!loadedStufe_) firstLoadFailed(std::current_exception());
                         return;
                     }
                     answers_->keep(cards);  // a later visit of the grade shows them with its first frame
                     applyCards(g, cards.subjects, cards.summaries);
                 });
}

void ClassBinderModel::applyCards(int grade, const QList<ContentNode>& subjects, const QHash<QString, SubjectSummary>& summaries) {
    // The same answer again (the read behind the known one): the cards stay as made.
    if (loadedStufe_ == grade && faecher_ == subjects && summaries_ == summaries && loadError_.isEmpty()) return;
    faecher_ = subjects;
    summaries_ = summaries;
    loadedStufe_ = grade;
    loadError_.clear();
    emit cardsChanged();
}

void ClassBinderModel::addStufe(int grade) {
    if (grade < 1 || grade > 13) return;
    if (!added_.contains(grade)) added_ << grade;
    refreshTabs();
    if (page_) page_->chooseStufe(grade);
}

void ClassBinderModel::moveFach(const QString& id, int delta) {
    if (!cardsLoaded()) return;
    int i = -1;
    for (int k = 0; k < faecher_.size(); ++k)
        if (faecher_[k].id == id) i = k;
    const int to = i + delta;
    if (i < 0 || to < 0 || to >= faecher_.size()) return;  // gone, or no neighbour on that side
    faecher_.move(i, to);
    emit cardsChanged();
    QVariantList entries;
    for (const auto& s : faecher_) entries << library::entryToVariant({ContentLevel::fach, s});
    if (page_) page_->reorder(entries);
}
