/*
 * Derives from a week entry what its card shows and which commands its context menu offers.
 * entryMenu() builds on entryCardFacts(), so card and menu follow the same rules for splitting,
 * merging and double periods. Nothing is stored or changed here: the results depend on the
 * arguments and, for some texts, on the current localisation.
 */
#include "entry_card_model.h"

#include "l10n/app_localizations.h"

using namespace Qt::StringLiterals;

QString entryActionKey(EntryAction action) {
    switch (action) {
    case EntryAction::writeOwn: return u"writeOwn"_s;
    case EntryAction::assign: return u"assign"_s;
    case EntryAction::toggleDouble: return u"toggleDouble"_s;
    case EntryAction::together: return u"together"_s;
    case EntryAction::split: return u"split"_s;
    case EntryAction::swapWeek: return u"swapWeek"_s;
    case EntryAction::finished: return u"finished"_s;
    case EntryAction::continueLater: return u"continueLater"_s;
    case EntryAction::copy: return u"copy"_s;
    case EntryAction::paste: return u"paste"_s;
    case EntryAction::clear: return u"clear"_s;
    case EntryAction::remove: return u"remove"_s;
    }
    // Reached only by a value outside the enum. With no default case, the compiler can warn when a
    // new action lacks its key.
    return {};
}

QString doubleBlockText(DoubleBlock reason) {
    switch (reason) {
    case DoubleBlock::nextTaken: return u"Die folgende Stunde ist schon belegt."_s;
    case DoubleBlock::lastPeriod: return u"Die letzte Stunde des Tages kann keine Doppelstunde sein."_s;
    }
    return {};
}

EntryCardFacts entryCardFacts(const WeekEntry& entry, const std::optional<DoubleBlock>& doubleBlock) {
    const auto& row = entry.item;
    EntryCardFacts f;
    // A lesson, an own text or an own title each suffice; being special does not count as content.
    f.hasContent = entry.lesson.has_value() || !row.eigenerInhaltText.isEmpty() || !row.eigenerStundeTitle.isEmpty();
    f.special = row.sonderstundeId.has_value();
    // Splitting needs an entry without a level of its own and more than one level in its class.
    // Teaching together needs the level set, so the two are never offered at once.
    f.canSplit = !row.stufe && entry.classStufen().size() > 1;
    f.canTeachTogether = row.stufe.has_value();
    // An existing double period can always be undone, even when a block reason is passed.
    f.canToggleDouble = row.isDoppelstunde || !doubleBlock;
    if (f.hasContent) {
        // The outer trim skips leading blank lines: "\n Lesen \nSeite 4" yields "Lesen". It serves
        // only when the subtitle is empty, and the title is the last resort.
        const QString firstLine = entry.content().trimmed().section(u'\n', 0, 0).trimmed();
        f.holds = !entry.subtitle().isEmpty() ? entry.subtitle() : !firstLine.isEmpty() ? firstLine : entry.title();
    }
    // The level's badge wins over the class title; with neither, the badge stays unset.
    if (row.stufe)
        f.badge = AppLocalizations::of().partBadge(int(*row.stufe));
    else if (entry.klasse && !entry.klasse->title.isEmpty())
        f.badge = entry.klasse->title;
    // The subject's colour comes first, then the special lesson's, then the entry's own; 0 remains
    // when none is set.
    if (entry.subject && entry.subject->color)
        f.colour = quint32(*entry.subject->color);
    else if (entry.special && entry.special->color)
        f.colour = quint32(*entry.special->color);
    else if (row.color)
        f.colour = quint32(*row.color);
    return f;
}

QList<EntryMenuItem> entryMenu(const WeekEntry& entry, const std::optional<DoubleBlock>& doubleBlock,
                               const std::optional<WeekClip>& clip, const std::optional<QString>& swapLabel) {
    const EntryCardFacts f = entryCardFacts(entry, doubleBlock);
    // Special entries are left out here even if they hold text, so they get no continue, finished
    // or copy item and end with remove instead of clear.
    const bool content = f.hasContent && !f.special;
    const bool continued = entry.continuedIn.has_value();
    QList<EntryMenuItem> items;
    const auto add = [&](EntryAction action, QString label, QString icon) {
        items.append({action, std::move(label), std::move(icon)});
    };
    if (!f.special) add(EntryAction::assign, u"Stunde zuordnen"_s, u"link"_s);
    EntryMenuItem dbl{EntryAction::toggleDouble, u"Doppelstunde"_s, {}, f.canToggleDouble, true, entry.item.isDoppelstunde};
    // The reason is given only where it really blocks: an entry that is already double stays
    // enabled and shows none.
    if (!entry.item.isDoppelstunde && doubleBlock) dbl.reason = doubleBlockText(*doubleBlock);
    items << dbl;
    if (f.canTeachTogether) add(EntryAction::together, u"Gemeinsam unterrichten"_s, u"merge"_s);
    if (f.canSplit) add(EntryAction::split, u"Nach Klassenstufen teilen"_s, u"call_split"_s);
    if (swapLabel) add(EntryAction::swapWeek, *swapLabel, u"swap_horiz"_s);
    if (content && !continued)
        add(EntryAction::continueLater, u"Nicht fertig geworden …"_s, entry.item.nichtFertig ? u"pending"_s : u"redo"_s);
    if (content && continued) add(EntryAction::finished, u"Doch fertig"_s, u"done"_s);
    if (content) add(EntryAction::copy, u"Kopieren"_s, u"content_copy"_s);
    // An entry cannot be pasted onto itself, hence the id comparison.
    if (clip && clip->entryId != entry.item.id && !f.special)
        add(EntryAction::paste, AppLocalizations::of().entryPaste(clip->description), u"content_paste"_s);
    items.append(EntryMenuItem{});  // the divider
    if (!content)
        add(EntryAction::remove, u"Eintrag entfernen"_s, u"delete"_s);
    else
        add(EntryAction::clear, u"Zuordnung entfernen"_s, u"link_off"_s);
    return items;
}
