#pragma once

// The system's printing as the print dialogs use it: whether PDF pages can be turned into images, the
// page images of a document (a cancellable stream), and the system print dialog with a layout callback
// that answers the document for the page format chosen there.

#include "data/services/report/pdf_page_format.h"
#include "platform/state/provider.h"

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

struct PrintCapabilities {
    bool canRaster = true;
};

// Page images in page order; `finished` or `failed` ends it. Deleting it cancels it.
class PageImageStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void cancel() = 0;

signals:
    void page(const QImage& image);
    void finished();
    void failed(const QString& message);
};

class PrintService {
public:
    using LayoutCallback = std::function<QFuture<QByteArray>(const PdfPageFormat& format)>;

    virtual ~PrintService() = default;
    virtual QFuture<PrintCapabilities> capabilities() = 0;
    // Starts at once; pages arrive through the event loop.
    virtual std::unique_ptr<PageImageStream> raster(const QByteArray& pdf, double dpi) = 0;
    // Opens the system print dialog. Finishes when the job is handed over or the dialog was cancelled;
    // fails when building or printing failed.
    virtual QFuture<void> printPdf(const QString& jobName, const PdfPageFormat& format, LayoutCallback layout) = 0;
};

// The system printing through Qt (QtPdf for images, QPrintDialog for printing).
std::shared_ptr<PrintService> systemPrintService();

// The printing the pages use: the system's, or what a test gives in its place.
extern const state::Provider<std::shared_ptr<PrintService>> printServiceProvider;

// The format the printer settled on, in points; `asked` when both agree to 0.01 pt everywhere (printers
// report millimetres, so A4 comes back as 595.276 pt).
PdfPageFormat settledFormat(const PdfPageFormat& asked, const PdfPageFormat& printer);
