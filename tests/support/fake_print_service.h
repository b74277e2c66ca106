#pragma once

// A print service that the tests drive by hand: capabilities on demand, page streams that deliver when
// told, and a print dialog that answers at once with a chosen format.

#include "platform/async/coroutine.h"
#include "ui/core/printing/print_service.h"

#include <QImage>
#include <QPointer>

#include <memory>
#include <stdexcept>

class FakePageStream final : public PageImageStream {
public:
    bool cancelled = false;
    void cancel() override { cancelled = true; }
    void deliverPage() { emit page(QImage(40, 28, QImage::Format_RGB32)); }
    void fail() { emit failed(QStringLiteral("kaputt")); }
};

class FakePrintService final : public PrintService {
public:
    bool canRaster = true;
    bool capabilitiesThrow = false;
    int rasterCalls = 0;
    QPointer<FakePageStream> lastStream;

    // Printing: the format the "printer" settles on (the asked one when unset), what the layout answered.
    std::optional<PdfPageFormat> printerFormat;
    QString printedJob;
    PdfPageFormat askedFormat;
    QFuture<QByteArray> laidOut;
    bool printFails = false;
    bool printThrows = false;

    QFuture<PrintCapabilities> capabilities() override {
        if (capabilitiesThrow)
            return async::failed<PrintCapabilities>(std::make_exception_ptr(std::runtime_error("keine Auskunft")));
        return QtFuture::makeReadyFuture(PrintCapabilities{canRaster});
    }

    std::unique_ptr<PageImageStream> raster(const QByteArray&, double) override {
        ++rasterCalls;
        auto stream = std::make_unique<FakePageStream>();
        lastStream = stream.get();
        return stream;
    }

    QFuture<void> printPdf(const QString& jobName, const PdfPageFormat& format, LayoutCallback layout) override {
        if (printThrows) throw std::runtime_error("Drucker weg");
        printedJob = jobName;
        askedFormat = format;
        laidOut = layout(printerFormat.value_or(format));
        if (printFails) return async::failed<void>(std::make_exception_ptr(std::runtime_error("Papierstau")));
        return async::done();
    }
};
