/*
 * Turns a page format and a paint callback into PDF bytes in memory, with resolution and margins
 * set so that the callback's coordinates are plain page points.
 */
#include "data/services/report/pdf_writing.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <stdexcept>

QByteArray writePdf(const PdfPageFormat& format, const std::function<void(QPainter&, QPdfWriter&)>& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter is declared after the writer, so when begin fails or paint throws, it is
        // destroyed while its device still exists.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);  // one painter unit is one point
        writer.setCreator(QString());
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(format.width, format.height), QPageSize::Point, QString(),
                                                   QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter painter;
        if (!painter.begin(&writer)) throw std::runtime_error("PDF konnte nicht angelegt werden");
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, writer);
        painter.end();
    }
    return bytes;
}
