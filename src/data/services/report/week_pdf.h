#pragma once

// The week plan as a PDF document: header, holiday banner and the grid of day columns by periods, on one
// sheet or, when that cuts text, spread over two.

#include "data/services/report/pdf_page_format.h"
#include "domain/models/week_report.h"
#include "domain/planner_theme.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

// The document's bytes. Fonts, stickers and paper are read first (a missing asset fails the future);
// laying out and painting run on the thread pool. The report is copied.
QFuture<QByteArray> buildWeekPdf(const WeekReport& report, const PdfPageFormat& format);
// The same, done on the calling thread (tests, benchmarks, the print callback).
QByteArray buildWeekPdfNow(const WeekReport& report, const PdfPageFormat& format);

// The paper of a theme: its background, motifs and column motif as SVG texts.
struct _Paper {
    QString background;
    QList<PlacedDecoration> motifs;
    std::optional<QString> columnMotif;

    // Throws std::runtime_error when an asset is missing.
    static _Paper load(const PlannerTheme& theme);
};
