#pragma once

// The one way the printed documents become PDF bytes: pages of one format, one painter unit per point.

#include "data/services/report/pdf_page_format.h"

#include <QByteArray>

#include <functional>

class QPainter;
class QPdfWriter;

// Calls `paint` with an antialiasing painter on a PDF of `format` pages (no margins of its own); `paint`
// starts each page after the first with writer.newPage(). Throws when the PDF cannot be begun.
QByteArray writePdf(const PdfPageFormat& format, const std::function<void(QPainter&, QPdfWriter&)>& paint);
