/*
 * Implements the print service on Qt: QtPdf turns PDF pages into images, and printing goes through
 * the system's print dialog. After the dialog, printPdf() asks the layout callback for a PDF in
 * the settled page format and then writes it to a file, submits it to a print queue or paints it
 * as images. The printer and the promise are shared pointers held by the callbacks, so they
 * outlive the call. Failures in the steps after the dialog reach the caller through the returned
 * future.
 */
#include "ui/core/printing/print_service.h"

#include "platform/async/coroutine.h"
#include "platform/sql/deliver.h"
#include "ui/core/files/file_names.h"
#include "ui/core/printing/print_route.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>
#include <QSaveFile>
#include <QTimer>

#include <cmath>
#include <stdexcept>

// All six measures must agree: a width of 595.28 against 595.276 is 0.004 apart and counts as
// equal. If one of them is further off, the printer's whole format is taken, never a mix of both.
PdfPageFormat settledFormat(const PdfPageFormat& asked, const PdfPageFormat& printer) {
    const auto near = [](double a, double b) { return std::abs(a - b) <= 0.01; };
    const bool same = near(asked.width, printer.width) && near(asked.height, printer.height) &&
                      near(asked.marginLeft, printer.marginLeft) && near(asked.marginTop, printer.marginTop) &&
                      near(asked.marginRight, printer.marginRight) && near(asked.marginBottom, printer.marginBottom);
    return same ? asked : printer;
}

namespace {

// Renders one page per event-loop turn, so the preview fills while the window stays responsive.
class QtPageImageStream final : public PageImageStream {
public:
    QtPageImageStream(const QByteArray& pdf, double dpi) : bytes_(pdf), dpi_(dpi) {
        buffer_.setData(bytes_);
        buffer_.open(QIODevice::ReadOnly);
        // Posting the first step lets the caller connect to the signals before one is emitted. The
        // stream is the timer's context object, so nothing runs once it has been deleted.
        QTimer::singleShot(0, this, [this] { start(); });
    }
    // Only sets a flag; the next posted step sees it and returns, so no finished or failed signal
    // follows.
    void cancel() override { cancelled_ = true; }

private:
    void start() {
        if (cancelled_) return;
        document_.load(&buffer_);
        if (document_.status() != QPdfDocument::Status::Ready) {
            emit failed(QStringLiteral("PDF nicht lesbar"));
            return;
        }
        next();
    }
    void next() {
        if (cancelled_) return;
        if (index_ >= document_.pageCount()) {
            emit finished();
            return;
        }
        const QSizeF points = document_.pagePointSize(index_);
        // A point is 1/72 inch: an A4 width of 595.276 pt at 150 dpi gives 1240 pixels.
        const QSize pixels(int(std::lround(points.width() * dpi_ / 72)), int(std::lround(points.height() * dpi_ / 72)));
        const QImage rendered = document_.render(index_, pixels);
        if (rendered.isNull()) {
            emit failed(QStringLiteral("Seite nicht darstellbar"));
            return;
        }
        QImage page(pixels, QImage::Format_RGB32);
        page.fill(Qt::white);  // QtPdf renders transparent pages
        {
            // The inner scope ends the painter before the image is handed on.
            QPainter p(&page);
            p.drawImage(0, 0, rendered);
        }
        ++index_;
        emit this->page(page);
        // Posted and not called directly, so a cancel or a repaint gets its turn before the next
        // page.
        QTimer::singleShot(0, this, [this] { next(); });
    }

    QByteArray bytes_;
    // Declared before document_, so it is destroyed after the document that reads from it.
    QBuffer buffer_;
    QPdfDocument document_;
    double dpi_;
    int index_ = 0;
    bool cancelled_ = false;
};

// The full rectangle includes the margins, which are reported beside it; the paint rectangle would
// already have them taken off. It follows the orientation, so a landscape page comes out wider
// than high.
PdfPageFormat formatOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QMarginsF m = layout.margins(QPageLayout::Point);
    return {full.width(), full.height(), m.left(), m.top(), m.right(), m.bottom()};
}

// QSaveFile writes to a temporary file that replaces the target only on commit, so a failure
// leaves an existing file as it was. The chain stops at the first step that fails, and a short
// write counts as one.
void writePdfFile(const QString& path, const QByteArray& pdf) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2").arg(path, file.errorString()).toStdString());
}

// Only where the PDF can go neither into a file nor to a print server's queue as it is.
void paintDocument(QPrinter& printer, const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready) throw std::runtime_error("PDF nicht lesbar");
    // Lets the page image cover the whole sheet and not just the area inside the margins.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) throw std::runtime_error("Drucker nicht bereit");
    // The cap bounds the memory per page: A4 at 300 dpi is 2480 by 3508 pixels, while 1200 dpi
    // would need sixteen times as many. drawImage() below scales the image up to the printer's
    // viewport.
    const double dpi = std::min(printer.resolution(), 300);
    for (int i = 0; i < document.pageCount(); ++i) {
        // begin() has already opened the first page, so a new one is asked for only between pages.
        if (i > 0 && !printer.newPage()) throw std::runtime_error("Drucker nicht bereit");
        const QSizeF points = document.pagePointSize(i);
        const QSize pixels(int(std::lround(points.width() * dpi / 72)), int(std::lround(points.height() * dpi / 72)));
        QImage page(pixels, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.drawImage(0, 0, document.render(i, pixels));
        }
        painter.drawImage(painter.viewport(), page);
    }
    if (!painter.end()) throw std::runtime_error("Druckauftrag nicht abgeschlossen");
}

class QtPrintService final : public PrintService {
public:
    QFuture<PrintCapabilities> capabilities() override { return QtFuture::makeReadyFuture(PrintCapabilities{true}); }

    std::unique_ptr<PageImageStream> raster(const QByteArray& pdf, double dpi) override {
        return std::make_unique<QtPageImageStream>(pdf, dpi);
    }

    // A cancelled dialog gives a finished future without calling the layout callback. Three catch
    // blocks lead errors into the promise: the outer one up to requesting the PDF, the next for a
    // failed layout and for painting, the innermost for the file or the queue.
    QFuture<void> printPdf(const QString& jobName, const PdfPageFormat& format, LayoutCallback layout) override {
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        QFuture<void> done = promise->future();
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        // QPageSize describes the sheet upright and the orientation is given apart, so the shorter
        // side goes in as the width: 842 by 595 becomes a 595 by 842 sheet in landscape.
        printer->setPageLayout(QPageLayout(
            QPageSize(QSizeF(std::min(format.width, format.height), std::max(format.width, format.height)),
                      QPageSize::Point),
            format.width > format.height ? QPageLayout::Landscape : QPageLayout::Portrait,
            QMarginsF(format.marginLeft, format.marginTop, format.marginRight, format.marginBottom), QPageLayout::Point));
        // Qt's dialog offers "<document name>.pdf" as the file to print into: a job name such as "Jahresplan 4a
        // 2026/2027" would name a folder that does not exist. The dialog sees a name a file can hold; the
        // job keeps its own.
        printer->setDocName(fileSafe(jobName));
        QPrintDialog dialog(printer.get());
        const int answer = dialog.exec();
        printer->setDocName(jobName);
        if (answer != QDialog::Accepted) {
            promise->finish();
            return done;
        }
        try {
            // What the file and queue routes need is taken from the printer as plain values, so
            // the pool task does not touch the QPrinter.
            const PrinterState state = printerStateOf(*printer);
            const PrintRoute route = printRouteOf(state);
            const CupsOptions options = cupsOptionsOf(jobSettingsOf(*printer));
            QFuture<QByteArray> bytes = layout(settledFormat(format, formatOf(*printer)));
            sql::deliver(bytes, QCoreApplication::instance(), [=](QFuture<QByteArray> built) {
                // To be called inside a catch block; elsewhere std::current_exception() is null.
                const auto fail = [promise] {
                    promise->setException(std::current_exception());
                    promise->finish();
                };
                try {
                    // Rethrows here when the layout future failed, which leads to the catch below.
                    const QByteArray pdf = built.result();
                    if (route == PrintRoute::raster) {
                        paintDocument(*printer, pdf);
                        promise->finish();
                        return;
                    }
                    // A file or a print server may keep the caller waiting: off the UI thread.
                    const QString title = printer->docName();
                    sql::deliver(async::onPool([=] {
                                     if (route == PrintRoute::pdfFile) writePdfFile(state.outputFile, pdf);
                                     else submitPdfJob(state.queue, title, pdf, options);
                                 }),
                                 QCoreApplication::instance(), [promise, fail](QFuture<void> handed) {
                                     try {
                                         // Called for its exception: it rethrows what the pool
                                         // task threw.
                                         handed.waitForFinished();
                                         promise->finish();
                                     } catch (...) {
                                         fail();
                                     }
                                 });
                } catch (...) {
                    fail();
                }
            });
        } catch (...) {
            promise->setException(std::current_exception());
            promise->finish();
        }
        return done;
    }
};

}  // namespace

std::shared_ptr<PrintService> systemPrintService() {
    static const std::shared_ptr<PrintService> service = std::make_shared<QtPrintService>();
    return service;
}

const state::Provider<std::shared_ptr<PrintService>> printServiceProvider{
    QStringLiteral("printServiceProvider"), [](state::Ref&) { return systemPrintService(); }};
