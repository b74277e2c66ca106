/*
 * Turns a lesson, its week slot and the field switches into the texts, margin marks and menu items
 * the editor shows. The functions work from their arguments and the localised strings alone and
 * keep nothing between calls but constants built on first use. The count in the margin comes from
 * the same term split that callers can use for the list itself, so the two agree. Menu entries
 * carry an action value, which the editor state later carries out.
 */
#include "lesson_editor_texts.h"

#include "l10n/app_localizations.h"
#include "ui/shared/entry_commands/entry_actions.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace lessonEditor {

QStringList splitTerms(const QString& text) {
    static const QRegularExpression separators(u"[,;\n]"_s);
    QStringList out;
    for (const QString& part : text.split(separators)) {
        // Trimming comes before the emptiness test, so a part of blanks alone is dropped too: "a,
        // ;b," gives "a" and "b".
        const QString term = part.trimmed();
        if (!term.isEmpty()) out << term;
    }
    return out;
}

QString joinTerms(const QStringList& terms) { return terms.join(u", "_s); }

QString oneParagraph(const QString& text) {
    static const QRegularExpression breaks(u"[\r\n\u2028\u2029]+"_s);
    return QString(text).replace(breaks, u" "_s);
}

QString breadcrumb(const EditableLesson& lesson) {
    QStringList parts;
    if (lesson.context) {
        const LessonContext& c = *lesson.context;
        // The class name wins; the grade is used only when that name is empty, and with neither
        // the line starts at the subject.
        if (!c.klasse.isEmpty()) parts << c.klasse;
        else if (c.subjectStufe) parts << AppLocalizations::of().contentStufe(*c.subjectStufe);
        parts << c.subjectTitle << c.unitTitle;
    }
    // A null QString equals an empty one, so this drops every empty part and no stray " · "
    // appears. With only the subject "Mathe" filled, the result is plain "Mathe".
    parts.removeAll(QString());
    return parts.isEmpty() ? lesson.path : parts.join(u" · "_s);
}

QString positionText(const EditableLesson& lesson) {
    if (!lesson.context || !lesson.context->index || !lesson.context->count) return {};
    return AppLocalizations::of().lessonNumberOf(*lesson.context->index, *lesson.context->count);
}

QString doubleChipReason(const std::optional<DoubleBlock>& block, bool isDouble) {
    // A lesson that is already double gets no reason even if a block is set, so it can still be
    // turned back into a single one.
    if (isDouble || !block) return {};
    return *block == DoubleBlock::nextTaken ? u"Die folgende Stunde ist schon belegt."_s
                                            : u"Die letzte Stunde des Tages kann keine Doppelstunde sein."_s;
}

const QList<FieldSwitch>& fieldSwitches() {
    // Each row ties a label to the member it is read from and the column it is written to. Both
    // pointers must name the same setting; a mixed pair would still compile.
    static const QList<FieldSwitch> all{
        {"Hausaufgabe", &EinstellungenRow::zeigeHausaufgabe, &EinstellungenCompanion::zeigeHausaufgabe},
        {"Material", &EinstellungenRow::zeigeMaterial, &EinstellungenCompanion::zeigeMaterial},
        {"Differenzierung", &EinstellungenRow::zeigeDifferenzierung, &EinstellungenCompanion::zeigeDifferenzierung},
        {"Fachbegriffe", &EinstellungenRow::zeigeFachbegriffe, &EinstellungenCompanion::zeigeFachbegriffe},
        {"Aufwärmübung", &EinstellungenRow::zeigeAue, &EinstellungenCompanion::zeigeAue},
        {"Psychomotorik", &EinstellungenRow::zeigePsy, &EinstellungenCompanion::zeigePsy},
        {"Schülerbeobachtung", &EinstellungenRow::zeigeSchuelerbeobachtung,
         &EinstellungenCompanion::zeigeSchuelerbeobachtung},
    };
    return all;
}

QVariantMap MarginMark::toMap() const {
    return {{u"section"_s, section}, {u"tooltip"_s, tooltip}, {u"icon"_s, icon},     {u"number"_s, number},
            {u"caption"_s, caption}, {u"faint"_s, faint},     {u"filled"_s, filled}, {u"tinted"_s, tinted}};
}

QList<MarginMark> marginMarks(const MarginInput& in) {
    QList<MarginMark> out;
    if (in.homework) {
        // Homework of blanks alone counts as unwritten. The faint and filled looks are exact
        // opposites here.
        const bool written = !in.homeworkText.trimmed().isEmpty();
        out << MarginMark{u"homework"_s, u"Hausaufgabe"_s, {}, u"HA"_s, {}, !written, written, false};
    }
    if (in.material) {
        MarginMark m{u"material"_s, AppLocalizations::of().lessonMarginMaterial(in.materialsOpen, in.materialsTotal)};
        // The total is tested first, because with no materials the open count is 0 as well and
        // would earn the check mark. 0 of 0 shows the backpack, 0 of 3 the check, 2 of 3 "2
        // offen".
        if (in.materialsTotal == 0) {
            m.icon = u"backpack"_s;
            m.faint = true;
        } else if (in.materialsOpen == 0) {
            m.icon = u"check"_s;
        } else {
            m.number = QString::number(in.materialsOpen);
            m.caption = u"offen"_s;
        }
        out << m;
    }
    if (in.terms) {
        // Duplicates count separately: "a, b; a" shows 3.
        const int count = int(splitTerms(in.termsText).size());
        out << MarginMark{u"terms"_s, u"Fachbegriffe"_s, {}, QString::number(count), u"Begr."_s, count == 0, false, false};
    }
    // This mark depends on its switch alone and never tells whether an observation has been
    // written.
    if (in.observation) out << MarginMark{u"observation"_s, u"Schülerbeobachtung"_s, u"lock_outline"_s, {}, {}, false, false, true};
    return out;
}

QList<EntryMenuItem> entryMenu(const EntrySlot& slot, bool hasContent) {
    QList<EntryMenuItem> out;
    if (!slot.isSpecial) out << EntryMenuItem{EntryAction::assignOther, u"Andere Stunde zuordnen"_s, u"link"_s};
    // At most one of these two appears: a slot with a grade can be joined, one without can be
    // split if its class has at least two grades.
    if (slot.stufe) out << EntryMenuItem{EntryAction::together, u"Gemeinsam unterrichten"_s, u"merge_type"_s};
    else if (slot.classStufen.size() > 1)
        out << EntryMenuItem{EntryAction::split, u"Nach Klassenstufen teilen"_s, u"call_split"_s};
    if (slot.weekSwap) out << EntryMenuItem{EntryAction::swapWeek, periodSwapLabel(AppLocalizations::of(), *slot.weekSwap), u"swap_vert"_s};
    if (!slot.isSpecial && hasContent) {
        if (slot.continuedIn)
            out << EntryMenuItem{EntryAction::finished, u"Doch fertig"_s, u"task_alt"_s};
        else
            out << EntryMenuItem{EntryAction::continueLater, u"Nicht fertig geworden …"_s,
                                 slot.notFinished ? u"pending"_s : u"redo"_s};
        out << EntryMenuItem{EntryAction::copy, u"Kopieren"_s, u"content_copy"_s};
    }
    // Added without a condition, so the menu is never empty.
    out << EntryMenuItem{EntryAction::remove, u"Aus dem Wochenplan entfernen"_s, u"delete"_s};
    return out;
}

}  // namespace lessonEditor
