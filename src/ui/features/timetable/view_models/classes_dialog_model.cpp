/*
 * Runs the classes dialog: it loads one school year's classes and adds, edits, deletes and
 * restores them. Each action first clears the last error, then writes through a repository, and
 * once a write has ended, well or badly, load() reads the list again, so the rows show what is
 * stored. Results are delivered with the model as receiver. The last deletion is kept in removal_
 * for the undo.
 */
#include "classes_dialog_model.h"

#include "data/repositories/content_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "domain/klassenstufe.h"
#include "domain/school_year.h"
#include "l10n/app_localizations.h"
#include "platform/sql/deliver.h"
#include "platform/time/clock.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/components/overlay_launcher.h"
#include "ui/features/timetable/view_models/timetable_errors.h"

using namespace Qt::StringLiterals;

namespace classesDialog {

QString stufenLine(const QList<int>& stufen) {
    const auto& t = AppLocalizations::of();
    if (stufen.isEmpty()) return u"ohne Klasse"_s;
    if (stufen.size() == 1) return t.partEmpty(stufen.first());
    QStringList parts;
    for (int s : stufen) parts << QString::number(s);
    return t.classesStufenList(parts.join(u", "_s));
}

// Name and field text go through the same stufenOf, so a change to that parser alters both what is
// suggested and what is stored.
QString followedStufen(const QString& name) {
    QStringList parts;
    for (int s : stufenOf(name)) parts << QString::number(s);
    return parts.join(u", "_s);
}

QList<int> stufenOfField(const QString& text) { return stufenOf(text); }

QString deleteQuestion(const QString& title, int entries) {
    const auto& t = AppLocalizations::of();
    // With 12 entries the question names the title and the 12; with none it is the plain delete
    // question.
    return entries > 0 ? t.classesDeleteWithPlan(title, entries) : t.contentDeleteConfirm(title);
}

QString shownTitle(const QString& title) { return title.isEmpty() ? u"–"_s : title; }

}  // namespace classesDialog

ClassesDialogModel::ClassesDialogModel(QObject* parent) : QObject(parent) {}

void ClassesDialogModel::classBegin() {}

// Attaching waits until here because QML sets properties after classBegin. Attached earlier, the
// model would load the clock's year first and then load again for the year the dialog passes in.
void ClassesDialogModel::componentComplete() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void ClassesDialogModel::attach(state::ProviderContainer& container) {
    container_ = &container;
    // A year set beforehand wins; the clock only fills an empty one.
    if (schoolYear_.isEmpty()) schoolYear_ = schoolYearOf(container.read(clockProvider)());
    load();
}

void ClassesDialogModel::setSchoolYear(const QString& year) {
    if (year == schoolYear_) return;
    schoolYear_ = year;
    emit changed();
    // Before attach the year is just stored, and attach does the loading.
    if (container_) load();
}

QVariantList ClassesDialogModel::rows() const {
    QVariantList out;
    if (!classes_) return out;
    for (const auto& k : *classes_) {
        // The stored levels are parsed once and shown twice: as the line under the title and as
        // the field's starting text. The title also goes out twice, since the dash for an empty
        // one is for display and must not end up in an edit field.
        const QList<int> stufen = readStufen(k.stufen);
        QStringList field;
        for (int s : stufen) field << QString::number(s);
        out << QVariantMap{{u"id"_s, k.id},
                           {u"title"_s, classesDialog::shownTitle(k.title)},
                           {u"rawTitle"_s, k.title},
                           {u"detail"_s, classesDialog::stufenLine(stufen)},
                           {u"stufen"_s, field.join(u", "_s)}};
    }
    return out;
}

QString ClassesDialogModel::undoText() const {
    return removal_ ? AppLocalizations::of().classesDeleted(removal_->klasse.title) : QString();
}

// The pointer leads into classes_, which each load replaces, so it must not be kept across an
// asynchronous step.
const KlasseRow* ClassesDialogModel::classById(const QString& id) const {
    if (!classes_) return nullptr;
    for (const auto& k : *classes_)
        if (k.id == id) return &k;
    return nullptr;
}

void ClassesDialogModel::load() {
    // Numbers the loads so that only the newest one counts. If the year changes while load 1 runs,
    // load 2 raises loads_ to 2; the result of load 1 then finds 1 against 2 and is dropped,
    // whichever arrives first.
    const int generation = ++loads_;
    sql::deliver(container_->read(contentRepositoryProvider)->klassen(schoolYear_), this,
                 [this, generation](QFuture<QList<KlasseRow>> done) {
                     if (generation != loads_) return;  // a newer load is under way
                     try {
                         classes_ = done.result();
                     } catch (...) {
                         // An empty list, not an unset one, since loading() would otherwise stay
                         // true after a failure. A successful load leaves error_ alone, because
                         // failed() sets its message just before reloading and it has to survive
                         // that.
                         classes_ = QList<KlasseRow>();
                         error_ = timetableErrors::reasonOf(std::current_exception());
                     }
                     emit changed();
                     emit settled();
                 });
}

// The message is announced before the reload, which brings the rows back to what is stored. Should
// the reload fail too, its own reason replaces this one.
void ClassesDialogModel::failed(std::exception_ptr error) {
    error_ = timetableErrors::notSaved(error);
    emit changed();
    load();
}

// Common ending for writes with nothing to hand back: an exception goes to failed(), success
// reloads the list.
void ClassesDialogModel::guard(QFuture<void> write) {
    sql::deliver(std::move(write), this, [this](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (...) {
            return failed(std::current_exception());
        }
        load();
    });
}

void ClassesDialogModel::add(const QString& title, const QString& stufenText) {
    if (!container_ || title.trimmed().isEmpty()) return;
    error_.clear();
    ContentRepository::NewNode node;
    node.schuljahr = schoolYear_;
    node.stufen = classesDialog::stufenOfField(stufenText);
    auto added = container_->read(contentRepositoryProvider)->add(ContentLevel::klasse, title.trimmed(), node);
    // Drops the new id, as guard takes a future without a value; an exception from add passes
    // through the continuation to guard.
    guard(added.then([](const QString&) {}));
}

void ClassesDialogModel::edit(const QString& id, const QString& title, const QString& stufenText) {
    if (!container_ || title.trimmed().isEmpty()) return;
    error_.clear();
    auto content = container_->read(contentRepositoryProvider);
    const QList<int> stufen = classesDialog::stufenOfField(stufenText);
    // Two writes in sequence: the levels are stored only after the rename has succeeded. If the
    // rename fails they are not attempted; if the levels fail, the new title stays and the reload
    // shows it.
    sql::deliver(content->rename(id, ContentLevel::klasse, title.trimmed()), this,
                 [this, content, id, stufen](QFuture<void> renamed) {
                     try {
                         renamed.waitForFinished();
                     } catch (...) {
                         return failed(std::current_exception());
                     }
                     guard(content->setStufen(id, stufen));
                 });
}

void ClassesDialogModel::remove(const QString& id, QQuickItem* view) {
    const KlasseRow* found = classById(id);
    if (!container_ || !found) return;
    error_.clear();
    // Copied, because counting and asking take time in which a load can replace the list that
    // found points into.
    const KlasseRow klasse = *found;
    auto plans = container_->read(yearPlanRepositoryProvider);
    const QPointer<QQuickItem> where(view);
    sql::deliver(plans->countEntries(id), this, [this, plans, klasse, where](QFuture<int> counted) {
        int entries = 0;
        try {
            entries = counted.result();
        } catch (...) {
            return failed(std::current_exception());
        }
        // The dialog may have been closed during the count; without an item to ask over, nothing
        // is deleted.
        if (!where) return;
        sql::deliver(showConfirmation(where, QString(), classesDialog::deleteQuestion(klasse.title, entries), u"Löschen"_s),
                     this, [this, plans, klasse](QFuture<bool> answer) {
                         if (!answer.result()) return;
                         sql::deliver(plans->removeClass(klasse.id), this, [this, klasse](QFuture<DateTime> removed) {
                             try {
                                 // The time stamp returned by the removal is kept with the class,
                                 // since restoreClass needs both. A later deletion overwrites it,
                                 // so only the latest can be undone.
                                 removal_ = Removal{klasse, removed.result()};
                             } catch (...) {
                                 return failed(std::current_exception());
                             }
                             emit changed();
                             load();
                         });
                     });
    });
}

void ClassesDialogModel::restore() {
    if (!container_ || !removal_) return;
    error_.clear();
    const Removal undo = *removal_;
    // Cleared before the write starts, so the undo offer disappears at once and a second call
    // finds nothing to restore. The copy above carries the id and stamp on.
    removal_.reset();
    emit changed();
    guard(container_->read(yearPlanRepositoryProvider)->restoreClass(undo.klasse.id, undo.stamp));
}

QFuture<void> showClassesDialog(QQuickItem* context, state::ProviderContainer& container,
                                const std::optional<QString>& schoolYear) {
    // A missing and an empty year are treated alike. The result is handed to the QML as a starting
    // property, so the dialog is given a definite year.
    const QString year = schoolYear && !schoolYear->isEmpty() ? *schoolYear : schoolYearOf(container.read(clockProvider)());
    return openOverlay(context, u"ClassesDialog.qml"_s, {{u"schoolYear"_s, year}}).then([](const QVariant&) {});
}
