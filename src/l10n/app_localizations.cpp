/*
 * Builds the German sentences behind the abstract catalogue by joining fixed fragments with the
 * caller's values. Numbers go through one helper and count-dependent wording through another, so
 * digits and singular rules are the same wherever those helpers are used. The class lives in the
 * unnamed namespace and is reached only through the two accessors at the end, which hand out the
 * same single object.
 */
#include "l10n/app_localizations.h"

#include <QLocale>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// QString::number ignores the locale, so 1200 becomes "1200" and not "1.200".
QString num(int n) { return QString::number(n); }

// German one/other: the singular only for exactly 1.
QString plural(int count, const QString& one, const QString& other) { return count == 1 ? one : other; }

// Holds no data and has only const methods, so one shared instance serves all callers. A text
// added to the base class must be overridden here too, otherwise this class stays abstract and the
// static object below does not compile.
class AppLocalizationsDe final : public AppLocalizations {
public:
    QString localeName() const override { return u"de"_s; }

    QString aboutVersion(const QString& version) const override { return u"Version "_s + version; }
    QString backupConfirmBody(int rows) const override {
        return u"Alle vorhandenen Daten werden durch die Sicherung ersetzt ("_s + num(rows) +
               u" Zeilen). Das lässt sich nicht rückgängig machen."_s;
    }
    QString backupExported(int rows) const override { return u"Sicherung gespeichert: "_s + num(rows) + u" Zeilen"_s; }
    QString backupRestored(int rows) const override { return u"Sicherung eingelesen: "_s + num(rows) + u" Zeilen"_s; }
    QString breakDutyTooltip() const override { return u"Pausenaufsicht eintragen oder ändern"_s; }
    // The dot after the number makes it an ordinal: "Montag" and 2 give "Montag, Pause nach der 2.
    // Stunde".
    QString breakDutyWhen(const QString& day, int period) const override {
        return day + u", Pause nach der "_s + num(period) + u". Stunde"_s;
    }
    QString classesDeleted(const QString& name) const override { return name + u" gelöscht"_s; }
    // The class name opens the sentence and the closing full stop is added after the plural
    // choice, so neither form carries its own: "3a löschen? Mit der Klasse geht ihr Jahresplan: 1
    // Eintrag."
    QString classesDeleteWithPlan(const QString& className, int count) const override {
        return className + u" löschen? Mit der Klasse geht ihr Jahresplan: "_s +
               plural(count, u"1 Eintrag"_s, num(count) + u" Einträge"_s) + u"."_s;
    }
    QString classesStufenList(const QString& grades) const override { return u"Stufen "_s + grades; }
    QString contentAddLernbereich(const QString& term) const override { return term + u" hinzufügen"_s; }
    QString contentClipCopied(const QString& title) const override { return u"„"_s + title + u"“ kopiert"_s; }
    QString contentClipCut(const QString& title) const override { return u"„"_s + title + u"“ ausgeschnitten"_s; }
    QString contentClipIntoLernbereich(const QString& gender, const QString& term) const override {
        // Accusative after "In": "m" gives "einen", "f" gives "eine", and every other value, the
        // neuter included, falls through to "ein". With "m" and "Lernbereich" the result is "In
        // einen Lernbereich einfügen".
        const QString article = gender == u"m"_s ? u"einen"_s : gender == u"f"_s ? u"eine"_s : u"ein"_s;
        return u"In "_s + article + u" "_s + term + u" einfügen"_s;
    }
    // The text promises that weeks using the deleted content stay as they are, so it has to change
    // together with that behaviour.
    QString contentDeleteConfirm(const QString& title) const override {
        return u"„"_s + title + u"“ löschen? Wochen, die darauf zugreifen, bleiben unverändert."_s;
    }
    QString contentLessonCount(int count) const override {
        return plural(count, u"1 Stunde"_s, num(count) + u" Stunden"_s);
    }
    QString contentMaterialChip(int done, int total) const override {
        return u"Material "_s + num(done) + u"/"_s + num(total);
    }
    QString contentMoreLernbereiche(const QString& termPlural) const override { return u"Weitere "_s + termPlural; }
    QString contentPasteHere(const QString& title) const override { return u"„"_s + title + u"“ hier einfügen"_s; }
    QString contentPlannedOfTotal(int planned, int total) const override {
        return num(planned) + u" von "_s + num(total) + u" bereits im Wochenplan"_s;
    }
    QString contentStufe(int grade) const override { return u"Klasse "_s + num(grade); }
    QString contentSubjectSummary(const QString& unitSingular, const QString& unitPlural, int units,
                                  int lessons) const override {
        // Two independent plural choices: 1 unit and 12 lessons give the singular noun before the
        // dot and "12 Stunden" after it.
        return plural(units, u"1 "_s + unitSingular, num(units) + u" "_s + unitPlural) + u" · "_s +
               plural(lessons, u"1 Stunde"_s, num(lessons) + u" Stunden"_s);
    }
    QString continued(const QString& target) const override { return u"Geht weiter in "_s + target; }
    QString continuedMovedOn(const QString& target, int count) const override {
        // The verb changes with the count as well as the noun, so each form holds the whole
        // clause: "eine Stunde rückt nach" but "3 Stunden rücken nach". The singular spells the
        // number out.
        return u"Geht weiter in "_s + target + u", "_s +
               plural(count, u"eine Stunde rückt nach"_s, num(count) + u" Stunden rücken nach"_s);
    }
    QString continueMovedOff(const QString& title) const override {
        return u"In den angelegten Wochen ist keine Stunde mehr frei: Beim Nachrücken fällt „"_s + title +
               u"“ aus dem Plan."_s;
    }
    QString continueReplaceTitle(const QString& title) const override { return u"„"_s + title + u"“ ersetzen?"_s; }
    // "von 8" governs the dative, which is why the noun arrives already inflected: 3, 8 and
    // "Lernbereichen" give "3 von 8 Lernbereichen angelegt".
    QString curriculumCovered(const QString& termDativePlural, int covered, int total) const override {
        return num(covered) + u" von "_s + num(total) + u" "_s + termDativePlural + u" angelegt"_s;
    }
    QString curriculumCreate(const QString& term) const override { return u"Als "_s + term + u" anlegen"_s; }
    QString curriculumFor(const QString& subject, int grade) const override {
        return subject + u" · Klasse "_s + num(grade);
    }
    QString curriculumSuggestions(const QString& scope) const override { return u"Aus dem Lehrplan "_s + scope; }
    QString entryAddAt(const QString& day, int period) const override {
        return day + u", "_s + num(period) + u". Stunde"_s;
    }
    QString entryPaste(const QString& title) const override { return u"Einfügen: "_s + title; }
    QString feedbackSentAlong(const QString& version, const QString& platform) const override {
        return u"Mitgeschickt werden: Version "_s + version + u" auf "_s + platform + u"."_s;
    }
    QString feedbackTooSoon(int minutes) const override {
        // Whole sentences are chosen here because the singular is worded "In einer Minute" without
        // a digit, while 5 gives "In 5 Minuten".
        return plural(minutes, u"Du hast gerade erst Feedback gesendet. In einer Minute geht es wieder."_s,
                      u"Du hast gerade erst Feedback gesendet. In "_s + num(minutes) + u" Minuten geht es wieder."_s);
    }
    QString feedbackWithName(const QString& name) const override {
        return u"Mit meinem Namen senden ("_s + name + u")"_s;
    }
    QString lessonContinuationStopped(const QString& stoppedAt) const override { return u"Aufgehört: "_s + stoppedAt; }
    QString lessonContinuedFrom(const QString& source) const override {
        return u"Fortsetzung der Stunde von "_s + source;
    }
    QString lessonContinuedIn(const QString& target) const override {
        return u"Nicht fertig geworden – geht weiter in "_s + target;
    }
    // Counts what is still open, whereas materialCount and contentMaterialChip count what is done.
    // With 3 of 5 finished this must be called with 2 and 5 to read "Material: 2 von 5 offen".
    QString lessonMarginMaterial(int open, int total) const override {
        return u"Material: "_s + num(open) + u" von "_s + num(total) + u" offen"_s;
    }
    QString lessonNumberOf(int number, int total) const override {
        return u"Stunde "_s + num(number) + u" von "_s + num(total);
    }
    // The period is text here and only gets the ordinal dot appended: 40, "Montag" and "3" give
    // "KW 40 · Montag, 3. Stunde".
    QString lessonPlacedAt(int week, const QString& day, const QString& period) const override {
        return u"KW "_s + num(week) + u" · "_s + day + u", "_s + period + u". Stunde"_s;
    }
    QString lessonPlacedMore(int count) const override { return u"+"_s + num(count) + u" weitere"_s; }
    QString lessonWeekVersionNotice(int week) const override {
        return u"Eigene Fassung für KW "_s + num(week) + u". Die Stunde in der Sequenz bleibt unverändert."_s;
    }
    QString linksOpenTooltip(const QString& target) const override { return u"Öffnen: "_s + target; }
    QString marginNextFree() const override { return u"noch frei"_s; }
    QString materialCount(int done, int total) const override {
        return num(done) + u" von "_s + num(total) + u" erledigt"_s;
    }
    QString materialDone() const override { return u"Erledigt"_s; }
    QString materialMovedToCopy(const QString& title) const override {
        return u"„"_s + title + u"“ ist erstellt – jetzt noch kopieren."_s;
    }
    QString materialWeekEmpty() const override { return u"Für diese Woche ist kein Material eingetragen."_s; }
    QString partBadge(int grade) const override { return u"Kl. "_s + num(grade); }
    QString partEmpty(int grade) const override { return u"Klasse "_s + num(grade); }
    QString partFill(int grade) const override { return u"Stunde für Klasse "_s + num(grade) + u" eintragen"_s; }
    // The subjects come first in the sentence although they are the second parameter: "B" and
    // "Deutsch" give "Stattdessen Deutsch (B-Woche)".
    QString periodSwap(const QString& weekType, const QString& subjects) const override {
        return u"Stattdessen "_s + subjects + u" ("_s + weekType + u"-Woche)"_s;
    }
    // Tells the user that the lesson already planned is taken out of the week, so the wording is
    // tied to what the swap does.
    QString periodSwapBody(const QString& subject) const override {
        return u"Was für diese Stunde schon geplant ist, wird dabei aus der Woche genommen. An ihre Stelle kommt "_s +
               subject + u"."_s;
    }
    QString periodSwapped(const QString& weekType, const QString& subjects) const override {
        return u"Diese Woche hier "_s + subjects + u" ("_s + weekType + u"-Woche)."_s;
    }
    QString periodSwapShort(const QString& subjects, const QString& weekType) const override {
        return subjects + u" ("_s + weekType + u"-Woche)"_s;
    }
    QString periodSwapTitle(const QString& weekType) const override {
        return u"Stunde der "_s + weekType + u"-Woche halten?"_s;
    }
    QString pickerContinueFrom(const QString& title) const override { return u"nicht fertig: "_s + title; }
    QString pickerContinueLesson(const QString& title) const override { return title + u" fortsetzen"_s; }
    QString pickerFromLibrary() const override { return u"Aus der Bibliothek"_s; }
    QString pickerPasteLesson(const QString& title) const override { return title + u" einfügen"_s; }
    QString pickerPlanned(const QString& when) const override { return u"geplant: "_s + when; }
    QString pickerPlannedCountLabel(int planned, int total) const override {
        return num(planned) + u" von "_s + num(total) + u" Stunden im Schuljahr geplant"_s;
    }
    QString pickerSearchAllSubjects(const QString& className) const override {
        return u"Alle Fächer von "_s + className;
    }
    QString pickerSearchClass(const QString& className) const override {
        return u"In allen Fächern von "_s + className + u" suchen"_s;
    }
    QString pickerSearchIn(const QString& subject) const override { return u"In "_s + subject + u" suchen"_s; }
    QString pickerSearchMore(int count) const override {
        // Only the first half depends on the count: "Ein weiterer Treffer" or "4 weitere Treffer".
        // The advice after it starts with the full stop that ends either form.
        return plural(count, u"Ein weiterer Treffer"_s, num(count) + u" weitere Treffer"_s) +
               u". Gib mehr ein, um die Suche einzugrenzen."_s;
    }
    QString pickerTaught(const QString& when) const override { return u"gehalten: "_s + when; }
    QString pickerWriteOwn() const override { return u"Selbst schreiben"_s; }
    QString pickerYearPlanTopics(const QString& topics) const override { return u"Jahresplan: "_s + topics; }
    QString probeLessonNamed(const QString& title) const override { return u"Probe: "_s + title; }
    QString sequenceDocumentEmpty() const override { return u"Diese Sequenz hat noch keine Stunden."_s; }
    QString settingsImportDone(int rows) const override { return num(rows) + u" Zeilen übernommen"_s; }
    // Removal is described as leaving existing entries in place; the wording holds only as long as
    // the deletion does not reach into them.
    QString specialPeriodRemoved(const QString& title) const override {
        return u"„"_s + title + u"“ entfernt. Wo sie schon eingetragen ist, bleibt sie stehen."_s;
    }
    QString syncDone(const QString& time) const override {
        return u"Zuletzt abgeglichen um "_s + time + u" Uhr."_s;
    }
    QString todayAllDone() const override { return u"Alles erledigt"_s; }
    QString todayBeforeLessons() const override { return u"Vor dem Unterricht"_s; }
    QString todayOpenCount(int count) const override { return num(count) + u" offen"_s; }
    QString updateAvailable(const QString& version) const override {
        return u"Neue Version "_s + version + u" verfügbar"_s;
    }
    QString weekDeleteTitle(int week) const override { return u"Wochenplan für KW "_s + num(week) + u" löschen?"_s; }
    QString weekLabel(int week) const override { return u"KW "_s + num(week); }
    QString weekMarginDuties() const override { return u"Aufsicht"_s; }
    QString weekMarginDuty(int period) const override { return u"nach der "_s + num(period) + u"."_s; }
    QString weekMarginEvents() const override { return u"Termine"_s; }
    QString weekMarginMaterialOpen(int count) const override { return num(count) + u" offen"_s; }
    QString weekMarginMore(int count) const override {
        return plural(count, u"1 weitere"_s, num(count) + u" weitere"_s);
    }
    QString weekMarginRemember() const override { return u"Nicht vergessen"_s; }
    QString weekMarginReminderRemoved(const QString& text) const override {
        return u"„"_s + text + u"“ gestrichen"_s;
    }
    QString weekMarginTests() const override { return u"Proben"_s; }
    QString weekMarginUnfinished() const override { return u"nicht fertig"_s; }
    QString weekTypeAskBody(const QString& weekLabel, const QString& dates) const override {
        // Adjacent literals are joined before the suffix applies, so one _s after the last piece
        // covers the whole text. The piece before the line break must therefore keep its trailing
        // blank, or "werden" and "übersprungen" would run together.
        return u"Ist die "_s + weekLabel + u" ("_s + dates +
               u") eine A- oder eine B-Woche? Danach wechseln sich A- und B-Wochen ab, Ferienwochen werden "
               u"übersprungen."_s;
    }
    // Unlike its neighbours this adds no "-Woche"; what is passed stands in front of the colon
    // unchanged, so "A-Woche" gives "A-Woche: frei".
    QString weekTypeEmpty(const QString& weekType) const override { return weekType + u": frei"_s; }
    QString weekTypeEveryWeekBody(const QString& weekType) const override {
        return u"Was in der "_s + weekType + u"-Woche in dieser Stunde steht, wird dabei entfernt."_s;
    }
    QString weekTypeFill(const QString& weekType) const override {
        return u"Fach für die "_s + weekType + u"-Woche eintragen"_s;
    }
    // Turns the bare letter into the form that weekTypeEmpty can take as it is: "A" becomes
    // "A-Woche".
    QString weekTypeName(const QString& letter) const override { return letter + u"-Woche"_s; }
    QString yearPlanAiStep1(const QString& className) const override {
        return u"Kopiere die Vorlage. Sie beschreibt das Format und nennt die Fächer und Lernbereiche der "_s +
               className + u"."_s;
    }
    QString yearPlanCarryTitle(const QString& className, const QString& schoolYear) const override {
        return u"Übernehmen aus "_s + className + u" ("_s + schoolYear + u")"_s;
    }
    QString yearPlanCell(const QString& subject, int week) const override {
        return subject + u" · KW "_s + num(week);
    }
    QString yearPlanClearConfirm(int count) const override {
        // The plural names the kinds of entries, the singular does not. The sentence added after
        // the choice begins with a blank because both forms end in a full stop.
        return plural(count, u"1 Eintrag wird entfernt."_s,
                      num(count) + u" Einträge (Themen, Proben und Termine) werden entfernt."_s) +
               u" Die Klasse und ihre Fächer bleiben."_s;
    }
    QString yearPlanClearTitle(const QString& className) const override {
        return u"Jahresplan der "_s + className + u" löschen?"_s;
    }
    QString yearPlanFocusWeek(int week) const override { return u"KW "_s + num(week) + u" groß anzeigen"_s; }
    QString yearPlanImported(int count) const override {
        return plural(count, u"1 Eintrag übernommen"_s, num(count) + u" Einträge übernommen"_s);
    }
    QString yearPlanImportLeft(int count) const override {
        // Verb and possessive both follow the count ("bleibt … sein Fach", "bleiben … ihr Fach"),
        // so the two sentences are kept whole instead of sharing fragments.
        return plural(count, u"1 Eintrag bleibt draußen, weil für sein Fach keines gewählt ist."_s,
                      num(count) + u" Einträge bleiben draußen, weil für ihr Fach keines gewählt ist."_s);
    }
    QString yearPlanImportOtherClass(const QString& fileClass, const QString& className) const override {
        return u"Die Datei ist für "_s + fileClass + u"; sie kommt in den Jahresplan der "_s + className + u"."_s;
    }
    // Warns that the week numbers are kept and only the school year differs: KW 40 of the file is
    // entered as KW 40 of the target year.
    QString yearPlanImportOtherYear(const QString& fileYear, const QString& targetYear) const override {
        return u"Die Datei ist für das Schuljahr "_s + fileYear + u"; ihre Kalenderwochen werden im Schuljahr "_s +
               targetYear + u" eingetragen."_s;
    }
    QString yearPlanImportSummary(int topics, int tests, int events) const override {
        // Each count picks its own form, and zeros are written out instead of dropped: 3, 1 and 0
        // give "3 Themen, 1 Probe und 0 Termine".
        return plural(topics, u"1 Thema"_s, num(topics) + u" Themen"_s) + u", "_s +
               plural(tests, u"1 Probe"_s, num(tests) + u" Proben"_s) + u" und "_s +
               plural(events, u"1 Termin"_s, num(events) + u" Termine"_s);
    }
    QString yearPlanImportTitle(const QString& className) const override {
        return u"Jahresplan importieren: "_s + className;
    }
    QString yearPlanLb(const QString& number) const override { return u"LB "_s + number; }
    QString yearPlanLinkHint(const QString& gender, const QString& term) const override {
        // Nominative, so masculine and neuter share "ein" and only "f" needs a case of its own.
        // contentClipIntoLernbereich needs the accusative and cannot share this choice.
        const QString article = gender == u"f"_s ? u"eine"_s : u"ein"_s;
        return u"Optional: "_s + article + u" "_s + term + u", eine Sequenz oder eine Einheit aus dem Unterricht."_s;
    }
    QString yearPlanNoLernbereiche(const QString& termPlural) const override {
        return u"Dieses Fach hat noch keine "_s + termPlural + u"."_s;
    }
    // Quotes the school year as entered, since it could not be read, and shows the expected form
    // 2026/2027 next to it.
    QString yearPlanNoYear(const QString& schoolYear) const override {
        return u"Aus dem Schuljahr „"_s + schoolYear +
               u"“ lassen sich keine Wochen bestimmen. Trag es bei der Klasse in der Form 2026/2027 ein."_s;
    }
    QString yearPlanPastYear(const QString& schoolYear) const override {
        return u"Das Schuljahr "_s + schoolYear +
               u" ist vorbei. Der Plan bleibt zum Nachlesen und lässt sich über ⋮ in einem neuen Schuljahr "
               u"übernehmen."_s;
    }
    QString yearPlanSubjectsTitle(const QString& className) const override {
        return u"Fächer im Jahresplan der "_s + className;
    }
    QString yearPlanWeekOption(int week, const QString& monday) const override {
        return u"KW "_s + num(week) + u" · "_s + monday;
    }
    // "KW" stands once before both numbers, joined by an en dash: 40 and 43 give "KW 40–43". Equal
    // weeks are not merged, so 40 and 40 give "KW 40–40"; weekLabel words a single week.
    QString yearPlanWeekRange(int from, int to) const override { return u"KW "_s + num(from) + u"–"_s + num(to); }
    QString yearPlanWeeks(int count) const override {
        return plural(count, u"1 Woche"_s, num(count) + u" Wochen"_s);
    }
};

const AppLocalizationsDe& german() {
    // Created on the first call and kept until the program ends, so references handed out stay
    // valid in the meantime. The language guarantees that concurrent first calls construct it only
    // once.
    static const AppLocalizationsDe catalogue;
    return catalogue;
}

}  // namespace

const AppLocalizations& AppLocalizations::of() { return german(); }

// Compares the language alone and ignores the territory, so de_DE, de_AT and de_CH all pass while
// en_US does not.
bool isSupportedLocale(const QLocale& locale) { return locale.language() == QLocale::German; }

const AppLocalizations& lookupAppLocalizations(const QLocale& locale) {
    if (isSupportedLocale(locale)) return german();
    // There is no fallback to German here: the exception carries the locale's name, for instance
    // "en_US", so the message shows which setting was wrong.
    throw std::invalid_argument("AppLocalizations: unsupported locale \"" + locale.name().toStdString() +
                                "\"; the catalogue is German only");
}
