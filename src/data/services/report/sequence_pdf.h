#pragma once

// A sequence as a flowing PDF: the heading, then unit by unit the unit's title and notes and each lesson
// with its number, title, week label and the switched-on fields; every page ends with the sequence's
// title and "Seite n/N". Laid out first (every text broken into lines, the lines cut into pages), then
// painted, so the page count is known before the first footer.

#include "data/services/report/pdf_page_format.h"
#include "domain/models/sequence_document.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QTextLayout;

namespace sequence_pdf {

inline constexpr double kMarginLeft = 48;
inline constexpr double kMarginTop = 44;
inline constexpr double kMarginRight = 48;
inline constexpr double kMarginBottom = 36;
inline constexpr double kFooterGap = 12;  // between the flowing content and the footer
inline constexpr double kIndent = 22;     // the number column; the fields stand under the title
inline constexpr double kLineGap = 1.5;   // between the wrapped lines of one paragraph

inline constexpr quint32 kDefaultAccent = 0xFF455E91;
inline constexpr quint32 kInk = 0xFF1A1B20;
inline constexpr quint32 kGrey = 0xFF44474F;
inline constexpr quint32 kLightGrey = 0xFF757780;
inline constexpr quint32 kRule = 0xFFDCE3EE;

inline const QString kTooSmall = QStringLiteral("Das Papierformat ist zu klein für dieses Dokument.");

enum class Face { regular, bold, hand };

// Something drawn on a page, in page points from the top left.
struct Piece {
    enum Kind { text, bar };
    Kind kind = text;
    QRectF rect;  // a text line's box (its line height), or the filled bar
    quint32 colour = kInk;
    // Text only: the line as laid out, its face and size, and where it comes from.
    QString line;
    Face face = Face::regular;
    double size = 0;
    int paragraph = -1;
    int lineIndex = 0;
};

struct Page {
    QList<Piece> pieces;  // the flowing content, then the footer's two texts
};

// The laid-out document. The text layouts stay with it: painting draws their lines.
struct SequenceLayout {
    PdfPageFormat format;
    QRectF content;  // the flowing content's area on every page
    QList<Page> pages;
    std::vector<std::shared_ptr<QTextLayout>> paragraphs;
};

// The accent: the document's colour with its alpha, else the default blue.
quint32 accentOf(const SequenceDocument& doc);
// "Stufe 3 · Deutsch · Texte verfassen", leaving out empty parts.
QString contextLine(const SequenceDocument& doc);

}  // namespace sequence_pdf

// The document laid out for the page format (its size and orientation; the margins are the document's
// own). Loads the bundled fonts on the calling thread. Throws std::runtime_error with kTooSmall when a
// page cannot hold the document's largest line.
sequence_pdf::SequenceLayout sequencePdf(const SequenceDocument& doc, const DocumentFields& fields,
                                         const PdfPageFormat& format);

// The document's bytes. The fonts are read first, on the calling thread (a missing one fails the
// future); laying out and painting run on the thread pool. Document and switches are copied.
QFuture<QByteArray> buildSequencePdf(const SequenceDocument& doc, const DocumentFields& fields,
                                     const PdfPageFormat& format);
// The same on the calling thread, for tests and benchmarks: a print callback using it would stall the
// window for the whole build.
QByteArray buildSequencePdfNow(const SequenceDocument& doc, const DocumentFields& fields, const PdfPageFormat& format);
