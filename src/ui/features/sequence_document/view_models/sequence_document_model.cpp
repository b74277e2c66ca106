/*
 * Loads the document of one sequence, turns it into sheet rows and display texts for QML, and
 * writes and prints its field choices. Changes of id, content, notes or materials end in load(),
 * whose answer returns through sql::deliver to apply() or fail(). The rows always come from
 * document_ and settings_ together, so a settings change rebuilds them without a new load. Loading
 * needs both a container from attach() and componentComplete(), in whichever order they come.
 * Overlapping loads are told apart by generation_ and applied_.
 */
#include "sequence_document_model.h"

#include "data/repositories/change_counter.h"
#include "data/repositories/content_repository.h"
#include "data/repositories/sequence_document_repository.h"
#include "data/repositories/settings_repository.h"
#include "data/services/database/database_provider.h"
#include "data/services/report/sequence_pdf.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/app_scope.h"
#include "ui/core/printing/print_service.h"
#include "ui/core/snack_bar/write_feedback.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

SequenceDocumentModel::SequenceDocumentModel(QObject* parent) : QObject(parent), rows_(new SequenceSheetRows(this)) {}

SequenceDocumentModel::~SequenceDocumentModel() = default;

// QML calls this before it sets the properties, so sequenzId_ is still empty here; load()
// therefore waits for componentComplete().
void SequenceDocumentModel::classBegin() {
    if (auto* c = AppScope::of(this)) attach(*c);
}

void SequenceDocumentModel::componentComplete() {
    complete_ = true;
    load();
}

// The first container wins and later calls do nothing, so the subscriptions are made once. It is
// held as a plain pointer and has to outlive the model.
void SequenceDocumentModel::attach(state::ProviderContainer& container) {
    if (container_) return;
    container_ = &container;
    // Changes to the library and the week plans (placements change the week labels) tick the content
    // changes; materials and notebook entries do not, so their writes are counted here, debounced alike.
    changes_ = container.listen<AsyncValue<int>>(contentChangesProvider, [this](const AsyncValue<int>& v) {
        // A tick without a value starts no load.
        if (v.hasValue()) load();
    });
    notesAndMaterials_ = std::make_unique<TableChangeCounter>(
        *container.read(databaseProvider), QSet<QString>{u"material_items"_s, u"hefteintraege"_s},
        container.read(contentChangesTimerProvider)(), [this](int) { load(); });
    settingsSub_ = container.listen<AsyncValue<EinstellungenRow>>(
        settingsProvider,
        [this](const AsyncValue<EinstellungenRow>& v) {
            // Without a value the last known settings stay, so the switches do not fall back to
            // the defaults.
            if (!v.hasValue()) return;
            settings_ = v.value();
            refreshRows();
            emit fieldsChanged();
        },
        true);
    // When the container arrives after completion, componentComplete() found none and loaded
    // nothing, so the load starts here.
    if (complete_) load();
}

// Setting the same id again neither signals nor loads. After a real change document_ can still
// belong to the previous id until the new load answers.
void SequenceDocumentModel::setSequenzId(const QString& id) {
    if (id == sequenzId_) return;
    sequenzId_ = id;
    emit sequenzIdChanged();
    load();
}

// Starting a load does not cancel the ones under way; each gets the next generation number, by
// which apply() and fail() judge its answer.
void SequenceDocumentModel::load() {
    if (!container_ || !complete_) return;
    const int generation = ++generation_;
    ++loads_;
    QFuture<std::optional<SequenceDocument>> loading;
    try {
        loading = container_->read(sequenceDocumentRepositoryProvider)->load(sequenzId_);
    } catch (...) {
        // Reading the provider or starting the load can throw at once. Wrapped as a failed future,
        // that error takes the same path through fail() as one that comes later.
        loading = async::failed<std::optional<SequenceDocument>>(std::current_exception());
    }
    sql::deliver(loading, this, [this, generation](QFuture<std::optional<SequenceDocument>> done) {
        std::optional<SequenceDocument> doc;
        try {
            doc = done.result();
        } catch (...) {
            fail(generation, std::current_exception());
            return;
        }
        apply(generation, doc);
    });
}

// With loads 1 and 2 under way and 2 answering first, applied_ becomes 2 and the answer of 1 is
// dropped. If 1 answers first, it shows until 2 replaces it. An answer without a document counts
// too: it sets loaded_ and empties the rows.
void SequenceDocumentModel::apply(int generation, const std::optional<SequenceDocument>& doc) {
    // An answer older than the one shown would bring old data back.
    if (generation <= applied_) return;
    applied_ = generation;
    document_ = doc;
    loaded_ = true;
    errorText_.clear();
    // The rows are rebuilt before the signal, so whoever reacts to documentChanged finds them
    // matching the new document.
    refreshRows();
    emit documentChanged();
}

// Every failure is logged, but only that of the newest load reaches the page. Before the first
// answer the reason fills errorText_; after it the content stays and a snack bar message tells of
// the failure.
void SequenceDocumentModel::fail(int generation, std::exception_ptr error) {
    const QString reason = writeFeedback::errorText(error);
    qWarning().noquote() << "Sequenz" << sequenzId_ << "nicht geladen:" << reason;
    // A newer load decides what shows.
    if (generation != generation_ || generation <= applied_) return;
    if (!loaded_) {
        errorText_ = reason;
        emit documentChanged();
    } else {
        showMessage(kLoadFailed + u" "_s + reason);
    }
}

// Hands over the complete list each time; the list model works out what changed. Without a
// document the list is empty, which clears the sheet.
void SequenceDocumentModel::refreshRows() {
    rows_->update(document_ ? sequence_sheet::rowsOf(*document_, fields()) : QList<sequence_sheet::Row>());
}

void SequenceDocumentModel::showMessage(const QString& text) {
    if (auto* messenger = writeFeedback::messengerOf(this)) messenger->replaceCurrent({text, {}, {}, 4000});
}

QString SequenceDocumentModel::header() const { return document_ ? sequence_sheet::headerText(*document_) : QString(); }

QString SequenceDocumentModel::title() const {
    if (!document_) return {};
    return document_->title.isEmpty() ? u"–"_s : document_->title;
}

QString SequenceDocumentModel::countText() const {
    return document_ ? AppLocalizations::of().contentLessonCount(document_->lessonCount()) : QString();
}

QColor SequenceDocumentModel::subjectColor() const {
    if (!document_ || !document_->color) return {};
    // The number is read as 0xAARRGGBB, so 0xFF336699 is an opaque blue; a value with a zero top
    // byte would be fully transparent.
    return QColor::fromRgba(quint32(*document_->color));
}

DocumentFields SequenceDocumentModel::fields() const { return settings_ ? DocumentFields::of(*settings_) : DocumentFields{}; }

QVariantList SequenceDocumentModel::fieldSwitches() const {
    QVariantList out;
    const DocumentFields shownFields = fields();
    for (DocumentField f : documentFieldsInOrder())
        out << QVariantMap{{u"label"_s, documentFieldLabel(f)}, {u"checked"_s, shownFields.isOn(f)}};
    return out;
}

// The index counts in documentFieldsInOrder(), the order fieldSwitches() lists them in; one
// outside it is ignored. settings_ is not touched here: a stored switch shows once the settings
// subscription reports the row.
void SequenceDocumentModel::setField(int index, bool on) {
    const QList<DocumentField> order = documentFieldsInOrder();
    if (!container_ || index < 0 || index >= order.size()) return;
    EinstellungenCompanion c;
    switch (order.at(index)) {
    case DocumentField::content: c.dokuZeigeInhalt = on; break;
    case DocumentField::notebookEntry: c.dokuZeigeHefteintrag = on; break;
    case DocumentField::homework: c.dokuZeigeHausaufgabe = on; break;
    case DocumentField::material: c.dokuZeigeMaterial = on; break;
    case DocumentField::differentiation: c.dokuZeigeDifferenzierung = on; break;
    case DocumentField::terms: c.dokuZeigeFachbegriffe = on; break;
    case DocumentField::warmUp: c.dokuZeigeAue = on; break;
    case DocumentField::psy: c.dokuZeigePsy = on; break;
    case DocumentField::observation: c.dokuZeigeSchuelerbeobachtung = on; break;
    }
    QFuture<void> write;
    try {
        write = container_->read(settingsRepositoryProvider)->updateForDevice(c);
    } catch (...) {
        write = async::failed<void>(std::current_exception());
    }
    // A refused write leaves the row as it was: it is logged and named, and the menu shows the stored value.
    sql::deliver(write, this, [this, messenger = QPointer(writeFeedback::messengerOf(this))](QFuture<void> done) {
        try {
            // Waiting on the finished future rethrows the error it holds, as a void future has no
            // result to ask for.
            done.waitForFinished();
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            qWarning().noquote() << "Anzeige der Sequenz nicht gespeichert:" << writeFeedback::errorText(error);
            writeFeedback::showFailure(messenger.data(), error);
            // settings_ has not changed, so only this signal makes the menu read fieldSwitches
            // again and drop the refused tick.
            emit fieldsChanged();
        }
    });
}

void SequenceDocumentModel::printSequence() {
    if (!container_ || !document_) return;
    // By value: the page may be gone while the dialog runs or the document builds.
    const SequenceDocument doc = *document_;
    const DocumentFields shownFields = fields();
    // Shared by the callbacks of the build and of the dialog, which may both outlive this call;
    // the last one to go frees it.
    struct Job {
        QPointer<SnackBarController> messenger;
        bool reported = false;
    };
    auto job = std::make_shared<Job>(Job{writeFeedback::messengerOf(this)});
    // One message per print, whether the build or the dialog failed.
    const auto report = [job](std::exception_ptr error) {
        const QString reason = writeFeedback::errorText(error);
        qWarning().noquote() << "Sequenz nicht gedruckt:" << reason;
        // Later failures of the same print are still logged above but show no second message.
        if (job->reported) return;
        job->reported = true;
        if (job->messenger)
            job->messenger->replaceCurrent({reason == sequence_pdf::kTooSmall ? reason : kPrintFailed, {}, {}, 4000});
    };
    // Captures copies and the report, never the model, so a page can be built for the requested
    // format after the model is gone.
    const PrintService::LayoutCallback layout = [doc, shownFields, report](const PdfPageFormat& format) {
        QFuture<QByteArray> bytes = buildSequencePdf(doc, shownFields, format);
        // Bound to the application object rather than to the model, so a failure is still reported
        // once the page is closed.
        sql::deliver(bytes, QCoreApplication::instance(), [report](QFuture<QByteArray> built) {
            try {
                built.waitForFinished();
            } catch (...) {
                report(std::current_exception());
            }
        });
        // The print service gets the same future that is watched here, so one failed build can
        // come back through the dialog as well; job->reported catches that.
        return bytes;
    };
    try {
        const std::shared_ptr<PrintService> service = container_->read(printServiceProvider);
        sql::deliver(service->printPdf(doc.title, PdfPageFormat::a4(), layout), QCoreApplication::instance(),
                     [report](QFuture<void> done) {
                         try {
                             done.waitForFinished();
                         } catch (...) {
                             report(std::current_exception());
                         }
                     });
    } catch (...) {
        // Covers what throws before a future exists, such as reading the provider.
        report(std::current_exception());
    }
}
