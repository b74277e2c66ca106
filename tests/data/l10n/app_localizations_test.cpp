/*
 * Pins the German interface texts word for word by calling the generated messages and comparing
 * whole strings. Each test fetches the shared instance through AppLocalizations::of() and changes
 * nothing on it, so the tests can run in any order. Where many messages are checked alike, a test
 * builds a table of Case rows and hands it to expectAll, which compares them one by one. The later
 * tests check single characters, the raw insertion of parameters and the choice of instance by
 * locale directly. A deliberate change of wording therefore has to be made here as well.
 */
#include "l10n/app_localizations.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// One row of a table. The rows are brace-initialised by position, so the order of the fields
// matters: both texts are QStrings, and the compiler would accept them swapped, which would turn
// the roles round in a failure report.
struct Case {
    const char* label;
    // The message is already formatted when the row is built. All calls of a table thus run before
    // its first comparison, and an exception in one of them ends the test without any row being
    // compared.
    QString actual;
    // QString equality compares UTF-16 code units without normalising. An "ö" stored as "o" plus a
    // combining mark would not match the single code point, although both look the same on screen.
    QString expected;
};

// The braced lists in the tests become a temporary vector that lives until this call returns, so
// the const reference is enough as long as no row is kept beyond it.
void expectAll(const std::vector<Case>& cases) {
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run shows every wrong
    // text. The framework reports this same source line for all rows; the label is what tells
    // which row failed.
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.label;
}

}  // namespace

// German one/other: only exactly 1 is singular; 0, 2, larger and negative counts take the plural.
TEST(AppLocalizations, PluralFormsFollowTheGermanOneOtherRule) {
    // Held by reference, not copied; LookupIsGermanOnly checks that looking up a German locale
    // yields this very object.
    const AppLocalizations& t = AppLocalizations::of();
    // Singular and plural are often whole different phrases, not a number plus an ending:
    // feedbackTooSoon(1) reads "In einer Minute" without a digit, and yearPlanImportLeft switches
    // from "sein Fach" to "ihr Fach". With several counts each one picks its own form:
    // contentSubjectSummary with 3 and 1 gives "3 Lernbereiche · 1 Stunde", its first noun coming
    // from the caller in both forms. The row for -1 expects "-1 Stunden", so the rule must not use
    // the absolute value, and 12345 must appear without a thousands separator.
    expectAll({
        {"contentLessonCount 0", t.contentLessonCount(0), u"0 Stunden"_s},
        {"contentLessonCount 1", t.contentLessonCount(1), u"1 Stunde"_s},
        {"contentLessonCount 2", t.contentLessonCount(2), u"2 Stunden"_s},
        {"contentLessonCount -1", t.contentLessonCount(-1), u"-1 Stunden"_s},
        {"contentLessonCount 12345", t.contentLessonCount(12345), u"12345 Stunden"_s},
        {"classesDeleteWithPlan 1", t.classesDeleteWithPlan(u"5a"_s, 1),
         u"5a löschen? Mit der Klasse geht ihr Jahresplan: 1 Eintrag."_s},
        {"classesDeleteWithPlan 0", t.classesDeleteWithPlan(u"5a"_s, 0),
         u"5a löschen? Mit der Klasse geht ihr Jahresplan: 0 Einträge."_s},
        {"classesDeleteWithPlan 7", t.classesDeleteWithPlan(u"5a"_s, 7),
         u"5a löschen? Mit der Klasse geht ihr Jahresplan: 7 Einträge."_s},
        {"contentSubjectSummary 1/1", t.contentSubjectSummary(u"Lernbereich"_s, u"Lernbereiche"_s, 1, 1),
         u"1 Lernbereich · 1 Stunde"_s},
        {"contentSubjectSummary 0/2", t.contentSubjectSummary(u"Lernbereich"_s, u"Lernbereiche"_s, 0, 2),
         u"0 Lernbereiche · 2 Stunden"_s},
        {"contentSubjectSummary 3/1", t.contentSubjectSummary(u"Lernbereich"_s, u"Lernbereiche"_s, 3, 1),
         u"3 Lernbereiche · 1 Stunde"_s},
        {"continuedMovedOn 1", t.continuedMovedOn(u"KW 12"_s, 1),
         u"Geht weiter in KW 12, eine Stunde rückt nach"_s},
        {"continuedMovedOn 0", t.continuedMovedOn(u"KW 12"_s, 0), u"Geht weiter in KW 12, 0 Stunden rücken nach"_s},
        {"continuedMovedOn 3", t.continuedMovedOn(u"KW 12"_s, 3), u"Geht weiter in KW 12, 3 Stunden rücken nach"_s},
        {"feedbackTooSoon 1", t.feedbackTooSoon(1),
         u"Du hast gerade erst Feedback gesendet. In einer Minute geht es wieder."_s},
        {"feedbackTooSoon 4", t.feedbackTooSoon(4),
         u"Du hast gerade erst Feedback gesendet. In 4 Minuten geht es wieder."_s},
        {"feedbackTooSoon 0", t.feedbackTooSoon(0),
         u"Du hast gerade erst Feedback gesendet. In 0 Minuten geht es wieder."_s},
        {"pickerSearchMore 1", t.pickerSearchMore(1),
         u"Ein weiterer Treffer. Gib mehr ein, um die Suche einzugrenzen."_s},
        {"pickerSearchMore 2", t.pickerSearchMore(2), u"2 weitere Treffer. Gib mehr ein, um die Suche einzugrenzen."_s},
        {"pickerSearchMore 0", t.pickerSearchMore(0), u"0 weitere Treffer. Gib mehr ein, um die Suche einzugrenzen."_s},
        {"weekMarginMore 1", t.weekMarginMore(1), u"1 weitere"_s},
        {"weekMarginMore 5", t.weekMarginMore(5), u"5 weitere"_s},
        {"yearPlanClearConfirm 1", t.yearPlanClearConfirm(1),
         u"1 Eintrag wird entfernt. Die Klasse und ihre Fächer bleiben."_s},
        {"yearPlanClearConfirm 2", t.yearPlanClearConfirm(2),
         u"2 Einträge (Themen, Proben und Termine) werden entfernt. Die Klasse und ihre Fächer bleiben."_s},
        {"yearPlanClearConfirm 0", t.yearPlanClearConfirm(0),
         u"0 Einträge (Themen, Proben und Termine) werden entfernt. Die Klasse und ihre Fächer bleiben."_s},
        {"yearPlanImported 1", t.yearPlanImported(1), u"1 Eintrag übernommen"_s},
        {"yearPlanImported 0", t.yearPlanImported(0), u"0 Einträge übernommen"_s},
        {"yearPlanImported 14", t.yearPlanImported(14), u"14 Einträge übernommen"_s},
        {"yearPlanImportLeft 1", t.yearPlanImportLeft(1),
         u"1 Eintrag bleibt draußen, weil für sein Fach keines gewählt ist."_s},
        {"yearPlanImportLeft 2", t.yearPlanImportLeft(2),
         u"2 Einträge bleiben draußen, weil für ihr Fach keines gewählt ist."_s},
        {"yearPlanImportSummary 1/2/0", t.yearPlanImportSummary(1, 2, 0), u"1 Thema, 2 Proben und 0 Termine"_s},
        {"yearPlanImportSummary 0/1/1", t.yearPlanImportSummary(0, 1, 1), u"0 Themen, 1 Probe und 1 Termin"_s},
        {"yearPlanImportSummary 3/0/2", t.yearPlanImportSummary(3, 0, 2), u"3 Themen, 0 Proben und 2 Termine"_s},
        {"yearPlanWeeks 1", t.yearPlanWeeks(1), u"1 Woche"_s},
        {"yearPlanWeeks 0", t.yearPlanWeeks(0), u"0 Wochen"_s},
        {"yearPlanWeeks 40", t.yearPlanWeeks(40), u"40 Wochen"_s},
    });
}

// A select takes the piece whose key equals the text exactly, else the last piece.
TEST(AppLocalizations, SelectFormsMatchTheKeyExactly) {
    const AppLocalizations& t = AppLocalizations::of();
    // The caller passes the grammatical gender and the noun separately, and the two are not
    // checked against each other. "M" and "m " match no key and so get the last piece, "ein",
    // where "m" gives "einen". In yearPlanLinkHint the forms for m and n are both "ein", so only f
    // shows a difference there. Its row reads "eine Sequenz, eine Sequenz" because the first noun
    // is the parameter and the second belongs to the fixed text.
    expectAll({
        {"clip m", t.contentClipIntoLernbereich(u"m"_s, u"Lernbereich"_s), u"In einen Lernbereich einfügen"_s},
        {"clip f", t.contentClipIntoLernbereich(u"f"_s, u"Sequenz"_s), u"In eine Sequenz einfügen"_s},
        {"clip n", t.contentClipIntoLernbereich(u"n"_s, u"Kapitel"_s), u"In ein Kapitel einfügen"_s},
        {"clip empty", t.contentClipIntoLernbereich(QString(), u"Thema"_s), u"In ein Thema einfügen"_s},
        {"clip M (case)", t.contentClipIntoLernbereich(u"M"_s, u"Lernbereich"_s), u"In ein Lernbereich einfügen"_s},
        {"clip m + blank", t.contentClipIntoLernbereich(u"m "_s, u"Lernbereich"_s),
         u"In ein Lernbereich einfügen"_s},
        {"hint f", t.yearPlanLinkHint(u"f"_s, u"Sequenz"_s),
         u"Optional: eine Sequenz, eine Sequenz oder eine Einheit aus dem Unterricht."_s},
        {"hint m", t.yearPlanLinkHint(u"m"_s, u"Lernbereich"_s),
         u"Optional: ein Lernbereich, eine Sequenz oder eine Einheit aus dem Unterricht."_s},
        {"hint n", t.yearPlanLinkHint(u"n"_s, u"Kapitel"_s),
         u"Optional: ein Kapitel, eine Sequenz oder eine Einheit aus dem Unterricht."_s},
    });
}

// Every other member once, with its exact text.
TEST(AppLocalizations, MessagesWithParametersReadExactly) {
    const AppLocalizations& t = AppLocalizations::of();
    // Most parameters are plain strings or numbers, so the compiler does not notice swapped
    // arguments; differing values such as 3 and 8 in "3 von 8" make a swap visible. The order is
    // not uniform: periodSwap takes the week type before the subject, periodSwapShort the subject
    // before the week type, and curriculumCovered takes first the noun it prints after the
    // numbers. Some templates add punctuation themselves: lessonPlacedAt gets "3.–4" and supplies
    // the last dot in "3.–4. Stunde". Numbers are written without grouping, as in 250000.
    expectAll({
        {"aboutVersion", t.aboutVersion(u"1.4.2"_s), u"Version 1.4.2"_s},
        {"backupConfirmBody", t.backupConfirmBody(1234),
         u"Alle vorhandenen Daten werden durch die Sicherung ersetzt (1234 Zeilen). "
         u"Das lässt sich nicht rückgängig machen."_s},
        {"backupExported", t.backupExported(1), u"Sicherung gespeichert: 1 Zeilen"_s},
        {"backupRestored", t.backupRestored(250000), u"Sicherung eingelesen: 250000 Zeilen"_s},
        {"breakDutyWhen", t.breakDutyWhen(u"Dienstag"_s, 2), u"Dienstag, Pause nach der 2. Stunde"_s},
        {"classesDeleted", t.classesDeleted(u"7b"_s), u"7b gelöscht"_s},
        {"classesStufenList", t.classesStufenList(u"3, 4"_s), u"Stufen 3, 4"_s},
        {"contentAddLernbereich", t.contentAddLernbereich(u"Lernbereich"_s), u"Lernbereich hinzufügen"_s},
        {"contentClipCopied", t.contentClipCopied(u"Brüche"_s), u"„Brüche“ kopiert"_s},
        {"contentClipCut", t.contentClipCut(u"Brüche"_s), u"„Brüche“ ausgeschnitten"_s},
        {"contentDeleteConfirm", t.contentDeleteConfirm(u"Brüche"_s),
         u"„Brüche“ löschen? Wochen, die darauf zugreifen, bleiben unverändert."_s},
        {"contentMaterialChip", t.contentMaterialChip(2, 5), u"Material 2/5"_s},
        {"contentMoreLernbereiche", t.contentMoreLernbereiche(u"Lernbereiche"_s), u"Weitere Lernbereiche"_s},
        {"contentPasteHere", t.contentPasteHere(u"Brüche"_s), u"„Brüche“ hier einfügen"_s},
        {"contentPlannedOfTotal", t.contentPlannedOfTotal(3, 8), u"3 von 8 bereits im Wochenplan"_s},
        {"contentStufe", t.contentStufe(4), u"Klasse 4"_s},
        {"continued", t.continued(u"KW 13"_s), u"Geht weiter in KW 13"_s},
        {"continueMovedOff", t.continueMovedOff(u"Brüche"_s),
         u"In den angelegten Wochen ist keine Stunde mehr frei: Beim Nachrücken fällt „Brüche“ aus dem Plan."_s},
        {"continueReplaceTitle", t.continueReplaceTitle(u"Brüche"_s), u"„Brüche“ ersetzen?"_s},
        {"curriculumCovered", t.curriculumCovered(u"Lernbereichen"_s, 2, 9), u"2 von 9 Lernbereichen angelegt"_s},
        {"curriculumCreate", t.curriculumCreate(u"Lernbereich"_s), u"Als Lernbereich anlegen"_s},
        {"curriculumFor", t.curriculumFor(u"Bayern"_s, 3), u"Bayern · Klasse 3"_s},
        {"curriculumSuggestions", t.curriculumSuggestions(u"Bayern"_s), u"Aus dem Lehrplan Bayern"_s},
        {"entryAddAt", t.entryAddAt(u"Mo"_s, 3), u"Mo, 3. Stunde"_s},
        {"entryPaste", t.entryPaste(u"Deutsch"_s), u"Einfügen: Deutsch"_s},
        {"feedbackSentAlong", t.feedbackSentAlong(u"1.4.2"_s, u"Windows"_s),
         u"Mitgeschickt werden: Version 1.4.2 auf Windows."_s},
        {"feedbackWithName", t.feedbackWithName(u"Anna"_s), u"Mit meinem Namen senden (Anna)"_s},
        {"lessonContinuationStopped", t.lessonContinuationStopped(u"Aufgabe 3"_s), u"Aufgehört: Aufgabe 3"_s},
        {"lessonContinuedFrom", t.lessonContinuedFrom(u"Mo, 10.3."_s), u"Fortsetzung der Stunde von Mo, 10.3."_s},
        {"lessonContinuedIn", t.lessonContinuedIn(u"KW 12"_s), u"Nicht fertig geworden – geht weiter in KW 12"_s},
        {"lessonMarginMaterial", t.lessonMarginMaterial(1, 3), u"Material: 1 von 3 offen"_s},
        {"lessonNumberOf", t.lessonNumberOf(2, 6), u"Stunde 2 von 6"_s},
        {"lessonPlacedAt", t.lessonPlacedAt(12, u"Mo"_s, u"3.–4"_s), u"KW 12 · Mo, 3.–4. Stunde"_s},
        {"lessonPlacedMore", t.lessonPlacedMore(2), u"+2 weitere"_s},
        {"lessonWeekVersionNotice", t.lessonWeekVersionNotice(9),
         u"Eigene Fassung für KW 9. Die Stunde in der Sequenz bleibt unverändert."_s},
        {"linksOpenTooltip", t.linksOpenTooltip(u"C:\\Material\\blatt.pdf"_s), u"Öffnen: C:\\Material\\blatt.pdf"_s},
        {"materialCount", t.materialCount(0, 4), u"0 von 4 erledigt"_s},
        {"materialMovedToCopy", t.materialMovedToCopy(u"Arbeitsblatt"_s),
         u"„Arbeitsblatt“ ist erstellt – jetzt noch kopieren."_s},
        {"partBadge", t.partBadge(2), u"Kl. 2"_s},
        {"partEmpty", t.partEmpty(2), u"Klasse 2"_s},
        {"partFill", t.partFill(2), u"Stunde für Klasse 2 eintragen"_s},
        {"periodSwap", t.periodSwap(u"B"_s, u"Sport"_s), u"Stattdessen Sport (B-Woche)"_s},
        {"periodSwapBody", t.periodSwapBody(u"Sport"_s),
         u"Was für diese Stunde schon geplant ist, wird dabei aus der Woche genommen. An ihre Stelle kommt Sport."_s},
        {"periodSwapped", t.periodSwapped(u"A"_s, u"Kunst"_s), u"Diese Woche hier Kunst (A-Woche)."_s},
        {"periodSwapShort", t.periodSwapShort(u"Kunst"_s, u"A"_s), u"Kunst (A-Woche)"_s},
        {"periodSwapTitle", t.periodSwapTitle(u"B"_s), u"Stunde der B-Woche halten?"_s},
        {"pickerContinueFrom", t.pickerContinueFrom(u"Brüche"_s), u"nicht fertig: Brüche"_s},
        {"pickerContinueLesson", t.pickerContinueLesson(u"Brüche"_s), u"Brüche fortsetzen"_s},
        {"pickerPasteLesson", t.pickerPasteLesson(u"Brüche"_s), u"Brüche einfügen"_s},
        {"pickerPlanned", t.pickerPlanned(u"KW 12"_s), u"geplant: KW 12"_s},
        {"pickerPlannedCountLabel", t.pickerPlannedCountLabel(5, 20), u"5 von 20 Stunden im Schuljahr geplant"_s},
        {"pickerSearchAllSubjects", t.pickerSearchAllSubjects(u"3a"_s), u"Alle Fächer von 3a"_s},
        {"pickerSearchClass", t.pickerSearchClass(u"3a"_s), u"In allen Fächern von 3a suchen"_s},
        {"pickerSearchIn", t.pickerSearchIn(u"Mathematik"_s), u"In Mathematik suchen"_s},
        {"pickerTaught", t.pickerTaught(u"Mo, 3.3."_s), u"gehalten: Mo, 3.3."_s},
        {"pickerYearPlanTopics", t.pickerYearPlanTopics(u"Brüche, Dezimalzahlen"_s),
         u"Jahresplan: Brüche, Dezimalzahlen"_s},
        {"probeLessonNamed", t.probeLessonNamed(u"Diktat"_s), u"Probe: Diktat"_s},
        {"settingsImportDone", t.settingsImportDone(312), u"312 Zeilen übernommen"_s},
        {"specialPeriodRemoved", t.specialPeriodRemoved(u"Förderstunde"_s),
         u"„Förderstunde“ entfernt. Wo sie schon eingetragen ist, bleibt sie stehen."_s},
        {"syncDone", t.syncDone(u"14:05"_s), u"Zuletzt abgeglichen um 14:05 Uhr."_s},
        {"todayOpenCount", t.todayOpenCount(3), u"3 offen"_s},
        {"updateAvailable", t.updateAvailable(u"1.5.0"_s), u"Neue Version 1.5.0 verfügbar"_s},
        {"weekDeleteTitle", t.weekDeleteTitle(7), u"Wochenplan für KW 7 löschen?"_s},
        {"weekLabel", t.weekLabel(53), u"KW 53"_s},
        {"weekMarginDuty", t.weekMarginDuty(2), u"nach der 2."_s},
        {"weekMarginMaterialOpen", t.weekMarginMaterialOpen(1), u"1 offen"_s},
        {"weekMarginReminderRemoved", t.weekMarginReminderRemoved(u"Elternbrief"_s), u"„Elternbrief“ gestrichen"_s},
        {"weekTypeAskBody", t.weekTypeAskBody(u"KW 37"_s, u"8.9. – 12.9."_s),
         u"Ist die KW 37 (8.9. – 12.9.) eine A- oder eine B-Woche? Danach wechseln sich A- und B-Wochen ab, "
         u"Ferienwochen werden übersprungen."_s},
        {"weekTypeEmpty", t.weekTypeEmpty(u"A"_s), u"A: frei"_s},
        {"weekTypeEveryWeekBody", t.weekTypeEveryWeekBody(u"B"_s),
         u"Was in der B-Woche in dieser Stunde steht, wird dabei entfernt."_s},
        {"weekTypeFill", t.weekTypeFill(u"A"_s), u"Fach für die A-Woche eintragen"_s},
        {"weekTypeName", t.weekTypeName(u"B"_s), u"B-Woche"_s},
        {"yearPlanAiStep1", t.yearPlanAiStep1(u"3a"_s),
         u"Kopiere die Vorlage. Sie beschreibt das Format und nennt die Fächer und Lernbereiche der 3a."_s},
        {"yearPlanCarryTitle", t.yearPlanCarryTitle(u"3a"_s, u"2024/2025"_s), u"Übernehmen aus 3a (2024/2025)"_s},
        {"yearPlanCell", t.yearPlanCell(u"Deutsch"_s, 38), u"Deutsch · KW 38"_s},
        {"yearPlanClearTitle", t.yearPlanClearTitle(u"3a"_s), u"Jahresplan der 3a löschen?"_s},
        {"yearPlanFocusWeek", t.yearPlanFocusWeek(38), u"KW 38 groß anzeigen"_s},
        {"yearPlanImportOtherClass", t.yearPlanImportOtherClass(u"4b"_s, u"3a"_s),
         u"Die Datei ist für 4b; sie kommt in den Jahresplan der 3a."_s},
        {"yearPlanImportOtherYear", t.yearPlanImportOtherYear(u"2024/2025"_s, u"2025/2026"_s),
         u"Die Datei ist für das Schuljahr 2024/2025; ihre Kalenderwochen werden im Schuljahr 2025/2026 "
         u"eingetragen."_s},
        {"yearPlanImportTitle", t.yearPlanImportTitle(u"3a"_s), u"Jahresplan importieren: 3a"_s},
        {"yearPlanLb", t.yearPlanLb(u"2.1"_s), u"LB 2.1"_s},
        {"yearPlanNoLernbereiche", t.yearPlanNoLernbereiche(u"Lernbereiche"_s),
         u"Dieses Fach hat noch keine Lernbereiche."_s},
        {"yearPlanNoYear", t.yearPlanNoYear(u"24/25"_s),
         u"Aus dem Schuljahr „24/25“ lassen sich keine Wochen bestimmen. "
         u"Trag es bei der Klasse in der Form 2026/2027 ein."_s},
        {"yearPlanPastYear", t.yearPlanPastYear(u"2023/2024"_s),
         u"Das Schuljahr 2023/2024 ist vorbei. Der Plan bleibt zum Nachlesen und lässt sich über ⋮ "
         u"in einem neuen Schuljahr übernehmen."_s},
        {"yearPlanSubjectsTitle", t.yearPlanSubjectsTitle(u"3a"_s), u"Fächer im Jahresplan der 3a"_s},
        {"yearPlanWeekOption", t.yearPlanWeekOption(37, u"8.9."_s), u"KW 37 · 8.9."_s},
        {"yearPlanWeekRange", t.yearPlanWeekRange(36, 41), u"KW 36–41"_s},
    });
}

// These messages take no parameters, so a row can only fail through the fixed text itself. The
// comparison is case-sensitive: "noch frei" and "nicht fertig" have to stay in lower case.
TEST(AppLocalizations, PlainTexts) {
    const AppLocalizations& t = AppLocalizations::of();
    expectAll({
        {"breakDutyTooltip", t.breakDutyTooltip(), u"Pausenaufsicht eintragen oder ändern"_s},
        {"marginNextFree", t.marginNextFree(), u"noch frei"_s},
        {"materialDone", t.materialDone(), u"Erledigt"_s},
        {"materialWeekEmpty", t.materialWeekEmpty(), u"Für diese Woche ist kein Material eingetragen."_s},
        {"pickerFromLibrary", t.pickerFromLibrary(), u"Aus der Bibliothek"_s},
        {"pickerWriteOwn", t.pickerWriteOwn(), u"Selbst schreiben"_s},
        {"sequenceDocumentEmpty", t.sequenceDocumentEmpty(), u"Diese Sequenz hat noch keine Stunden."_s},
        {"todayAllDone", t.todayAllDone(), u"Alles erledigt"_s},
        {"todayBeforeLessons", t.todayBeforeLessons(), u"Vor dem Unterricht"_s},
        {"weekMarginDuties", t.weekMarginDuties(), u"Aufsicht"_s},
        {"weekMarginEvents", t.weekMarginEvents(), u"Termine"_s},
        {"weekMarginRemember", t.weekMarginRemember(), u"Nicht vergessen"_s},
        {"weekMarginTests", t.weekMarginTests(), u"Proben"_s},
        {"weekMarginUnfinished", t.weekMarginUnfinished(), u"nicht fertig"_s},
    });
}

// The typographic marks are the exact code points, not look-alikes:
// „ U+201E, “ U+201C, – U+2013, · U+00B7, ⋮ U+22EE.
TEST(AppLocalizations, TypographicMarksAreTheExactCodePoints) {
    const AppLocalizations& t = AppLocalizations::of();
    // A one-letter parameter keeps the positions easy to count: index 0 is the opening mark, 1 the
    // x, 2 the closing mark, 3 the blank, and 4 to 10 hold "kopiert".
    const QString quoted = t.contentClipCopied(u"x"_s);
    // This makes 11 code units in all. ASSERT ends the test on another length, because at() below
    // must not be called with an index outside the string.
    ASSERT_EQ(quoted.size(), 11);
    // unicode() returns a single UTF-16 code unit. That suffices here, since the marks checked in
    // this test all lie below U+10000 and need no surrogate pair.
    EXPECT_EQ(quoted.at(0).unicode(), 0x201E);
    EXPECT_EQ(quoted.at(2).unicode(), 0x201C);
    EXPECT_EQ(t.yearPlanWeekRange(1, 2), u"KW 1\u20132"_s);
    // Between two parts of a sentence the same dash stands with an ordinary blank on either side,
    // unlike in the range above.
    EXPECT_EQ(t.lessonContinuedIn(u"x"_s), u"Nicht fertig geworden \u2013 geht weiter in x"_s);
    EXPECT_EQ(t.yearPlanCell(u"x"_s, 1), u"x \u00B7 KW 1"_s);
    // Only the presence of the mark matters here; the full sentence around it is compared in
    // MessagesWithParametersReadExactly.
    EXPECT_TRUE(t.yearPlanPastYear(u"x"_s).contains(QChar(0x22EE)));
    // No straight quotes, hyphen-minus dashes or non-breaking spaces slipped in anywhere.
    for (const QString& s : {t.contentDeleteConfirm(u"x"_s), t.materialMovedToCopy(u"x"_s),
                             t.yearPlanNoYear(u"x"_s), t.continueMovedOff(u"x"_s), t.weekTypeAskBody(u"x"_s, u"y"_s)}) {
        // The parameters are just "x" and "y", so a forbidden character found here can only come
        // from the fixed text of the message.
        EXPECT_FALSE(s.contains(u'"')) << s.toStdString();
        // A non-breaking space looks like a normal blank in printed output, so a plain comparison
        // could fail with two texts that seem identical. Searching for the code point names the
        // cause.
        EXPECT_FALSE(s.contains(QChar(0x00A0))) << s.toStdString();
        // The blanks are part of the search text on purpose: hyphens inside words stay allowed,
        // such as those in "eine A- oder eine B-Woche" from weekTypeAskBody.
        EXPECT_FALSE(s.contains(u" - "_s)) << s.toStdString();
    }
}

// Parameters go in untouched: no trimming, escaping or re-casing.
TEST(AppLocalizations, ParametersAreInsertedAsTheyAre) {
    const AppLocalizations& t = AppLocalizations::of();
    // The parameter begins with two blanks, ends with one and brings its own quotation marks and
    // tags. All of it must reappear between the marks of the template, so a caller that shows the
    // text as rich text has to do any escaping itself.
    EXPECT_EQ(t.contentClipCopied(u"  „Mein“ <b>Titel</b> "_s), u"„  „Mein“ <b>Titel</b> “ kopiert"_s);
    // A null QString is inserted as nothing, and the fixed remainder "-Woche" is kept; the message
    // neither fails nor puts in a substitute.
    EXPECT_EQ(t.weekTypeName(QString()), u"-Woche"_s);
    EXPECT_EQ(t.classesDeleted(u"KLASSE 5a"_s), u"KLASSE 5a gelöscht"_s);
}

// Ties the two lookup functions together: a locale that isSupportedLocale accepts gets the shared
// instance, while for an unsupported one lookupAppLocalizations throws instead of quietly falling
// back to German.
TEST(AppLocalizations, LookupIsGermanOnly) {
    const AppLocalizations& t = AppLocalizations::of();
    // The name is the bare language without a territory, which fits the loop below, where Germany,
    // Austria and Switzerland all count as supported.
    EXPECT_EQ(t.localeName(), u"de"_s);
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany),
                                  QLocale(QLocale::German, QLocale::Austria),
                                  QLocale(QLocale::German, QLocale::Switzerland), QLocale(u"de"_s)}) {
        EXPECT_TRUE(isSupportedLocale(locale)) << locale.name().toStdString();
        // Comparing addresses demands the same object, not merely equal texts, so there is no
        // separate instance for a territory.
        EXPECT_EQ(&lookupAppLocalizations(locale), &t);
    }
    // QLocale::c() stands for Qt's neutral "C" locale. It has no German language, so it is refused
    // like English and does not serve as a default.
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        EXPECT_FALSE(isSupportedLocale(locale)) << locale.name().toStdString();
    }
    // A try block is used instead of EXPECT_THROW because the message of the exception is examined
    // too. An exception of an unrelated type would not be caught here and would make the framework
    // fail the test.
    try {
        lookupAppLocalizations(QLocale(QLocale::English, QLocale::UnitedStates));
        // Reached only if the call returned normally. FAIL records a fatal failure and leaves the
        // test function.
        FAIL() << "an English locale must be refused";
    } catch (const std::invalid_argument& e) {
        // The message has to name the refused locale in the form of QLocale::name(), with an
        // underscore: "en-US" would not be found. Only this part is required, so the wording
        // around it may change.
        EXPECT_NE(std::string(e.what()).find("en_US"), std::string::npos) << e.what();
    }
}
