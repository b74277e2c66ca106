#pragma once

// How a document chosen in the system print dialog leaves the program, decided from the printer's state
// alone so that the choice can be checked without a print server.

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

class CupsLibrary;
class QPrinter;

enum class PrintRoute {
    pdfFile,    // the built PDF's bytes, unchanged, into the chosen file
    cupsQueue,  // the built PDF as a PDF job to the print server's queue
    raster,     // page images painted on the printer: only where neither applies
};

struct PrinterState {
    bool pdfOutput = false;  // the dialog's "print to file (PDF)"
    QString outputFile;
    QString queue;            // the printer's name
    bool queueKnown = false;  // the print server knows a queue of that name
};

PrintRoute printRouteOf(const PrinterState& state);

// What the dialog chose for the job.
struct PrintJobSettings {
    int copies = 1;
    bool collate = true;
    QList<std::pair<int, int>> pages;  // first and last page, from 1; empty: all pages
    enum class Sides { printerDefault, oneSided, longEdge, shortEdge } sides = Sides::printerDefault;
};

using CupsOptions = QList<std::pair<QByteArray, QByteArray>>;

// The job's options for the print server: copies, collation, page ranges and sides as the dialog chose.
CupsOptions cupsOptionsOf(const PrintJobSettings& settings);

// The state and the settings of a printer after its dialog was accepted (a queue looked up with the print
// server).
PrinterState printerStateOf(const QPrinter& printer);
PrintJobSettings jobSettingsOf(const QPrinter& printer);

// Whether the print server knows a queue of that name, asked through the given library; throws with a
// German reason when the library cannot be loaded.
bool serverKnowsQueue(const QString& queue, const CupsLibrary& cups);

// Hands the PDF to the print server's queue as one PDF job; throws with a German reason when it is
// refused or the library cannot be loaded.
void submitPdfJob(const QString& queue, const QString& title, const QByteArray& pdf, const CupsOptions& options);
void submitPdfJob(const QString& queue, const QString& title, const QByteArray& pdf, const CupsOptions& options,
                  const CupsLibrary& cups);
