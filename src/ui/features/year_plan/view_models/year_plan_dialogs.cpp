/*
 * Holds the state behind the year plan's dialogs and opens them. A show function checks that its
 * item has a window, opens a QML overlay and awaits the answer; all but the cell sheet first
 * create a model, which is released afterwards. The models of the topic, date and subject dialogs
 * write through writeFromDialog, which reports progress, errors and the result as signals.
 * Removing a topic or date has its id as the result, and a non-empty answer makes the show
 * function offer to restore that entry.
 */
#include "year_plan_dialogs.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/bundesland.h"
#include "domain/curriculum_terms.h"
#include "domain/iso_week.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/year_plan/view_models/year_plan_layout.h"

#include <QColor>
#include <QQuickWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Reads the settings once, without following them. The models call this in their constructors, so
// an open dialog keeps the value it started with, including none if the settings were not loaded
// yet.
std::optional<QString> bundeslandOf(state::ProviderContainer& container) {
    const auto settings = container.read(settingsProvider);
    return settings.hasValue() ? std::optional(settings.value().bundesland) : std::nullopt;
}

// The teacher's state's name for the first curriculum level of the subject; the default term while the
// settings load.
LevelTerm areaTerm(const std::optional<QString>& bundesland, const QString& fachTitle) {
    return areaTermFor(bundesland ? std::optional(Bundesland::byName(*bundesland)) : std::nullopt, fachTitle);
}

QString notSaved(std::exception_ptr error) { return u"Nicht gespeichert: "_s + writeFeedback::errorText(error); }

[[maybe_unused]] ContentLevel contentLevelOf(YearTopicLevel level) {
    switch (level) {
    case YearTopicLevel::lernbereich: return ContentLevel::lernbereich;
    case YearTopicLevel::sequenz: return ContentLevel::sequenz;
    case YearTopicLevel::einheit: return ContentLevel::einheit;
    }
    return ContentLevel::lernbereich;
}

[[maybe_unused]] std::optional<YearTopicLevel> topicLevelOf(ContentLevel level) {
    switch (level) {
    case ContentLevel::lernbereich: return YearTopicLevel::lernbereich;
    case ContentLevel::sequenz: return YearTopicLevel::sequenz;
    case ContentLevel::einheit: return YearTopicLevel::einheit;
    default: return std::nullopt;
    }
}

// Labels stand at the same index as their Mondays, which lets the dialogs turn a chosen row back
// into a week.
QStringList labelsOf(const QList<DateTime>& mondays) {
    QStringList out;
    const auto& l10n = AppLocalizations::of();
    for (const DateTime& m : mondays) out << yearPlanLook::weekOptionLabel(l10n, SchoolWeek{m});
    return out;
}

// Compares calendar dates and ignores the time of day. A week that is not in the list gives -1,
// meaning no row is selected.
int indexOf(const QList<DateTime>& mondays, const DateTime& monday) {
    for (int i = 0; i < mondays.size(); ++i)
        if (mondays[i].date() == monday.date()) return i;
    return -1;
}

}  // namespace

// Runs one write for a dialog. `start` is called before this function returns, so callers may
// capture their locals by reference; `result` is needed later and is copied into the callback. On
// success the dialog emits settled and then finished with the result. On failure it emits changed
// and settled but not finished, and the error text stays in error_.
template <typename Dialog>
void writeFromDialog(Dialog* dialog, const std::function<QFuture<void>()>& start, const QVariant& result) {
    // Set and announced before the write starts, because save and remove refuse to run while busy_
    // is true. That keeps a second press from writing twice.
    dialog->busy_ = true;
    dialog->error_.clear();
    emit dialog->changed();
    sql::deliver(start(), dialog, [dialog, result](QFuture<void> done) {
        dialog->busy_ = false;
        try {
            // The future is already done here; the call serves to rethrow a stored exception into
            // the catch below.
            done.waitForFinished();
        } catch (...) {
            dialog->error_ = notSaved(std::current_exception());
            emit dialog->changed();
            emit dialog->settled();
            return;
        }
        emit dialog->settled();
        emit dialog->finished(result);
    });
}

// Shows a message with an undo button, replacing the one on display. Nothing is shown when no
// messenger is found for the context. The messenger is held in a QPointer because the button may
// be pressed long after this call, when the controller could be gone.
void offerBack(QObject* context, const QString& message, std::function<QFuture<void>()> undo) {
    const QPointer<SnackBarController> messenger(writeFeedback::messengerOf(context));
    if (!messenger) return;
    messenger->replaceCurrent({message, u"Rückgängig"_s,
                               [messenger, undo = std::move(undo)] {
                                   // An empty std::function would throw when called, so a message
                                   // without an undo action ends here.
                                   if (!undo) return;
                                   writeFeedback::watch(undo(), messenger.data(), messenger, [] {});
                               },
                               5000});
}

// The variant for a JavaScript callback, wrapped as an undo function for the overload above. The
// leading :: selects that free function; without it the name would resolve to this member.
void YearPlanDialogs::offerBack(QObject* context, const QString& message, const QJSValue& undo) {
    ::offerBack(context, message, [undo]() mutable {
        // The script runs to its end inside this call, so a finished future is returned for the
        // messenger to watch. A value that is not callable is skipped.
        if (undo.isCallable()) undo.call();
        return QtFuture::makeReadyFuture();
    });
}

// ---- Topic

TopicDialogModel::TopicDialogModel(state::ProviderContainer& container, TopicDialogArgs args, QObject* parent)
    : QObject(parent), container_(&container), args_(std::move(args)), bundesland_(bundeslandOf(container)) {
    // Both ends are brought to a Monday, so the range is held in whole weeks. A new topic starts
    // as a single week, with from_ and to_ equal.
    if (args_.existing) {
        text_ = args_.existing->title;
        from_ = mondayOf(args_.existing->from);
        to_ = mondayOf(args_.existing->to);
        link_ = args_.existing->link;
    } else {
        from_ = to_ = mondayOf(args_.week);
    }
}

QString TopicDialogModel::dialogTitle() const { return editing() ? u"Thema bearbeiten"_s : u"Thema eintragen"_s; }

void TopicDialogModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit changed();
}

QList<DateTime> TopicDialogModel::options() const { return yearPlanLook::choosable(args_.weekList, {from_, to_}); }

QStringList TopicDialogModel::fromOptions() const { return labelsOf(options()); }

int TopicDialogModel::fromIndex() const { return indexOf(options(), from_); }

// Offers the weeks from from_ on, so an index here differs from one in options(). With five
// ascending weeks and from_ on the third, index 0 is the third week. toIndex and setToIndex must
// filter in the same way, or a chosen row would set the wrong week.
QStringList TopicDialogModel::toOptions() const {
    QList<DateTime> later;
    for (const DateTime& m : options())
        if (m.date() >= from_.date()) later << m;
    return labelsOf(later);
}

int TopicDialogModel::toIndex() const {
    QList<DateTime> later;
    for (const DateTime& m : options())
        if (m.date() >= from_.date()) later << m;
    return indexOf(later, to_);
}

void TopicDialogModel::setFrom(const DateTime& monday) {
    from_ = mondayOf(monday);
    // Keeps the end from falling before the start. For a topic in weeks 10 to 12, moving the start
    // to 14 gives 14 to 14, while moving it to 11 leaves the end at 12.
    if (to_.date() < from_.date()) to_ = from_;
    emit changed();
}

void TopicDialogModel::setTo(const DateTime& monday) {
    to_ = mondayOf(monday);
    emit changed();
}

void TopicDialogModel::setFromIndex(int index) {
    const auto all = options();
    // An index outside the list, such as -1 for no selection, changes nothing.
    if (index >= 0 && index < all.size()) setFrom(all[index]);
}

// Maps the row back through the filtered list of toOptions. setTo itself does not compare with
// from_, so this filter is what keeps the end at or after the start.
void TopicDialogModel::setToIndex(int index) {
    QList<DateTime> later;
    for (const DateTime& m : options())
        if (m.date() >= from_.date()) later << m;
    if (index >= 0 && index < later.size()) setTo(later[index]);
}

QString TopicDialogModel::linkTitle() const {
    if (picked_) return picked_->title;
    if (link_) return link_->nodeTitle;
    return {};
}

// A fresh pick shows its title alone, since PickedLink is built from id, level and title. A stored
// link also knows its Lernbereich tag and puts that in front.
QString TopicDialogModel::chipText() const {
    if (picked_) return picked_->title;
    if (link_) return AppLocalizations::of().yearPlanLb(link_->lernbereichTag) + u" · "_s + link_->nodeTitle;
    return {};
}

QString TopicDialogModel::hint() const {
    const LevelTerm term = areaTerm(bundesland_, args_.fachTitle);
    return AppLocalizations::of().yearPlanLinkHint(genusName(term.genus), term.singular);
}

// The link that a save would write: a new pick wins over the stored link, and none means the topic
// is saved without one.
std::optional<PickedLink> TopicDialogModel::target() const {
    if (picked_) return picked_;
    if (link_) return PickedLink{link_->nodeId, link_->level, link_->nodeTitle};
    return std::nullopt;
}

// Either a text or a link is enough. Text made of spaces counts as empty, although save passes the
// text on untrimmed.
bool TopicDialogModel::canSave() const { return !busy_ && (!text_.trimmed().isEmpty() || target().has_value()); }

// A new topic is compared with its starting state: no text, no pick, and both ends in the week it
// was opened for. An existing one is compared with the stored topic.
bool TopicDialogModel::edited() const {
    if (!args_.existing) return !text_.isEmpty() || picked_.has_value() || from_.date() != mondayOf(args_.week).date() ||
                                to_.date() != mondayOf(args_.week).date();
    const auto& e = *args_.existing;
    // link_ is either the stored link or cleared, so comparing its presence is enough to notice a
    // removal. Any pick counts as a change, even one of the node that was linked before.
    const bool linkChanged = picked_.has_value() || link_.has_value() != e.link.has_value();
    return text_ != e.title || linkChanged || from_.date() != mondayOf(e.from).date() || to_.date() != mondayOf(e.to).date();
}

// Both have to go: clearing only the pick would leave a stored link in force through target().
void TopicDialogModel::clearLink() {
    picked_.reset();
    link_.reset();
    emit changed();
}

void TopicDialogModel::takeLink(const PickedLink& link) {
    // The picker answers asynchronously, so a choice can arrive after open_ has been cleared; it
    // is then dropped.
    if (!open_) return;
    picked_ = link;
    link_.reset();
    emit changed();
}

// Opens the link picker above this dialog and takes over its choice. Cancelling gives an empty
// optional and leaves the present link as it was.
void TopicDialogModel::pickLink(QQuickItem* view) {
    if (!view || busy_) return;
    const QPointer<TopicDialogModel> self(this);
    sql::deliver(showLinkPicker(view, *container_, args_.fachId, args_.fachTitle), this,
                 [self](QFuture<std::optional<PickedLink>> done) {
                     std::optional<PickedLink> choice;
                     try {
                         // result() rethrows a failure of the picker, which is treated like a
                         // cancelled choice.
                         choice = done.result();
                     } catch (...) {
                         return;
                     }
                     if (self && choice) self->takeLink(*choice);
                 });
}

// Updates the existing topic or adds a new one with the chosen class and subject. The result is an
// empty QVariant, which sets a save apart from a removal, whose result is the id.
void TopicDialogModel::save() {
    if (!canSave()) return;
    const auto repository = container_->read(yearPlanRepositoryProvider);
    std::optional<ExchangeLink> link;
    if (const auto t = target()) link = ExchangeLink{t->id, t->level};
    writeFromDialog(this, [&]() -> QFuture<void> {
        if (args_.existing)
            return repository->updateTopic({.from = from_, .id = args_.existing->id, .link = link, .title = text_, .to = to_});
        // addTopic yields a string that is not needed here; the continuation drops it so that both
        // branches return QFuture<void>. A failure still passes through to writeFromDialog.
        return repository
            ->addTopic({.fachId = args_.fachId, .from = from_, .klasseId = args_.klasseId, .link = link, .title = text_,
                        .to = to_})
            .then([](const QString&) {});
    }, QVariant());
}

void TopicDialogModel::remove() {
    if (!args_.existing || busy_) return;
    // Copied because the id serves twice: for the removal and as the result with which the entry
    // can be restored.
    const QString id = args_.existing->id;
    writeFromDialog(this, [&] { return container_->read(yearPlanRepositoryProvider)->removeTopic(id); }, id);
}

// Opens the topic dialog and finishes once it has closed and any undo has been offered. The
// arguments are taken by value and moved into the model, so the caller need not keep them alive.
QFuture<void> showTopicDialog(QQuickItem* context, state::ProviderContainer& container, TopicDialogArgs args) {
    if (!context || !context->window()) co_return;
    // The calling item may be destroyed while the dialog is open, so it is checked again before
    // the undo message is shown.
    const QPointer<QQuickItem> caller(context);
    // Fetched up front and captured by the undo action, which therefore does not need the
    // container when it runs later.
    const auto repository = container.read(yearPlanRepositoryProvider);
    auto* model = keptWithWindow(new TopicDialogModel(container, std::move(args)), context);
    const QPointer<TopicDialogModel> dialog(model);
    const QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    const QString file = u"YearPlanTopicDialog.qml"_s;
    const QVariant answer = co_await openOverlay(context, file, properties);
    if (dialog) dialog->dismissed();
    releaseAfterClosing(dialog);
    const QString removed = answer.toString();
    // A non-empty string is taken as the id of a removed topic. Closing without an answer gives an
    // empty one and ends here.
    if (removed.isEmpty() || !caller) co_return;
    offerBack(caller, u"Thema entfernt"_s, [repository, removed] { return repository->restoreTopic(removed); });
}

// ---- Link picker

LinkPickerModel::LinkPickerModel(state::ProviderContainer& container, QString fachId, QString fachTitle, QObject* parent)
    : QObject(parent),
      container_(&container),
      fachId_(std::move(fachId)),
      fachTitle_(std::move(fachTitle)),
      bundesland_(bundeslandOf(container)) {
    // Counts a load that begins with the model, so the first level is already on its way when the
    // picker opens.
    ++loads_;
    const auto content = container.read(contentRepositoryProvider);
    sql::deliver(content->children(ContentLevel::lernbereich, {.parentId = fachId_}), this,
                 [this](QFuture<QList<ContentNode>> done) {
                     if (!open_) return;
                     try {
                         // Filled locally first: if result() throws, areas_ stays unset and rows()
                         // stays empty, while error_ carries the text.
                         QList<Node> nodes;
                         for (const ContentNode& n : done.result()) nodes.append({n, ContentLevel::lernbereich});
                         areas_ = nodes;
                     } catch (...) {
                         error_ = writeFeedback::errorText(std::current_exception());
                     }
                     emit changed();
                 });
}

QString LinkPickerModel::emptyText() const {
    return AppLocalizations::of().yearPlanNoLernbereiche(areaTerm(bundesland_, fachTitle_).plural);
}

// Looks through the first level and then the children loaded so far. A node whose parent has not
// been opened yet is not found.
std::optional<LinkPickerModel::Node> LinkPickerModel::find(const QString& id) const {
    if (areas_)
        for (const Node& n : *areas_)
            if (n.node.id == id) return n;
    for (const auto& list : childrenOf_)
        for (const Node& n : list)
            if (n.node.id == id) return n;
    return std::nullopt;
}

// Flattens the tree for a list view: a node is followed directly by its children, one step deeper,
// if it is expanded. An open Lernbereich at depth 0 has its sequences at depth 1 and their units
// at depth 2.
void LinkPickerModel::appendRows(QVariantList& out, const QList<Node>& nodes, int depth) const {
    for (const Node& n : nodes) {
        const bool expandable = n.level != ContentLevel::einheit;
        const bool expanded = expanded_.contains(n.node.id);
        // The row shows a dash for an untitled node, while rawTitle keeps the real, empty title.
        out << QVariantMap{{u"id"_s, n.node.id},
                           {u"title"_s, n.node.title.isEmpty() ? u"–"_s : n.node.title},
                           {u"rawTitle"_s, n.node.title},
                           {u"depth"_s, depth},
                           {u"level"_s, contentLevelName(n.level)},
                           {u"expandable"_s, expandable},
                           {u"expanded"_s, expanded}};
        if (expanded) appendRows(out, childrenOf_.value(n.node.id), depth + 1);
    }
}

QVariantList LinkPickerModel::rows() const {
    QVariantList out;
    if (areas_) appendRows(out, *areas_, 0);
    return out;
}

// Opens or closes a node. Children are loaded on the first opening and then kept, so opening the
// node again needs no read.
void LinkPickerModel::toggle(const QString& id) {
    // remove() returns true if the node was open. Open nodes below it keep their entries, so they
    // reappear open when this one is reopened.
    if (expanded_.remove(id)) {
        emit changed();
        return;
    }
    const auto node = find(id);
    if (!node || node->level == ContentLevel::einheit) return;
    if (childrenOf_.contains(id)) {
        expanded_.insert(id);
        emit changed();
        return;
    }
    // Pressing again while the children load must not start a second read.
    if (loadingIds_.contains(id)) return;
    loadingIds_.insert(id);
    ++loads_;
    // Units were turned away above, so whatever is not a Lernbereich here is a sequence.
    const ContentLevel below = node->level == ContentLevel::lernbereich ? ContentLevel::sequenz : ContentLevel::einheit;
    const auto content = container_->read(contentRepositoryProvider);
    sql::deliver(content->children(below, {.parentId = id}), this, [this, id, below](QFuture<QList<ContentNode>> done) {
        // Cleared before anything can return or fail, so that after a failed load another press
        // tries again.
        loadingIds_.remove(id);
        if (!open_) return;
        QList<Node> nodes;
        try {
            for (const ContentNode& n : done.result()) nodes.append({n, below});
        } catch (...) {
            error_ = writeFeedback::errorText(std::current_exception());
            emit changed();
            return;
        }
        // The node counts as expanded only once its children are there. An empty list is stored
        // too, so a node without children is not read again.
        childrenOf_.insert(id, nodes);
        expanded_.insert(id);
        emit changed();
    });
}

// Opens the picker and returns the chosen node, or none if it was closed without a choice or there
// is no window to show it on.
QFuture<std::optional<PickedLink>> showLinkPicker(QQuickItem* context, state::ProviderContainer& container,
                                                  QString fachId, QString fachTitle) {
    if (!context || !context->window()) co_return std::nullopt;
    auto* model = keptWithWindow(new LinkPickerModel(container, std::move(fachId), std::move(fachTitle)), context);
    const QPointer<LinkPickerModel> picker(model);
    const QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    const QString file = u"YearPlanLinkPicker.qml"_s;
    const QVariant answer = co_await openOverlay(context, file, properties);
    if (picker) picker->dismissed();
    releaseAfterClosing(picker);
    const QVariantMap m = answer.toMap();
    // An unknown level key gives no level, and the answer is then treated as no choice.
    const auto level = yearTopicLevelByKey(m.value(u"level"_s).toString());
    if (m.isEmpty() || !level) co_return std::nullopt;
    co_return PickedLink{m.value(u"id"_s).toString(), *level, m.value(u"title"_s).toString()};
}

// ---- Test or appointment

DateDialogModel::DateDialogModel(state::ProviderContainer& container, DateDialogArgs args, QObject* parent)
    : QObject(parent), container_(&container), args_(std::move(args)) {
    // A new entry starts with an empty title in the week it was opened for. edited() derives the
    // same starting values again, so the two must stay in step.
    text_ = args_.existing ? args_.existing->title : QString();
    week_ = mondayOf(args_.existing ? args_.existing->week : args_.week);
}

QString DateDialogModel::dialogTitle() const {
    const bool probe = args_.kind == YearDateKind::probe;
    if (editing()) return probe ? u"Probe bearbeiten"_s : u"Termin bearbeiten"_s;
    return probe ? u"Probe eintragen"_s : u"Termin eintragen"_s;
}

void DateDialogModel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    emit changed();
}

QList<DateTime> DateDialogModel::options() const { return yearPlanLook::choosable(args_.weekList, {week_}); }

QStringList DateDialogModel::weekOptions() const { return labelsOf(options()); }

int DateDialogModel::weekIndex() const { return indexOf(options(), week_); }

void DateDialogModel::setWeekIndex(int index) {
    const auto all = options();
    // Ignores an index with no week behind it, such as the -1 that weekIndex gives for a week not
    // in the list.
    if (index < 0 || index >= all.size()) return;
    week_ = all[index];
    emit changed();
}

bool DateDialogModel::edited() const {
    const QString title = args_.existing ? args_.existing->title : QString();
    const DateTime start = mondayOf(args_.existing ? args_.existing->week : args_.week);
    return text_ != title || week_.date() != start.date();
}

// An existing entry changes in title and week only; kind, class and subject are passed only when a
// new one is added.
void DateDialogModel::save() {
    if (!canSave()) return;
    const auto repository = container_->read(yearPlanRepositoryProvider);
    writeFromDialog(this, [&]() -> QFuture<void> {
        if (args_.existing) return repository->updateDate(args_.existing->id, text_, week_);
        return repository
            ->addDate({.fachId = args_.fachId, .kind = args_.kind, .klasseId = args_.klasseId, .title = text_,
                       .week = week_})
            .then([](const QString&) {});
    }, QVariant());
}

// Does nothing for a new entry or during a write. The id becomes the result, as for a topic.
void DateDialogModel::remove() {
    if (!args_.existing || busy_) return;
    const QString id = args_.existing->id;
    writeFromDialog(this, [&] { return container_->read(yearPlanRepositoryProvider)->removeDate(id); }, id);
}

// Follows the same course as showTopicDialog, with the undo restoring the removed test or
// appointment by its id.
QFuture<void> showDateDialog(QQuickItem* context, state::ProviderContainer& container, DateDialogArgs args) {
    if (!context || !context->window()) co_return;
    const QPointer<QQuickItem> caller(context);
    const auto repository = container.read(yearPlanRepositoryProvider);
    auto* model = keptWithWindow(new DateDialogModel(container, std::move(args)), context);
    const QPointer<DateDialogModel> dialog(model);
    const QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    const QString file = u"YearPlanDateDialog.qml"_s;
    const QVariant answer = co_await openOverlay(context, file, properties);
    releaseAfterClosing(dialog);
    const QString removed = answer.toString();
    if (removed.isEmpty() || !caller) co_return;
    offerBack(caller, u"Eintrag entfernt"_s, [repository, removed] { return repository->restoreDate(removed); });
}

// ---- Subjects shown in the plan

SubjectChoiceModel::SubjectChoiceModel(state::ProviderContainer& container, KlasseRow klasse, QList<ContentNode> subjects,
                                       QObject* parent)
    : QObject(parent), container_(&container), klasse_(std::move(klasse)), subjects_(std::move(subjects)) {
    // The stored field lists the hidden subjects, so a subject that is not named there is shown.
    // initial_ keeps the set as it was at opening.
    for (const QString& id : readHiddenSubjects(klasse_.jahresplanOhneFaecher)) hidden_.insert(id);
    initial_ = hidden_;
}

QString SubjectChoiceModel::dialogTitle() const {
    return AppLocalizations::of().yearPlanSubjectsTitle(klasse_.title.isEmpty() ? u"–"_s : klasse_.title);
}

QVariantList SubjectChoiceModel::rows() const {
    QVariantList out;
    bool isNumber = false;
    for (const ContentNode& s : subjects_) {
        // toInt sets isNumber anew for each subject. A detail of " 7 " gives grade 7, while "7a"
        // is no number and leaves the grade text empty.
        const int grade = s.detail.trimmed().toInt(&isNumber);
        out << QVariantMap{{u"id"_s, s.id},
                           {u"title"_s, s.title.isEmpty() ? u"–"_s : s.title},
                           {u"grade"_s, isNumber ? AppLocalizations::of().contentStufe(grade) : QString()},
                           {u"hasColor"_s, s.color.has_value()},
                           {u"color"_s, s.color ? QColor::fromRgba(quint32(*s.color)) : QColor()},
                           {u"shown"_s, !hidden_.contains(s.id)}};
    }
    return out;
}

QStringList SubjectChoiceModel::hidden() const { return QStringList(hidden_.begin(), hidden_.end()); }

// The flag is turned round: showing a subject takes it out of the hidden set, and hiding puts it
// in.
void SubjectChoiceModel::setShown(const QString& id, bool shown) {
    if (shown) hidden_.erase(id);
    else hidden_.insert(id);
    emit changed();
}

// Hands over the full list of hidden subjects, not just the changes.
void SubjectChoiceModel::save() {
    if (busy_) return;
    writeFromDialog(this, [&] { return container_->read(yearPlanRepositoryProvider)->setHiddenSubjects(klasse_.id, hidden()); },
                    QVariant());
}

QFuture<void> showSubjectChoice(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse,
                                QList<ContentNode> subjects) {
    if (!context || !context->window()) co_return;
    auto* model = keptWithWindow(new SubjectChoiceModel(container, std::move(klasse), std::move(subjects)), context);
    const QPointer<SubjectChoiceModel> dialog(model);
    const QVariantMap properties{{u"model"_s, QVariant::fromValue(model)}};
    const QString file = u"YearPlanSubjectChoice.qml"_s;
    // The answer is not used: the model has saved by itself, and no undo is offered for this
    // choice.
    co_await openOverlay(context, file, properties);
    releaseAfterClosing(dialog);
}

// ---- Cell sheet

QFuture<std::optional<CellSheetChoice>> showCellSheet(QQuickItem* context, const ContentNode& subject,
                                                      const DateTime& week, const QList<YearTopic>& topics) {
    // subject, week and topics are references, so what is needed from them is copied into the
    // properties before the co_await. They must not be read after it, when the caller's objects
    // may be gone.
    if (!context || !context->window()) co_return std::nullopt;
    const auto& l10n = AppLocalizations::of();
    QVariantList entries;
    for (const YearTopic& t : topics)
        entries << QVariantMap{{u"id"_s, t.id},
                               {u"label"_s, yearPlanLook::shownLabel(t)},
                               {u"weeks"_s, yearPlanLook::topicWeeks(l10n, t)}};
    const QVariantMap properties{
        {u"sheetTitle"_s, l10n.yearPlanCell(subject.title.isEmpty() ? u"–"_s : subject.title, isoWeekNumber(week))},
        {u"entries"_s, entries},
        {u"hasColor"_s, subject.color.has_value()},
        {u"dotColor"_s, subject.color ? QColor::fromRgba(quint32(*subject.color)) : QColor()}};
    const QString file = u"YearPlanCellSheet.qml"_s;
    const QVariant answer = co_await openOverlay(context, file, properties);
    // Closing the sheet without a choice gives an empty map, hence an empty choice and the final
    // nullopt.
    const QVariantMap m = answer.toMap();
    const QString choice = m.value(u"choice"_s).toString();
    // Only this choice carries an id, that of the topic to edit; the two for new entries leave it
    // empty.
    if (choice == u"topic"_s) co_return CellSheetChoice{CellSheetChoice::editTopic, m.value(u"id"_s).toString()};
    if (choice == u"newTopic"_s) co_return CellSheetChoice{CellSheetChoice::newTopic, {}};
    if (choice == u"newTest"_s) co_return CellSheetChoice{CellSheetChoice::newTest, {}};
    co_return std::nullopt;
}
