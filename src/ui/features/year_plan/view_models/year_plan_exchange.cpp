/*
 * Carries out the actions of a class's year plan menu: export to a file or the clipboard, deleting
 * with undo, and printing, while the import entries are handed on to another namespace. The
 * QML-facing model at the end lists the entries and turns a chosen key into one coroutine, passing
 * it a copy of the class shown on the page. Each coroutine takes guarded pointers to what it needs
 * from the screen before its first wait, since the button or the snack bar may be gone when it
 * resumes. Failures are caught inside the coroutine, logged and shown as a snack bar message.
 */
#include "ui/features/year_plan/view_models/year_plan_exchange.h"

#include "data/repositories/settings_repository.h"
#include "data/repositories/year_plan_repository.h"
#include "data/services/report/year_plan_pdf.h"
#include "domain/bundesland.h"
#include "domain/school_year.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/components/dialogs.h"
#include "ui/core/files/file_dialogs.h"
#include "ui/core/files/file_names.h"
#include "ui/core/printing/print_service.h"
#include "ui/core/snack_bar/write_feedback.h"
#include "ui/features/year_plan/view_models/year_plan_dialogs.h"
#include "ui/features/year_plan/view_models/first_value.h"
#include "ui/features/year_plan/view_models/year_plan_import.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QPromise>
#include <QSaveFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcYearPlanExchange, "mirvo.yearplan.exchange")

namespace {

// Messages are mostly sent after a wait, when the controller may already be destroyed; the
// QPointer is then null and the message is dropped.
void say(const QPointer<SnackBarController>& messenger, const QString& text) {
    if (messenger) messenger->show({text, {}, {}, 4000});
}

// The reason is appended directly to `what`, so callers pass a text that ends in a colon and a
// space. The log line is written even when there is no snack bar left to show the message.
void sayFailure(const QPointer<SnackBarController>& messenger, const QString& what, std::exception_ptr error) {
    const QString reason = writeFeedback::errorText(error);
    qCWarning(lcYearPlanExchange) << what << reason;
    say(messenger, what + reason);
}

using yearPlanFlow::FirstValue;

// The menu button still shows: the page has not been left.
bool onScreen(const QPointer<QQuickItem>& at) { return at && at->window() && at->isVisible(); }

}  // namespace

namespace yearPlanExchange {

// The hyphen before the school year is added even when the class has none; fileSafe then receives
// an empty string.
QString exportName(const KlasseRow& klasse) {
    return u"jahresplan-"_s + fileSafe(klasse.title) + u'-' + fileSafe(klasse.schuljahr.value_or(QString())) +
           u".json"_s;
}

// trimmed() removes the space left over when there is no school year: title "3a" alone gives
// "Jahresplan 3a", not "Jahresplan 3a" with a trailing blank.
QString jobName(const KlasseRow& klasse) {
    return (u"Jahresplan "_s + klasse.title + u' ' + klasse.schuljahr.value_or(QString())).trimmed();
}

// The first field of each entry is the key that YearPlanExchangeModel::choose compares against, so
// a key added or renamed here needs the same change there. The order is the order of the list
// handed to QML: seven entries when narrow, six otherwise, because printing is listed only in the
// narrow case.
QList<Entry> entries(bool narrow) {
    QList<Entry> out;
    if (narrow) out.append({u"print"_s, u"Jahresplan drucken"_s, u"\ue8ad"_s, true});
    out.append({u"import"_s, u"Importieren \u2026"_s, u"\uf090"_s, false});
    out.append({u"carryOver"_s, u"Aus einem früheren Jahr übernehmen \u2026"_s, u"\ue889"_s, false});
    out.append({u"exportFile"_s, u"Als Datei exportieren"_s, u"\ue9fc"_s, false});
    out.append({u"exportCopy"_s, u"In die Zwischenablage kopieren"_s, u"\ue14d"_s, true});
    out.append({u"prompt"_s, u"Mit einer KI importieren \u2026"_s, u"\ue65f"_s, true});
    out.append({u"clear"_s, u"Jahresplan löschen \u2026"_s, u"\ue872"_s, false});
    return out;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so an existing
// plan at `path` survives a failed write. Each failure is thrown as a runtime_error whose text is
// meant for the user. Touches no GUI object, which lets exportFile run it on the pool.
void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        const QFileInfo info(path);
        // Only picks the message, as opening has already failed: for /a/b/plan.json it is the
        // folder /a/b that is tested.
        if (!QFileInfo(info.absolutePath()).isWritable())
            throw std::runtime_error("In den Ordner „" + QDir::toNativeSeparators(info.absolutePath()).toStdString() +
                                     "“ darf nicht geschrieben werden.");
        throw std::runtime_error("Die Datei ließ sich nicht anlegen.");
    }
    // write() returns -1 on an error and may return fewer bytes than asked; for 1000 bytes, both
    // -1 and 600 count as failure. The error is read before cancelWriting() so that cancelling
    // cannot influence which message is chosen.
    if (file.write(bytes) != bytes.size()) {
        const bool full = file.error() == QFileDevice::ResourceError;
        file.cancelWriting();
        throw std::runtime_error(full ? "Auf dem Datenträger ist kein Platz mehr." : "Die Datei ließ sich nicht schreiben.");
    }
    // Data may still be buffered until here, so a write error can also show up only in commit(),
    // and its result has to be checked.
    if (!file.commit()) throw std::runtime_error("Die Datei ließ sich nicht schreiben.");
}

// Leaving the page does not stop the export: the coroutine goes on without the button, unlike
// clear(), which checks onScreen after its waits. `container` is used only before the first
// co_await.
QFuture<void> exportFile(QQuickItem* button, state::ProviderContainer& container, KlasseRow klasse) {
    const QPointer<QQuickItem> at(button);
    const QPointer<SnackBarController> messenger(writeFeedback::messengerOf(button));
    const auto repository = container.read(yearPlanRepositoryProvider);
    const auto dialogs = container.read(fileDialogsProvider);
    const QString failed = u"Der Jahresplan konnte nicht gespeichert werden: "_s;
    try {
        QFuture<QString> made = repository->exportPlan(klasse);
        const QString text = co_await made;
        const QString name = exportName(klasse);
        const FileTypeGroup group = FileGroups::yearPlanSave();
        // The button may have been destroyed while the plan was being read; the file dialog is
        // then asked for without a parent window.
        QWindow* window = at ? at->window() : nullptr;
        QFuture<std::optional<QString>> asked = dialogs->saveFile(window, name, group);
        const std::optional<QString> path = co_await asked;
        if (!path) co_return;  // cancelled: nothing is written
        const QString target = *path;
        const QByteArray bytes = text.toUtf8();
        // The lambda owns copies of path and bytes, so the pool thread shares no local with this
        // coroutine. An exception that comes out of the co_await below ends in the catch block and
        // becomes the snack bar text.
        QFuture<void> written = async::onPool([target, bytes] { writeFile(target, bytes); });
        co_await written;
        say(messenger, u"Jahresplan gespeichert"_s);
    } catch (...) {
        sayFailure(messenger, failed, std::current_exception());
    }
}

QFuture<void> exportCopy(QQuickItem* button, state::ProviderContainer& container, KlasseRow klasse) {
    const QPointer<SnackBarController> messenger(writeFeedback::messengerOf(button));
    const auto repository = container.read(yearPlanRepositoryProvider);
    const QString failed = u"Der Jahresplan konnte nicht kopiert werden: "_s;
    try {
        QFuture<QString> made = repository->exportPlan(klasse);
        const QString text = co_await made;
        QGuiApplication::clipboard()->setText(text);
        say(messenger, u"Jahresplan in die Zwischenablage kopiert"_s);
    } catch (...) {
        sayFailure(messenger, failed, std::current_exception());
    }
}

// Runs in a fixed order: count, confirm, delete, offer undo. The count comes first because an
// empty plan needs no question and the confirmation text states the number. Each step has its own
// try block so that the message names the step that failed.
QFuture<void> clear(QQuickItem* button, state::ProviderContainer& container, KlasseRow klasse) {
    const QPointer<QQuickItem> at(button);
    const QPointer<SnackBarController> messenger(writeFeedback::messengerOf(button));
    const auto repository = container.read(yearPlanRepositoryProvider);
    const QString klasseId = klasse.id;
    int count = 0;
    try {
        QFuture<int> counted = repository->countEntries(klasseId);
        count = co_await counted;
    } catch (...) {
        sayFailure(messenger, u"Der Jahresplan ließ sich nicht lesen: "_s, std::current_exception());
        co_return;
    }
    // Both the confirmation and the undo bar need a living, visible item, so this is checked again
    // after every wait that precedes one of them.
    if (!onScreen(at)) co_return;
    if (count == 0) {
        say(messenger, u"Der Jahresplan ist schon leer."_s);
        co_return;
    }
    const auto& l10n = AppLocalizations::of();
    const QString title = l10n.yearPlanClearTitle(klasse.title);
    const QString text = l10n.yearPlanClearConfirm(count);
    const QString verb = u"Löschen"_s;
    QFuture<bool> asked = showConfirmation(at.data(), title, text, verb);
    const bool ok = co_await asked;
    // The page may have been left while the question was open; nothing is deleted then, even if
    // the answer was yes.
    if (!ok || !onScreen(at)) co_return;
    DateTime stamp;
    try {
        QFuture<DateTime> cleared = repository->clearPlan(klasseId);
        stamp = co_await cleared;
    } catch (...) {
        sayFailure(messenger, u"Der Jahresplan konnte nicht gelöscht werden: "_s, std::current_exception());
        co_return;
    }
    // At this point the plan is already deleted. If the page has been left, the deletion stands
    // and no undo is offered.
    if (!onScreen(at)) co_return;
    // The undo captures copies and neither the button nor the container. `stamp` is the value
    // clearPlan returned for this deletion and is handed back to restorePlan with the same class
    // id.
    offerBack(at.data(), u"Jahresplan gelöscht"_s,
              [repository, klasseId, stamp] { return repository->restorePlan(klasseId, stamp); });
}

// Returns without a message when no start year can be derived from the school year, since the rows
// of the report are built from that year.
QFuture<void> printYearPlan(QQuickItem* context, state::ProviderContainer& container, KlasseRow klasse) {
    const std::optional<int> startYear = startYearOf(klasse.schuljahr.value_or(QString()));
    if (!startYear) co_return;
    const QPointer<SnackBarController> messenger(writeFeedback::messengerOf(context));
    try {
        // All three may still be loading when the button is pressed: wait for each.
        const FirstValue<QList<ContentNode>> subjectsValue(container, yearPlanSubjectsProvider(klasse.id));
        const FirstValue<YearPlan> planValue(container, yearPlanProvider(klasse.id));
        const FirstValue<EinstellungenRow> settingsValue(container, settingsProvider);
        QFuture<QList<ContentNode>> subjectsFuture = subjectsValue.future();
        const QList<ContentNode> subjects = co_await subjectsFuture;
        QFuture<YearPlan> planFuture = planValue.future();
        const YearPlan plan = co_await planFuture;
        QFuture<EinstellungenRow> settingsFuture = settingsValue.future();
        const EinstellungenRow settings = co_await settingsFuture;

        auto report = std::make_shared<YearPlanReport>();
        report->classTitle = klasse.title;
        report->schoolYear = klasse.schuljahr.value_or(QString());
        // Hidden ids are matched against the loaded subjects, so an id that no longer belongs to a
        // subject has no effect: subjects a, b, c with b and x hidden give a, c. The order of the
        // subjects is kept, and the plan itself is passed on unfiltered.
        const QStringList hidden = readHiddenSubjects(klasse.jahresplanOhneFaecher);
        for (const ContentNode& s : subjects)
            if (!hidden.contains(s.id)) report->subjects.append({s.color, s.id, s.title});
        report->plan = plan;
        report->rows = schoolYearRows(*startYear, Bundesland::byName(settings.bundesland));

        // The container is read here after the waits above, so it has to outlive them.
        const auto service = container.read(printServiceProvider);
        const QString job = jobName(klasse);
        const PdfPageFormat format = PdfPageFormat::a4().landscape();
        const std::shared_ptr<const YearPlanReport> built = report;
        // The callback shares ownership of the report, so the data lives as long as the print
        // service keeps the callback. The page is laid out for the format passed in as `f`, which
        // need not be the A4 landscape one given as the starting format.
        const PrintService::LayoutCallback layout = [built](const PdfPageFormat& f) { return buildYearPlanPdf(*built, f); };
        QFuture<void> printed = service->printPdf(job, format, layout);
        co_await printed;
    } catch (...) {
        // The reason goes only to the log here; the user sees a fixed sentence without it.
        qCWarning(lcYearPlanExchange) << "Jahresplan nicht gedruckt:" << writeFeedback::errorText(std::current_exception());
        say(messenger, u"Der Jahresplan konnte nicht gedruckt werden."_s);
    }
}

}  // namespace yearPlanExchange

// Without an AppScope the container stays unset, and choose() then does nothing.
void YearPlanExchangeModel::componentComplete() {
    if (auto* c = AppScope::of(this)) container_ = c;
}

void YearPlanExchangeModel::setPage(YearPlanPageModel* page) {
    if (page_ == page) return;
    page_ = page;
    emit changed();
}

void YearPlanExchangeModel::setNarrow(bool narrow) {
    if (narrow_ == narrow) return;
    narrow_ = narrow;
    emit changed();
}

QVariantList YearPlanExchangeModel::entryList() const {
    QVariantList out;
    for (const yearPlanExchange::Entry& e : yearPlanExchange::entries(narrow_)) {
        out.append(QVariantMap{{u"key"_s, e.key},
                               {u"label"_s, e.label},
                               {u"icon"_s, e.icon},
                               {u"dividerAfter"_s, e.dividerAfter}});
    }
    return out;
}

// Does nothing until a container, a page and a chosen class are all present. The class is copied,
// so choosing another one on the page does not affect an action already running. An unknown key
// returns before `run` is set and therefore never leads to settled().
void YearPlanExchangeModel::choose(QQuickItem* button, const QString& key) {
    if (!container_ || !page_ || !page_->chosenClass()) return;
    const KlasseRow klasse = *page_->chosenClass();
    QFuture<void> run;
    if (key == u"exportFile")
        run = yearPlanExchange::exportFile(button, *container_, klasse);
    else if (key == u"exportCopy")
        run = yearPlanExchange::exportCopy(button, *container_, klasse);
    else if (key == u"clear")
        run = yearPlanExchange::clear(button, *container_, klasse);
    else if (key == u"print")
        run = yearPlanExchange::printYearPlan(button, *container_, klasse);
    else if (key == u"import")
        run = yearPlanImport::showYearPlanImport(button, *container_, klasse);
    else if (key == u"carryOver")
        run = yearPlanImport::showCarryOver(button, *container_, klasse);
    else if (key == u"prompt")
        run = yearPlanImport::showAiImportGuide(button, *container_, klasse);
    else
        return;
    sql::deliver(run, this, [this, key](QFuture<void>) { emit settled(key); });
}
