/*
 * Holds the print choices for a week plan, turns them into a PDF with a page-by-page preview, and
 * sends the result to the print service. A choice goes through change() into build(), which makes
 * the PDF; startRaster() then streams page images from it, and the preview items repaint on
 * previewChanged. A generation counter ties asynchronous results to the choices they were made
 * from, so late ones are dropped. print() copies its inputs into a job that outlives the dialog.
 * The free functions at the end create the dialog, hand it the model and report its end through a
 * future.
 */
#include "ui/features/week_plan/view_models/week_print_dialog_model.h"

#include "data/services/report/week_pdf.h"
#include "platform/sql/deliver.h"
#include "ui/core/snack_bar/snack_bar_controller.h"

#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QPainter>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTimer>

#include <exception>

namespace {

// The order is a contract: fields() pairs these labels with its flags by position, and
// toggleField() takes the same positions as its index.
const QStringList kFieldLabels = {QStringLiteral("Inhalt"), QStringLiteral("Hausaufgabe"), QStringLiteral("Material"),
                                  QStringLiteral("Differenzierung"), QStringLiteral("Schülerbeobachtung")};

// An exception_ptr can't be inspected directly, so it is rethrown here and sorted by type;
// anything not derived from std::exception gets a generic text.
QString whatOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unbekannter Fehler");
    }
}

// Runs after the dialog has closed, when the snack bar controller may be gone too: the QPointer is
// then null and the failure is only logged.
void reportPrintFailure(const QPointer<SnackBarController>& messenger, const QString& what) {
    qWarning().noquote() << "Drucken fehlgeschlagen: " + what;
    if (!messenger) return;
    SnackBarRequest request;
    request.text = QStringLiteral("Der Wochenplan konnte nicht gedruckt werden. ") + what;
    messenger->show(std::move(request));
}

}  // namespace

WeekPrintDialogModel::WeekPrintDialogModel(QString jobName, WeekReport report, std::shared_ptr<PrintService> service,
                                           QObject* parent)
    : QObject(parent), jobName_(std::move(jobName)), report_(std::move(report)), service_(std::move(service)) {
    // The dialog starts from the choices the report already carries, so the first preview shows
    // the report as it was handed in.
    fields_ = {report_.showContent, report_.showHomework, report_.showMaterial, report_.showDifferentiation,
               report_.showObservation};
    theme_ = report_.theme;
}

WeekPrintDialogModel::~WeekPrintDialogModel() {
    closed_ = true;
    if (stream_) stream_->cancel();
}

// Called once the model is wired to its dialog. The capability query is optional: whether it
// throws at once or fails later, canRaster_ keeps its value and the first build starts regardless.
void WeekPrintDialogModel::prepare() {
    try {
        sql::deliver(service_->capabilities(), this, [this](QFuture<PrintCapabilities> answer) {
            if (closed_) return;
            try {
                const bool can = answer.result().canRaster;
                if (can != canRaster_) {
                    canRaster_ = can;
                    emit previewChanged();
                }
            } catch (...) {
                // Without an answer the preview is tried all the same.
            }
        });
    } catch (...) {
    }
    build();
}

int WeekPrintDialogModel::styleIndex() const {
    switch (style_) {
    case WeekPrintStyle::clean: return Clean;
    case WeekPrintStyle::styled: return Styled;
    case WeekPrintStyle::likeScreen: return LikeScreen;
    }
    // Reached only by a value outside the enumerators; chooseStyle() falls back to the same style.
    return Styled;
}

QVariantList WeekPrintDialogModel::fields() const {
    const bool on[] = {fields_.content, fields_.homework, fields_.material, fields_.differentiation, fields_.observation};
    QVariantList out;
    for (int i = 0; i < 5; ++i) out.append(QVariantMap{{QStringLiteral("label"), kFieldLabels.at(i)},
                                                       {QStringLiteral("selected"), on[i]}});
    return out;
}

QVariantList WeekPrintDialogModel::themes() {
    QVariantList out;
    for (const PlannerTheme* t : PlannerTheme::all()) {
        QVariantList tints;
        // Weekdays count from 1 here, so the five tints run from day 1 to day 5.
        for (int d = 1; d <= 5; ++d) tints.append(QColor::fromRgba(t->weekdayTint(d)));
        out.append(QVariantMap{
            {QStringLiteral("key"), t->key},
            {QStringLiteral("name"), t->name},
            {QStringLiteral("dark"), t->isDark},
            {QStringLiteral("page"), QColor::fromRgba(t->page)},
            {QStringLiteral("card"), QColor::fromRgba(t->card)},
            {QStringLiteral("outline"), QColor::fromRgba(t->outline)},
            {QStringLiteral("ink"), QColor::fromRgba(t->ink)},
            {QStringLiteral("accentFont"), t->accentFont},
            {QStringLiteral("tints"), tints},
        });
    }
    return out;
}

// The clean style is tested first because it prints without the theme: a dark theme chosen earlier
// must not raise the colour warning then.
QString WeekPrintDialogModel::hint() const {
    if (style_ == WeekPrintStyle::clean) return QStringLiteral("Schlicht druckt ohne Gestaltung.");
    if (theme_->isDark) return QStringLiteral("Dunkle Gestaltung: gut als PDF, aber sehr viel Farbe beim Drucken.");
    return {};
}

bool WeekPrintDialogModel::hintIsInfo() const { return style_ != WeekPrintStyle::clean && theme_->isDark; }

QString WeekPrintDialogModel::message() const {
    // A failure takes precedence over the missing preview: a PDF that could not be built matters
    // on devices without a preview as well.
    if (failed_) return QStringLiteral("Die Vorschau konnte nicht erstellt werden.");
    if (!canRaster_) return QStringLiteral("Auf diesem Gerät gibt es keine Vorschau. Die Einstellungen gelten trotzdem.");
    return {};
}

// Width over height, so A4 gives about 0.71 upright and about 1.41 in landscape.
double WeekPrintDialogModel::pageAspect() const {
    const PdfPageFormat f = format();
    return f.width / f.height;
}

PdfPageFormat WeekPrintDialogModel::format() const {
    const PdfPageFormat a4 = PdfPageFormat::a4();
    return landscape_ ? a4.landscape() : a4;
}

// Applies the current choices to the untouched report_ and returns a copy, so repeated changes
// don't pile up and a field switched off can come back.
WeekReport WeekPrintDialogModel::printed() const {
    WeekPrintOptions options;
    options.style = style_;
    options.showContent = fields_.content;
    options.showHomework = fields_.homework;
    options.showMaterial = fields_.material;
    options.showDifferentiation = fields_.differentiation;
    options.showObservation = fields_.observation;
    return report_.withPrintOptions(*theme_, options);
}

// The way every choice is changed: the value is set first, then announced, then built from.
// Callers filter out choices that change nothing, since build() throws away the pages already
// shown.
void WeekPrintDialogModel::change(const std::function<void()>& update) {
    if (closed_) return;
    update();
    emit choicesChanged();
    build();
}

void WeekPrintDialogModel::chooseStyle(int style) {
    // Any number other than Clean or LikeScreen counts as styled.
    const WeekPrintStyle next = style == Clean ? WeekPrintStyle::clean
                                : style == LikeScreen ? WeekPrintStyle::likeScreen
                                                      : WeekPrintStyle::styled;
    if (next == style_) return;
    change([&] { style_ = next; });
}

void WeekPrintDialogModel::chooseLandscape(bool landscape) {
    if (landscape == landscape_) return;
    change([&] { landscape_ = landscape; });
}

void WeekPrintDialogModel::chooseTheme(const QString& key) {
    // The tiles ignore input under the clean style.
    if (style_ == WeekPrintStyle::clean) return;
    const PlannerTheme& next = PlannerTheme::byKey(key);
    // byKey() may answer an unknown key with another theme, so the key is compared again and a
    // mismatch is ignored. theme_ keeps only the address, which relies on the themes outliving
    // this model.
    if (next.key != key || &next == theme_) return;
    change([&] { theme_ = &next; });
}

void WeekPrintDialogModel::toggleField(int index) {
    // Only the toggled field is set in the change set: index 2 with material on gives material =
    // false and leaves the other four unset. An index outside 0 to 4 returns before anything is
    // rebuilt.
    WeekCardFields::Changes c;
    switch (index) {
    case 0: c.content = !fields_.content; break;
    case 1: c.homework = !fields_.homework; break;
    case 2: c.material = !fields_.material; break;
    case 3: c.differentiation = !fields_.differentiation; break;
    case 4: c.observation = !fields_.observation; break;
    default: return;
    }
    change([&] { fields_ = fields_.copyWith(c); });
}

// Starts a new generation and clears the preview at once. bytes_ is kept on purpose: print() stays
// possible while the new PDF is being made and sees from bytesGeneration_ that the old one is
// outdated.
void WeekPrintDialogModel::build() {
    const int g = ++generation_;
    if (stream_) stream_->cancel();
    pages_.clear();
    failed_ = false;
    emit previewChanged();
    const PdfPageFormat f = format();
    sql::deliver(buildWeekPdf(printed(), f), this, [this, g, f](QFuture<QByteArray> done) {
        // With two quick changes, say generations 5 and 6, the PDF of 5 may still arrive; 5 != 6
        // drops it, so it can't overwrite the newer one.
        if (g != generation_ || closed_) return;
        try {
            bytes_ = done.result();
        } catch (const std::exception& e) {
            qWarning().noquote() << "Wochenplan-PDF nicht erstellt: " + QString::fromUtf8(e.what());
            failed_ = true;
            emit previewChanged();
            return;
        }
        // Records which choices and page format bytes_ belongs to; print() needs both to decide
        // whether it can be reused.
        bytesGeneration_ = g;
        bytesFormat_ = f;
        emit previewChanged();
        if (canRaster_) startRaster(g);
    });
}

// Expects bytes_ to be set, which build() has just done for generation g.
void WeekPrintDialogModel::startRaster(int g) {
    try {
        stream_ = service_->raster(*bytes_, 120);
    } catch (const std::exception&) {
        failed_ = true;
        emit previewChanged();
        return;
    }
    PageImageStream* stream = stream_.get();
    // The raw pointer names the stream that sent the page. By then stream_ may hold a newer one,
    // so a late page must cancel its own stream and not the current preview's.
    connect(stream, &PageImageStream::page, this, [this, g, stream](const QImage& image) {
        if (g != generation_ || closed_) {
            stream->cancel();
            return;
        }
        // Pages are appended as they arrive, so a preview item's index follows the order of
        // delivery.
        pages_.append(image);
        emit previewChanged();
    });
    connect(stream, &PageImageStream::failed, this, [this, g](const QString& what) {
        if (g != generation_ || closed_) return;
        qWarning().noquote() << "Vorschau nicht erstellt: " + what;
        failed_ = true;
        emit previewChanged();
    });
}

// closed_ is set before the signal goes out, so a second call, even one caused by closeRequested
// itself, returns at once.
void WeekPrintDialogModel::close() {
    if (closed_) return;
    closed_ = true;
    if (stream_) stream_->cancel();
    emit closeRequested();
}

void WeekPrintDialogModel::print() {
    // Nothing can be printed until the first PDF has been finished.
    if (!bytes_ || closed_) return;
    // Everything the print needs, by value: the dialog and this model are gone when it runs.
    struct Job {
        QString jobName;
        QByteArray bytes;
        bool bytesCurrent;
        PdfPageFormat bytesFormat;
        WeekReport printed;
        PdfPageFormat format;
        std::shared_ptr<PrintService> service;
        QPointer<SnackBarController> messenger;
    };
    // Filled before close(), while the model's state is still there. If a field was toggled just
    // before printing, bytesGeneration_ might be 3 and generation_ 4: bytesCurrent is then false
    // and the job builds its PDF anew from printed().
    auto job = std::make_shared<Job>(Job{jobName_, *bytes_, bytesGeneration_ == generation_, bytesFormat_, printed(),
                                         format(), service_, messenger_});
    close();
    // The application is the context object because a timer bound to this model would be dropped
    // with it. The zero delay lets the closing go ahead first.
    QTimer::singleShot(0, QCoreApplication::instance(), [job] {
        const PrintService::LayoutCallback layout = [job](const PdfPageFormat& asked) -> QFuture<QByteArray> {
            // The finished PDF is reused only if it matches both the last choices and the page
            // format the printer asks for; another paper size gets a layout of its own.
            if (job->bytesCurrent && asked == job->bytesFormat) return QtFuture::makeReadyFuture(job->bytes);
            return buildWeekPdf(job->printed, asked);
        };
        try {
            sql::deliver(job->service->printPdf(job->jobName, job->format, layout), QCoreApplication::instance(),
                         [job](QFuture<void> done) {
                             // Two failure paths end in the same message: an exception stored in
                             // the future is rethrown by waitForFinished() here, one thrown while
                             // the print is being started lands in the outer catch.
                             try {
                                 done.waitForFinished();
                             } catch (...) {
                                 reportPrintFailure(job->messenger, whatOf(std::current_exception()));
                             }
                         });
        } catch (...) {
            reportPrintFailure(job->messenger, whatOf(std::current_exception()));
        }
    });
}

WeekPrintPreviewPage::WeekPrintPreviewPage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void WeekPrintPreviewPage::setModel(WeekPrintDialogModel* model) {
    if (model_ == model) return;
    // Without this, the former model would go on triggering repaints of this item.
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) connect(model_, &WeekPrintDialogModel::previewChanged, this, [this] { update(); });
    emit modelChanged();
    update();
}

void WeekPrintPreviewPage::setIndex(int index) {
    if (index_ == index) return;
    index_ = index;
    emit indexChanged();
    update();
}

void WeekPrintPreviewPage::paint(QPainter* painter) {
    if (!model_) return;
    const QImage image = model_->page(index_);
    // No image for this index, for instance while the page is still being rendered: the item stays
    // blank until previewChanged repaints it.
    if (image.isNull()) return;
    // Fits the page into the item and centres it: a 100 × 200 image in a 300 × 300 item becomes
    // 150 × 300 with 75 left free on either side.
    const QSizeF fitted = QSizeF(image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(),
                        fitted.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, image);
    painter->setPen(QPen(QColor(0, 0, 0, 40), 1));
    painter->drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
}

// Takes ownership of the model: it is deleted on each failing path and belongs to the dialog
// otherwise. A caller must not touch it after a null result.
QObject* openWeekPrintDialog(QQuickItem* anchor, WeekPrintDialogModel* model) {
    QQmlEngine* engine = anchor ? qmlEngine(anchor) : nullptr;
    QQuickWindow* window = anchor ? anchor->window() : nullptr;
    if (!engine || !window) {
        delete model;
        return nullptr;
    }
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/Mirvo/WeekPrintDialog.qml")));
    QObject* dialog = component.createWithInitialProperties(
        {{QStringLiteral("model"), QVariant::fromValue(model)},
         {QStringLiteral("parent"), QVariant::fromValue(window->contentItem())}},
        qmlContext(anchor));
    if (!dialog) {
        qWarning().noquote() << "Druckdialog nicht geladen: " + component.errorString();
        delete model;
        return nullptr;
    }
    // Must come before the dialog can close, as the model is freed only as the dialog's child.
    model->setParent(dialog);
    // The popup closes itself on Escape as well; either way it goes, and the model with it.
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    model->prepare();
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

// The returned future finishes when the dialog is destroyed, not when printing is done, and at
// once if the dialog could not be opened.
QFuture<void> showWeekPrintDialog(QQuickItem* anchor, const QString& jobName, const WeekReport& report,
                                  SnackBarController* messenger, std::shared_ptr<PrintService> service) {
    // QPromise can only be moved, so it is shared to let the connected lambda keep it alive until
    // the dialog goes.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> closed = promise->future();
    auto* model = new WeekPrintDialogModel(jobName, report, std::move(service));
    model->setMessenger(messenger);
    QObject* dialog = openWeekPrintDialog(anchor, model);
    if (!dialog) {
        promise->finish();
        return closed;
    }
    QObject::connect(dialog, &QObject::destroyed, [promise] { promise->finish(); });
    return closed;
}
