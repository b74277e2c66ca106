#include "slot_card.h"

#include "l10n/app_localizations.h"

#include <QTextLayout>

using namespace Qt::StringLiterals;

SlotCardLook slotCardLook(const TimetableSlot& slot) {
    SlotCardLook look;
    if (slot.subject && slot.subject->color)
        look.color = qint64(*slot.subject->color);
    else if (slot.special && slot.special->color)
        look.color = qint64(*slot.special->color);
    else if (slot.slot.color)
        look.color = qint64(*slot.slot.color);
    const QString title = slot.title();
    look.title = title.isEmpty() ? u"–"_s : title;
    if (slot.slot.stufe)
        look.badge = AppLocalizations::of().partBadge(int(*slot.slot.stufe));
    else if (slot.klasse)
        look.badge = slot.klasse->title;
    if (const auto type = slot.weekType()) look.weekTypeKey = type->key();
    return look;
}

QString doubleBlockText(std::optional<DoubleBlock> reason) {
    if (!reason) return {};
    return *reason == DoubleBlock::nextTaken ? u"Die folgende Stunde ist schon belegt."_s
                                             : u"Die letzte Stunde des Tages kann keine Doppelstunde sein."_s;
}

namespace {

SlotSheetEntry action(const QString& key, const QString& label, char16_t icon) {
    SlotSheetEntry e;
    e.action = key;
    e.label = label;
    e.icon = QString(QChar(icon));
    return e;
}

}  // namespace

QList<SlotSheetEntry> slotSheetEntries(const TimetableSlot& slot, bool isDouble, std::optional<DoubleBlock> reason) {
    QList<SlotSheetEntry> out;
    SlotSheetEntry dbl = action(u"double"_s, u"Doppelstunde"_s, 0xe94f);
    dbl.isSwitch = true;
    dbl.checked = isDouble;
    dbl.enabled = isDouble || !reason;
    dbl.subtitle = isDouble ? QString() : doubleBlockText(reason);
    out << dbl;
    const bool hasStufe = slot.slot.stufe.has_value();
    if (hasStufe) out << action(u"together"_s, u"Gemeinsam unterrichten"_s, 0xe0b3);
    if (!hasStufe && slot.classStufen().size() >= 2)
        out << action(u"split"_s, u"Nach Klassenstufen teilen"_s, 0xe0b6);
    if (!slot.weekType()) {
        out << action(u"alternate"_s, u"Im Wechsel (A/B-Woche)"_s, 0xe8d4);
    } else {
        out << action(u"swapWeeks"_s, u"A- und B-Woche tauschen"_s, 0xe8d5);
        out << action(u"everyWeek"_s, u"Jede Woche unterrichten"_s, 0xeb7b);
    }
    out << action(u"remove"_s, u"Aus Stundenplan entfernen"_s, 0xe872);
    return out;
}

namespace {

QTextOption layoutOption(QTextOption::WrapMode wrap) {
    QTextOption option;
    option.setWrapMode(wrap);
    option.setUseDesignMetrics(true);  // as a Text item draws it
    return option;
}

double naturalWidth(const QString& text, const QFont& font) {
    QTextLayout layout(text, font);
    layout.setTextOption(layoutOption(QTextOption::NoWrap));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    double width = 0;
    if (line.isValid()) {
        line.setLineWidth(1e6);
        width = line.naturalTextWidth();
    }
    layout.endLayout();
    return width;
}

QString elided(const QString& text, const QFont& font, double width) {
    if (naturalWidth(text, font) <= width) return text;
    const auto cut = [&](qsizetype n) {
        if (n > 0 && text.at(n - 1).isHighSurrogate()) --n;
        return text.left(n).trimmed() + u"…"_s;
    };
    qsizetype fits = 0;
    qsizetype low = 1, high = text.size() - 1;
    while (low <= high) {
        const qsizetype mid = (low + high) / 2;
        if (naturalWidth(cut(mid), font) <= width) {
            fits = mid;
            low = mid + 1;
        } else {
            high = mid - 1;
        }
    }
    return cut(fits);
}

}  // namespace

QString fitLines(const QString& text, const QFont& font, double width, int maxLines) {
    const QString plain = text.simplified();
    if (plain.isEmpty() || width <= 0 || maxLines < 1) return plain;
    QTextLayout layout(plain, font);
    layout.setTextOption(layoutOption(QTextOption::WordWrap));
    QList<QPair<qsizetype, qsizetype>> spans;  // start and length of each line
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        spans << qMakePair(qsizetype(line.textStart()), qsizetype(line.textLength()));
    }
    layout.endLayout();
    QStringList lines;
    for (qsizetype i = 0; i < spans.size() && i < maxLines; ++i) {
        // The last line shown takes the rest of the text, so what follows ends in the ellipsis.
        const bool last = i == maxLines - 1;
        const QString part = last ? plain.mid(spans[i].first) : plain.mid(spans[i].first, spans[i].second);
        lines << elided(part.trimmed(), font, width);
    }
    return lines.join(u'\n');
}
