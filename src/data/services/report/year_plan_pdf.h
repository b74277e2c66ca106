#pragma once

// The year plan as a PDF: one landscape sheet per stretch of at most eleven school weeks, subjects as
// columns with their topics as bars and their tests as chips, the holidays as bands across.

#include "data/services/report/drawing_surface.h"
#include "data/services/report/pdf_page_format.h"
#include "data/services/report/year_plan_pdf_layout.h"

#include <QByteArray>
#include <QFuture>

class QPainter;

// Reads the fonts on the calling thread, then lays out and paints on the pool; the PDF file's bytes.
QFuture<QByteArray> buildYearPlanPdf(const YearPlanReport& report, const PdfPageFormat& format);
// The same at once, for tests and the benchmark.
QByteArray buildYearPlanPdfNow(const YearPlanReport& report, const PdfPageFormat& format);

namespace year_plan_pdf {
// The highlighter under a subject's title, over the header box inset by 3 pt, in that box's own terms.
void paintSubjectMark(DrawingSurface& graphics, const ColumnBox& column);
// One sheet at the painter's origin, one painter unit per point, as the document draws it.
void paintSheet(QPainter& painter, const SheetBox& sheet);
}  // namespace year_plan_pdf
