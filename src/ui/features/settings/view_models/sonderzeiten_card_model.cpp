/*
 * Feeds the special periods card with its rows and runs its add, edit and remove actions. A
 * subscription to specialPeriodsProvider fills list_, from which the QML rows are built and ids
 * are looked up. The actions leave list_ alone: they write to the repository, and the rows change
 * when the subscription delivers again. Adding and editing run as free coroutines holding their
 * own copies, because the list or the card can change while a dialog is open. attach has to come
 * first, as the actions return at once without a container.
 */
#include "ui/features/settings/view_models/sonderzeiten_card_model.h"

#include "data/repositories/sonderstunden_repository.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"
#include "ui/core/app_scope.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/shared/sonderzeiten/sonderzeit_dialog.h"

#include <QPointer>
#include <QQuickItem>

using namespace Qt::StringLiterals;

namespace {

// colourForNew, then the dialog, then the insert; nothing when the card went meanwhile or the dialog
// was dismissed.
QFuture<void> addPeriod(QPointer<SpecialPeriodsCardModel> card, QPointer<QQuickItem> context,
                        std::shared_ptr<SpecialPeriodRepository> repository, QStringList titles) {
    const qint64 colour = co_await repository->colourForNew();
    // Both can be destroyed while the colour is being read, so they are tested before the dialog
    // opens. Afterwards the card is not needed: a confirmed choice is still stored, since the
    // coroutine holds the repository itself.
    if (!card || !context) co_return;
    const std::optional<qint64> offered = colour;
    const std::optional<QString> newPeriod;
    const QFuture<std::optional<SpecialPeriodChoice>> asked = showSpecialPeriodDialog(context.data(), offered, titles, newPeriod);
    const std::optional<SpecialPeriodChoice> choice = co_await asked;
    if (!choice) co_return;
    const QFuture<SonderstundeRow> added = repository->add(choice->color, choice->title);
    co_await added;
}

// The row is taken by value because list_ can be replaced while the dialog is open. The id stays
// as it was, colour and title come from the choice, and a dismissed dialog writes nothing.
QFuture<void> editPeriod(QPointer<QQuickItem> context, std::shared_ptr<SpecialPeriodRepository> repository,
                         SonderstundeRow row, QStringList titles) {
    const std::optional<QString> title = row.title;
    const QFuture<std::optional<SpecialPeriodChoice>> asked = showSpecialPeriodDialog(context.data(), row.color, titles, title);
    const std::optional<SpecialPeriodChoice> choice = co_await asked;
    if (!choice) co_return;
    const QFuture<void> updated = repository->update({choice->color, row.id, choice->title});
    co_await updated;
}

}  // namespace

SpecialPeriodsCardModel::SpecialPeriodsCardModel(QObject* parent) : QObject(parent) {}

void SpecialPeriodsCardModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void SpecialPeriodsCardModel::attach(state::ProviderContainer& container) {
    // The first container stays; a second call must not replace the subscription.
    if (container_) return;
    container_ = &container;
    sub_ = container.listen<AsyncValue<QList<SonderstundeRow>>>(
        specialPeriodsProvider,
        [this](const AsyncValue<QList<SonderstundeRow>>& v) {
            // With rows A and B on show, a loading state is dropped, so they stay until the next
            // value or error replaces them. Before the first value, loading is stored like the
            // other states.
            if (v.isLoading() && list_.hasValue()) return;
            list_ = v;
            emit periodsChanged();
        },
        true);
}

QVariantList SpecialPeriodsCardModel::periods() const {
    QVariantList out;
    if (!list_.hasValue()) return out;
    // The colour goes out as a double, JavaScript's number type, which holds a 32-bit ARGB value
    // exactly. A missing colour becomes null, so QML can tell it from 0.
    for (const SonderstundeRow& r : list_.value())
        out << QVariantMap{{u"id"_s, r.id},
                           {u"title"_s, r.title.isEmpty() ? u"–"_s : r.title},
                           {u"color"_s, r.color ? QVariant(double(*r.color)) : QVariant::fromValue(nullptr)}};
    return out;
}

// The pointer leads into list_ and is good only until the next delivery replaces the list; callers
// copy what they need before anything asynchronous.
const SonderstundeRow* SpecialPeriodsCardModel::find(const QString& id) const {
    if (!list_.hasValue()) return nullptr;
    for (const SonderstundeRow& r : list_.value())
        if (r.id == id) return &r;
    return nullptr;
}

void SpecialPeriodsCardModel::add(QQuickItem* context) {
    if (!container_) return;
    QStringList titles;
    if (list_.hasValue())
        for (const SonderstundeRow& r : list_.value()) titles << r.title;
    const auto done = addPeriod(this, context, container_->read(specialPeriodRepositoryProvider), titles);
    writeFeedback::watch(done, this, writeFeedback::messengerOf(this), [] {});
}

void SpecialPeriodsCardModel::edit(QQuickItem* context, const QString& id) {
    const SonderstundeRow* row = find(id);
    if (!container_ || !row) return;
    QStringList others;
    // Left out by id, not by title: if two periods are both called "Chor", editing one still hands
    // the other's "Chor" to the dialog.
    for (const SonderstundeRow& r : list_.value())
        if (r.id != id) others << r.title;
    const auto done = editPeriod(context, container_->read(specialPeriodRepositoryProvider), *row, others);
    writeFeedback::watch(done, this, writeFeedback::messengerOf(this), [] {});
}

void SpecialPeriodsCardModel::remove(const QString& id) {
    const SonderstundeRow* row = find(id);
    if (!container_ || !row) return;
    const auto repository = container_->read(specialPeriodRepositoryProvider);
    // Copied now, because row may point into a replaced list by the time the removal has finished.
    const QString title = row->title;
    const QPointer<SnackBarController> messenger = writeFeedback::messengerOf(this);
    writeFeedback::watch(repository->remove(id), this, messenger, [repository, id, title, messenger] {
        if (!messenger) return;
        // The undo outlives the card: the bar stays when the page is left.
        messenger->replaceCurrent({AppLocalizations::of().specialPeriodRemoved(title), u"Rückgängig"_s,
                                   [repository, id, messenger] {
                                       if (auto* m = messenger.data())
                                           writeFeedback::watch(repository->restore(id), m, messenger, [] {});
                                   },
                                   5000});
    });
}
