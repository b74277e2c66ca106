/*
 * Derives what a slot card shows and which actions its sheet offers, from values passed in and
 * without keeping state. The entries carry string keys that the page model's runAction compares,
 * so a key changed here must change there too.
 */
#include "slot_card.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

SlotCardLook slotCardLook(const TimetableSlot& slot) {
    SlotCardLook look;
    // The first colour that is set wins: the subject's, then the special period's, then the slot's
    // own.
    if (slot.subject && slot.subject->color)
        look.color = qint64(*slot.subject->color);
    else if (slot.special && slot.special->color)
        look.color = qint64(*slot.special->color);
    else if (slot.slot.color)
        look.color = qint64(*slot.slot.color);
    const QString title = slot.title();
    look.title = title.isEmpty() ? u"–"_s : title;
    // A slot for one grade level shows that level even when its class is known.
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
    // A reason locks the switch only while it is off. A period that is already double can still be
    // turned back, even if the one after it is taken.
    dbl.enabled = isDouble || !reason;
    dbl.subtitle = isDouble ? QString() : doubleBlockText(reason);
    out << dbl;
    const bool hasStufe = slot.slot.stufe.has_value();
    if (hasStufe) out << action(u"together"_s, u"Gemeinsam unterrichten"_s, 0xe0b3);
    // Splitting is for a whole-class slot, and only when its class spans two levels or more.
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
