#include "data/services/report/sequence_pdf.h"

#include "data/services/report/pdf_fonts.h"
#include "data/services/report/pdf_writing.h"
#include "data/services/report/week_print_style.h"
#include "l10n/app_localizations.h"
#include "platform/async/coroutine.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <stdexcept>
#include <utility>

using namespace sequence_pdf;
using namespace Qt::StringLiterals;

namespace sequence_pdf {

quint32 accentOf(const SequenceDocument& doc) { return doc.color ? quint32(*doc.color) : kDefaultAccent; }

QString contextLine(const SequenceDocument& doc) {
    QStringList parts;
    if (doc.subjectStufe) parts << u"Stufe "_s + QString::number(*doc.subjectStufe);
    if (!doc.subjectTitle.isEmpty()) parts << doc.subjectTitle;
    if (!doc.areaTitle.isEmpty()) parts << doc.areaTitle;
    return parts.join(u" · "_s);
}

}  // namespace sequence_pdf

namespace {

const QString kHandAsset = u"assets/fonts/Caveat-Regular.ttf"_s;

struct Fonts {
    QString text;              // Noto Sans, regular and bold
    pdf_fonts::FontFace hand;  // Caveat Regular, by its style: the year plan loads Caveat Bold too
};

// Read from the asset bundle once per process; throws when a font cannot be read.
Fonts loadFonts() { return {week_print::PrintFonts::text(), week_print::PrintFonts::face(kHandAsset)}; }

struct Style {
    Face face = Face::regular;
    double size = 9.5;
    quint32 colour = kInk;
    double letterSpacing = 0;
};

// A piece of the flow that no page break divides: one line of text, a lesson's head line, the bar.
Piece barPiece(const QRectF& rect, quint32 colour) {
    Piece p;
    p.kind = Piece::bar;
    p.rect = rect;
    p.colour = colour;
    return p;
}

struct Atom {
    double above = 0;  // space above; none at the top of a page
    double height = 0;
    double below = 0;
    bool keepWithNext = false;  // moves to the next page with the atom after it
    QList<Piece> pieces;        // x on the page, y from the atom's top
};

class Flow {
public:
    Flow(const Fonts& fonts, double left, double width) : fonts_(fonts), left_(left), width_(width) {}

    std::vector<Atom> atoms;
    std::vector<std::shared_ptr<QTextLayout>> paragraphs;

    void _heading(const SequenceDocument& doc, quint32 accent) {
        const QString context = contextLine(doc);
        if (!context.isEmpty()) lines(layOut(context, {Face::regular, 10, kGrey}, width_), 0, 0);
        space(2);
        lines(layOut(doc.title, {Face::hand, 28, kInk}, width_), 0, 0);
        Atom bar;
        bar.above = takeSpace();
        bar.height = 2;
        bar.pieces.append(barPiece(QRectF(left_, 0, std::min(140.0, width_), 2), accent));
        atoms.push_back(bar);
        space(4);
        lines(layOut(AppLocalizations::of().contentLessonCount(doc.lessonCount()), {Face::regular, 9, kLightGrey}, width_),
              0, 0);
        space(16);
    }

    void _section(const DocumentSection& section, const DocumentFields& fields, quint32 accent) {
        if (section.unit) {
            space(6);
            lines(layOut(section.unit->title, {Face::hand, 19, accent}, width_), 0, 0, true);
            if (!section.unit->inhalt.isEmpty()) _paragraphs(withLineFeeds(section.unit->inhalt), {Face::regular, 9.5, kGrey});
            space(6);
        }
        for (const DocumentLesson& lesson : section.lessons) _lesson(lesson, fields, accent);
    }

    void _lesson(const DocumentLesson& lesson, const DocumentFields& fields, quint32 accent) {
        const auto blocks = shown(lesson, fields);
        head(lesson, accent, !blocks.isEmpty());
        for (const auto& [field, text] : blocks) {
            space(3);
            lines(layOut(documentFieldHeading(field), {Face::bold, 7, kLightGrey, 0.6}, width_ - kIndent), kIndent, 0, true);
            QString body = text;
            if (field == DocumentField::material) {
                QStringList items = text.split(u'\n');
                for (QString& item : items) item.prepend(u"• "_s);
                body = items.join(u'\n');
            }
            _paragraphs(body, {Face::regular, 9.5, kInk}, kIndent);
        }
    }

    // Every "\n" line a block of its own with 1 pt above; an empty line keeps its height.
    void _paragraphs(const QString& text, const Style& style, double indent = 0) {
        for (const QString& line : text.split(u'\n')) {
            space(1);
            lines(layOut(line.isEmpty() ? u" "_s : line, style, width_ - indent), indent, kLineGap);
        }
    }

    // A text on one line: its layout and the line's natural width and height.
    int single(const QString& text, const Style& style) { return layOut(text, style, -1); }

    double naturalWidth(int paragraph) const;
    double lineHeight(int paragraph, int line = 0) const;
    Piece piece(int paragraph, int line, double x, double y, const Style& style) const;

private:
    void space(double points) { pending_ += points; }
    double takeSpace() { return std::exchange(pending_, 0.0); }

    QFont fontOf(const Style& s) const {
        QFont f = s.face == Face::hand ? pdf_fonts::font(fonts_.hand, s.size)
                                       : pdf_fonts::font(fonts_.text, s.size, s.face == Face::bold);
        if (s.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
        return f;
    }

    // Breaks the text into lines of at most `width` points (none for a single line); a word wider than
    // that breaks inside. Glyphs the hand font lacks are set in the text font.
    int layOut(const QString& text, const Style& style, double width) {
        const QFont font = fontOf(style);
        auto layout = std::make_shared<QTextLayout>(text, font, pdf_fonts::pointDevice());
        QTextOption option;
        option.setWrapMode(width < 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        if (style.face == Face::hand)
            layout->setFormats(pdf_fonts::fallbackRuns(text, font, fontOf({Face::regular, style.size, style.colour})));
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine())
            line.setLineWidth(width < 0 ? 1e6 : std::max(width, 1.0));
        layout->endLayout();
        styles_.push_back(style);
        paragraphs.push_back(std::move(layout));
        return int(paragraphs.size()) - 1;
    }

    // One atom per line of the paragraph, at `indent` from the left; `gap` between its lines.
    void lines(int paragraph, double indent, double gap, bool keepWithNext = false) {
        const QTextLayout& layout = *paragraphs[std::size_t(paragraph)];
        for (int i = 0; i < layout.lineCount(); ++i) {
            Atom atom;
            atom.above = i == 0 ? takeSpace() : gap;
            atom.height = layout.lineAt(i).height();
            atom.keepWithNext = keepWithNext;
            atom.pieces.append(piece(paragraph, i, left_ + indent, 0, styles_[std::size_t(paragraph)]));
            atoms.push_back(std::move(atom));
        }
    }

    // The number, the title filling the width and the week label at the right, aligned at their bottom
    // edges; 3 below them the rule along the head's bottom edge. A title too long for one page breaks
    // between its lines; otherwise the head stays together, and with its own first block when it has one:
    // a head without blocks is kept with nothing, or a run of bare heads would move as one.
    void head(const DocumentLesson& lesson, quint32 accent, bool hasBlocks) {
        space(8);
        const Style numberStyle{Face::bold, 12, accent};
        const Style titleStyle{Face::bold, 12, kInk};
        const Style weekStyle{Face::regular, 8.5, kLightGrey};
        const int number = single(QString::number(lesson.number), numberStyle);
        int week = -1;
        double weekWidth = 0;
        if (lesson.weekLabel) {
            week = single(*lesson.weekLabel, weekStyle);
            weekWidth = naturalWidth(week);
        }
        const double titleWidth = width_ - kIndent - (week >= 0 ? weekWidth + 6 : 0);
        const int title = layOut(lesson.title.isEmpty() ? u"–"_s : lesson.title, titleStyle, titleWidth);
        const QTextLayout& t = *paragraphs[std::size_t(title)];
        const int last = t.lineCount() - 1;
        for (int i = 0; i <= last; ++i) {
            Atom atom;
            atom.above = i == 0 ? takeSpace() : 0;
            atom.keepWithNext = i < last || hasBlocks;
            const double lineH = t.lineAt(i).height();
            if (i < last) {
                atom.height = lineH;
                atom.pieces.append(piece(title, i, left_ + kIndent, 0, titleStyle));
            } else {
                const double row = std::max({lineH, lineHeight(number), week >= 0 ? lineHeight(week) : 0.0});
                atom.pieces.append(piece(title, i, left_ + kIndent, row - lineH, titleStyle));
                atom.pieces.append(piece(number, 0, left_, row - lineHeight(number), numberStyle));
                if (week >= 0)
                    atom.pieces.append(piece(week, 0, left_ + width_ - weekWidth, row - lineHeight(week), weekStyle));
                atom.pieces.append(barPiece(QRectF(left_, row + 3, width_, 1), kRule));
                atom.height = row + 3 + 1;
                atom.below = 4;
            }
            atoms.push_back(std::move(atom));
        }
    }

    const Fonts& fonts_;
    double left_;
    double width_;
    double pending_ = 0;
    std::vector<Style> styles_;
};

double Flow::naturalWidth(int paragraph) const {
    return paragraphs[std::size_t(paragraph)]->lineAt(0).naturalTextWidth();
}

double Flow::lineHeight(int paragraph, int line) const { return paragraphs[std::size_t(paragraph)]->lineAt(line).height(); }

Piece Flow::piece(int paragraph, int line, double x, double y, const Style& style) const {
    const QTextLayout& layout = *paragraphs[std::size_t(paragraph)];
    const QTextLine l = layout.lineAt(line);
    Piece p;
    p.kind = Piece::text;
    p.rect = QRectF(x, y, l.naturalTextWidth(), l.height());
    p.colour = style.colour;
    p.line = layout.text().mid(l.textStart(), l.textLength());
    p.face = style.face;
    p.size = style.size;
    p.paragraph = paragraph;
    p.lineIndex = line;
    return p;
}

// The atoms cut into pages of `height`: an atom that does not fit starts the next page, an atom kept
// with the next moves along when the two would part (unless together they need more than a page).
QList<Page> paginate(std::vector<Atom>& atoms, double top, double height) {
    QList<Page> pages{Page{}};
    double y = 0;
    for (std::size_t i = 0; i < atoms.size(); ++i) {
        Atom& atom = atoms[i];
        if (atom.height > height) throw std::runtime_error(kTooSmall.toStdString());
        if (y > 0) {
            double need = atom.above + atom.height;
            // The chain of atoms kept together, as long as it fits on one page at all.
            for (std::size_t j = i; atoms[j].keepWithNext && j + 1 < atoms.size() && need <= height; ++j)
                need += atoms[j].below + atoms[j + 1].above + atoms[j + 1].height;
            const bool chainFits = need <= height;
            if (y + (chainFits ? need : atom.above + atom.height) > height) {
                pages.append(Page{});
                y = 0;
            }
        }
        const double at = top + y + (y > 0 ? atom.above : 0);
        for (Piece piece : atom.pieces) {
            piece.rect.translate(0, at);
            pages.last().pieces.append(piece);
        }
        y = at - top + atom.height + atom.below;
    }
    return pages;
}

sequence_pdf::SequenceLayout layOutDocument(const Fonts& fonts, const SequenceDocument& doc, const DocumentFields& fields,
                                            const PdfPageFormat& format) {
    SequenceLayout out;
    out.format = format;
    const double width = format.width - kMarginLeft - kMarginRight;
    if (width < kIndent + 24) throw std::runtime_error(kTooSmall.toStdString());
    Flow flow(fonts, kMarginLeft, width);

    // The footer: the title cut to the width that "Seite n/N" leaves, vertically centred in its row.
    const Style footerStyle{Face::regular, 8, kGrey};
    const QFontMetricsF metrics(pdf_fonts::font(fonts.text, 8), pdf_fonts::pointDevice());
    const double footerHeight = flow.lineHeight(flow.single(u"Seite"_s, footerStyle));
    const double footerTop = format.height - kMarginBottom - footerHeight;
    const double contentHeight = footerTop - kFooterGap - kMarginTop;
    out.content = QRectF(kMarginLeft, kMarginTop, width, contentHeight);
    if (contentHeight <= 0) throw std::runtime_error(kTooSmall.toStdString());

    const quint32 accent = accentOf(doc);
    flow._heading(doc, accent);
    for (const DocumentSection& section : doc.sections) flow._section(section, fields, accent);
    out.pages = paginate(flow.atoms, kMarginTop, contentHeight);

    const int count = int(out.pages.size());
    const QString lastLabel = u"Seite %1/%2"_s.arg(count).arg(count);
    const double labelRoom = metrics.horizontalAdvance(lastLabel) + 12;
    const QString title = metrics.elidedText(doc.title, Qt::ElideRight, std::max(0.0, width - labelRoom));
    const int titleLine = flow.single(title.isEmpty() ? u" "_s : title, footerStyle);
    for (int n = 0; n < count; ++n) {
        Page& page = out.pages[n];
        if (!title.isEmpty()) {
            const double h = flow.lineHeight(titleLine);
            page.pieces.append(flow.piece(titleLine, 0, kMarginLeft, footerTop + (footerHeight - h) / 2, footerStyle));
        }
        const int label = flow.single(u"Seite %1/%2"_s.arg(n + 1).arg(count), footerStyle);
        const double h = flow.lineHeight(label);
        page.pieces.append(flow.piece(label, 0, kMarginLeft + width - flow.naturalWidth(label),
                                      footerTop + (footerHeight - h) / 2, footerStyle));
    }
    out.paragraphs = std::move(flow.paragraphs);
    return out;
}

QByteArray paint(const SequenceLayout& layout) {
    const PdfPageFormat& format = layout.format;
    return writePdf(format, [&](QPainter& painter, QPdfWriter& writer) {
        // Nothing beyond the margins, whatever a text does.
        const QRectF inside(kMarginLeft, kMarginTop, format.width - kMarginLeft - kMarginRight,
                            format.height - kMarginTop - kMarginBottom);
        for (qsizetype n = 0; n < layout.pages.size(); ++n) {
            if (n > 0) writer.newPage();
            painter.save();
            painter.setClipRect(inside);
            for (const Piece& piece : layout.pages.at(n).pieces) {
                if (piece.kind == Piece::bar) {
                    painter.fillRect(piece.rect, QColor::fromRgba(piece.colour));
                    continue;
                }
                const QTextLine line = layout.paragraphs[std::size_t(piece.paragraph)]->lineAt(piece.lineIndex);
                painter.setPen(QColor::fromRgba(piece.colour));
                line.draw(&painter, piece.rect.topLeft() - line.position());
            }
            painter.restore();
        }
    });
}

}  // namespace

sequence_pdf::SequenceLayout sequencePdf(const SequenceDocument& doc, const DocumentFields& fields,
                                         const PdfPageFormat& format) {
    return layOutDocument(loadFonts(), doc, fields, format);
}

QByteArray buildSequencePdfNow(const SequenceDocument& doc, const DocumentFields& fields, const PdfPageFormat& format) {
    return paint(sequencePdf(doc, fields, format));
}

QFuture<QByteArray> buildSequencePdf(const SequenceDocument& doc, const DocumentFields& fields,
                                     const PdfPageFormat& format) {
    try {
        const Fonts fonts = loadFonts();
        return async::onPool([fonts, doc, fields, format] { return paint(layOutDocument(fonts, doc, fields, format)); });
    } catch (...) {
        return async::failed<QByteArray>(std::current_exception());
    }
}
