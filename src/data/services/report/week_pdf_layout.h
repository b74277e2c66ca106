#pragma once

// The week sheets as plain data: every box, text, line count and the cut count follow from the sheet's
// arithmetic before anything is drawn. The painter (week_pdf.cpp) draws exactly these boxes.

#include "data/services/report/pdf_page_format.h"
#include "data/services/report/week_print_style.h"

#include <QList>
#include <QPair>
#include <QRectF>
#include <QSet>
#include <QSizeF>
#include <QString>

#include <optional>

namespace week_pdf {

inline constexpr double kPageMargin = 24;
inline constexpr double kHeaderRow = 39;
inline constexpr double kBreakHeight = 9;
inline constexpr double kGap = 2;
inline constexpr double kNotesHeight = 26;
inline constexpr double kContentLine = 7.5 * 1.45;  // 10.875
inline constexpr double kFieldLine = 6.5 * 1.45;

// Periods per day as printed: the settings' range 1..12, whatever a synced or restored row holds.
int printedPeriods(int periodsPerDay);

// The period indexes 0..count-1 cut into `sheets` consecutive pieces.
QList<QList<int>> weekSpreads(int count, int sheets);

struct _Band {
    int start = -1;
    int count = 0;
    bool isBreak = false;
    int breakAfter = 0;
    QList<double> insideBreaks;
    friend bool operator==(const _Band&, const _Band&) = default;
};

bool _dutyAtFold(const WeekReport& report, int last, int periodNumber);
int _breakCount(const WeekReport& report, const QList<int>& sheet);
QList<_Band> _bands(const WeekReport& report, const std::optional<WeekDay>& day, const QList<int>& sheet,
                    double periodHeight);
double _bandHeight(const _Band& band, double periodHeight);

// "PAUSE", "PAUSE · AUFSICHT" or "PAUSE · AUFSICHT · " + place.
QString breakLabel(const std::optional<QString>& duty);
// The room left for the label between the lines of the rule and fading styles.
double breakLabelGap(const QString& label, double rowWidth);

// One slot of a period band (a lane).
struct SlotBox {
    QRectF rect;
    bool empty = true;
    QString label;  // empty slot: the period number or "Kl. " + part
    std::optional<quint32> accent;
    std::optional<quint32> fill;
    QString title;
    QString klasseLabel;
    QString subtitle;
    QString content;
    int maxLines = 0;
    int neededLines = 0;
    QList<QPair<QString, QString>> fields;  // "HA", "Diff", "Beob", "Mat"
    QString seed;
};

struct BandBox {
    _Band band;
    QRectF rect;
    std::optional<QString> duty;  // break row: the duty's place; period band: the duty of its inside breaks
    QList<SlotBox> lanes;
};

struct HeaderBox {
    QRectF rect;
    QString name;  // "Mo."
    QString date;  // "28.10."
    bool twoLines = false;
    QString holiday;
    quint32 tint = 0;
    DayHeaderStyle style = DayHeaderStyle::sketched;
    bool hasNote = false;
    qint64 seed = 0;
};

struct ColumnBox {
    int weekday = 1;
    QRectF area;     // the padded area (motif and clip)
    QRectF content;  // header, bands and notes
    std::optional<quint32> tint;
    HeaderBox header;
    QList<BandBox> bands;
    std::optional<QRectF> notes;
    QString note;
};

struct PlacedSticker {
    QString key;
    QRectF rect;  // in page coordinates
    double rotation = 0;
    double aspect = 1;
};

struct SheetBox {
    QSizeF page;
    QRectF content;
    QString label;  // "Blatt 1/2" or empty
    QString monthLine;
    QString weekLine;
    std::optional<QString> banner;
    QRectF bannerRect;
    QRectF grid;
    double columnWidth = 0;
    double headerHeight = 0;
    double periodHeight = 0;
    int breaks = 0;
    bool last = true;
    QList<ColumnBox> columns;
    QList<PlacedSticker> stickers;
};

struct WeekLayout {
    QList<SheetBox> sheets;
    int cut = 0;
};

// `artKeys`: the sticker keys with loaded artwork.
WeekLayout layOutWeek(const week_print::PrintStyle& style, const PdfPageFormat& format, int sheets,
                      const QSet<QString>& artKeys);
// The one-sheet layout unless it cuts text and the two-sheet one cuts less.
WeekLayout bestLayout(const week_print::PrintStyle& style, const PdfPageFormat& format, const QSet<QString>& artKeys);

QList<PlacedSticker> _stickers(const week_print::PrintStyle& style, const QSet<QString>& artKeys, QSizeF grid,
                               const QList<int>& sheet, double columnWidth);

// The tops of the column-motif tiles (relative to the area's top) and the tile height; none when the
// motif has no usable width or height.
struct MotifTiles {
    double height = 0;
    QList<double> tops;
};
MotifTiles _columnMotifTiles(double svgWidth, double svgHeight, int weekday, QSizeF area);

}  // namespace week_pdf
