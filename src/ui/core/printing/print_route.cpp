/*
 * Decides how an accepted print job leaves the program and carries out the print-server way. The
 * printer's answers are first copied into plain PrinterState and PrintJobSettings values; the
 * route and the option list are computed from those alone, and submitPdfJob() then sends the
 * finished PDF. The server is reached through the function table of CupsLibrary, whose functions()
 * throws when loading failed, so the queue lookup and the submission can both end in that
 * exception.
 */
#include "ui/core/printing/print_route.h"

#include "ui/core/printing/cups_library.h"

#include <QPageRanges>
#include <QPrinter>

#include <stdexcept>

// The output file is tested first, so a chosen file wins over a known queue. PDF output without a
// file name ends in raster, as does a queue the server does not know.
PrintRoute printRouteOf(const PrinterState& state) {
    if (!state.outputFile.isEmpty()) return PrintRoute::pdfFile;
    if (!state.pdfOutput && !state.queue.isEmpty() && state.queueKnown) return PrintRoute::cupsQueue;
    return PrintRoute::raster;
}

CupsOptions cupsOptionsOf(const PrintJobSettings& settings) {
    CupsOptions out;
    const int copies = std::max(settings.copies, 1);
    out.emplaceBack("copies", QByteArray::number(copies));
    // Collation has a meaning only with several copies, so a single copy sends no such option.
    if (copies > 1) out.emplaceBack("collate", settings.collate ? "true" : "false");
    QByteArrayList ranges;
    for (const auto& [first, last] : settings.pages) {
        // A range that starts before page 1 or ends before it starts is dropped: of (0, 3), (2,
        // 2), (5, 2) and (4, 6), "2,4-6" remains.
        if (first < 1 || last < first) continue;
        ranges << (first == last ? QByteArray::number(first) : QByteArray::number(first) + '-' + QByteArray::number(last));
    }
    if (!ranges.isEmpty()) out.emplaceBack("page-ranges", ranges.join(','));
    switch (settings.sides) {
    // Sending no option leaves the choice to the queue's own default.
    case PrintJobSettings::Sides::printerDefault: break;
    case PrintJobSettings::Sides::oneSided: out.emplaceBack("sides", "one-sided"); break;
    case PrintJobSettings::Sides::longEdge: out.emplaceBack("sides", "two-sided-long-edge"); break;
    case PrintJobSettings::Sides::shortEdge: out.emplaceBack("sides", "two-sided-short-edge"); break;
    }
    return out;
}

bool serverKnowsQueue(const QString& queue, const CupsLibrary& cups) {
    if (queue.isEmpty()) return false;
    const CupsFunctions& f = cups.functions();
    cups_dest_t* dest = f.getNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest) return false;
    // The lookup returns an allocated destination that the caller owns; only its existence matters
    // here, so it is freed at once.
    f.freeDests(1, dest);
    return true;
}

PrinterState printerStateOf(const QPrinter& printer) {
    PrinterState state;
    state.pdfOutput = printer.outputFormat() == QPrinter::PdfFormat;
    state.outputFile = printer.outputFileName();
    state.queue = printer.printerName();
    // The && stops before the lookup when PDF output or a file was chosen, so printing into a file
    // needs neither the server nor its library.
    state.queueKnown =
        !state.pdfOutput && state.outputFile.isEmpty() && serverKnowsQueue(state.queue, CupsLibrary::system());
    return state;
}

PrintJobSettings jobSettingsOf(const QPrinter& printer) {
    PrintJobSettings settings;
    settings.copies = printer.copyCount();
    settings.collate = printer.collateCopies();
    if (printer.printRange() == QPrinter::PageRange)
        for (const QPageRanges::Range& r : printer.pageRanges().toRangeList()) settings.pages.emplaceBack(r.from, r.to);
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: settings.sides = PrintJobSettings::Sides::oneSided; break;
    case QPrinter::DuplexAuto: settings.sides = PrintJobSettings::Sides::printerDefault; break;
    case QPrinter::DuplexLongSide: settings.sides = PrintJobSettings::Sides::longEdge; break;
    case QPrinter::DuplexShortSide: settings.sides = PrintJobSettings::Sides::shortEdge; break;
    }
    return settings;
}

void submitPdfJob(const QString& queue, const QString& title, const QByteArray& pdf, const CupsOptions& options) {
    submitPdfJob(queue, title, pdf, options, CupsLibrary::system());
}

void submitPdfJob(const QString& queue, const QString& title, const QByteArray& pdf, const CupsOptions& options,
                  const CupsLibrary& cups) {
    const CupsFunctions& f = cups.functions();
    const auto refused = [&] {
        return std::runtime_error(QStringLiteral("Der Drucker „%1“ hat den Auftrag nicht angenommen: %2")
                                      .arg(queue, QString::fromUtf8(f.lastErrorString()))
                                      .toStdString());
    };
    cups_option_t* list = nullptr;
    int count = 0;
    // Each call may move the list and returns its new length, so both are carried into the next
    // call.
    for (const auto& [name, value] : options) count = f.addOption(name.constData(), value.constData(), count, &list);
    const QByteArray name = queue.toUtf8();
    const int job = f.createJob(CUPS_HTTP_DEFAULT, name.constData(), title.toUtf8().constData(), count, list);
    // The options went out with the request; freeing them before the result is checked keeps the
    // failure paths from leaking them.
    f.freeOptions(count, list);
    if (job == 0) throw refused();
    if (f.startDocument(CUPS_HTTP_DEFAULT, name.constData(), job, "document", CUPS_FORMAT_PDF, 1)
        != HTTP_STATUS_CONTINUE)
        throw refused();
    if (f.writeRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) != HTTP_STATUS_CONTINUE) {
        // The transfer is closed before the job is cancelled, so that the queue does not keep a
        // job with an incomplete document.
        f.finishDocument(CUPS_HTTP_DEFAULT, name.constData());
        f.cancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        throw refused();
    }
    if (f.finishDocument(CUPS_HTTP_DEFAULT, name.constData()) != IPP_STATUS_OK) throw refused();
}
