/*
 * Declares the interface through which texts are requested, one pure virtual method per message.
 * Callers get the shared catalogue from of(), or from lookupAppLocalizations when a locale has to
 * be checked, and hold it by reference without owning it. Methods return finished strings, so
 * plural forms and most articles are settled behind the interface, while nouns that vary are
 * passed in already inflected.
 */
#pragma once

#include <QString>

// A forward declaration is enough because the locale is only taken by reference here; code that
// creates one includes the Qt header itself.
class QLocale;

// The German message catalogue: every text that takes parameters (counts with German plural forms, names, week
// numbers, periods) and a few plain texts shared between views, so that every screen words them alike.
// Numbers are written in plain decimal digits without grouping; text parameters are inserted as they are.
// Plurals follow the German one/other rule: the singular for exactly 1, the plural for every other value.
class AppLocalizations {
public:
    // Virtual so that an implementation deleted through this base type is destroyed completely.
    virtual ~AppLocalizations() = default;

    // The catalogue of the running program. The user interface is German only, whatever the machine's locale.
    static const AppLocalizations& of();

    // "de": the locale the plural and select rules use.
    virtual QString localeName() const = 0;

    // Members in alphabetical order; getters for the fixed texts.
    virtual QString aboutVersion(const QString& version) const = 0;
    virtual QString backupConfirmBody(int rows) const = 0;
    virtual QString backupExported(int rows) const = 0;
    virtual QString backupRestored(int rows) const = 0;
    virtual QString breakDutyTooltip() const = 0;
    virtual QString breakDutyWhen(const QString& day, int period) const = 0;
    virtual QString classesDeleted(const QString& name) const = 0;
    // The count covers the entries of the class's year plan, which go with the class.
    virtual QString classesDeleteWithPlan(const QString& className, int count) const = 0;
    virtual QString classesStufenList(const QString& grades) const = 0;
    virtual QString contentAddLernbereich(const QString& term) const = 0;
    virtual QString contentClipCopied(const QString& title) const = 0;
    virtual QString contentClipCut(const QString& title) const = 0;
    // Gender is a code, "m" or "f", with anything else treated as neuter. The term must be the
    // singular noun that fits after the article.
    virtual QString contentClipIntoLernbereich(const QString& gender, const QString& term) const = 0;
    virtual QString contentDeleteConfirm(const QString& title) const = 0;
    virtual QString contentLessonCount(int count) const = 0;
    // Finished items first, then the total; both are int, so the compiler does not notice a swap.
    virtual QString contentMaterialChip(int done, int total) const = 0;
    virtual QString contentMoreLernbereiche(const QString& termPlural) const = 0;
    virtual QString contentPasteHere(const QString& title) const = 0;
    virtual QString contentPlannedOfTotal(int planned, int total) const = 0;
    virtual QString contentStufe(int grade) const = 0;
    // The unit noun is passed in both forms because the catalogue cannot derive a plural; the
    // lesson noun is fixed.
    virtual QString contentSubjectSummary(const QString& unitSingular, const QString& unitPlural, int units,
                                          int lessons) const = 0;
    virtual QString continued(const QString& target) const = 0;
    // The count is the number of lessons that move up, not the number of weeks.
    virtual QString continuedMovedOn(const QString& target, int count) const = 0;
    virtual QString continueMovedOff(const QString& title) const = 0;
    virtual QString continueReplaceTitle(const QString& title) const = 0;
    // The noun must be in the dative plural, "Lernbereichen" and not "Lernbereiche", since it
    // follows "von" and a number.
    virtual QString curriculumCovered(const QString& termDativePlural, int covered, int total) const = 0;
    virtual QString curriculumCreate(const QString& term) const = 0;
    virtual QString curriculumFor(const QString& subject, int grade) const = 0;
    virtual QString curriculumSuggestions(const QString& scope) const = 0;
    virtual QString entryAddAt(const QString& day, int period) const = 0;
    virtual QString entryPaste(const QString& title) const = 0;
    virtual QString feedbackSentAlong(const QString& version, const QString& platform) const = 0;
    // Minutes still to wait. Zero would be worded as "0 Minuten", so the text suits values from 1.
    virtual QString feedbackTooSoon(int minutes) const = 0;
    virtual QString feedbackWithName(const QString& name) const = 0;
    virtual QString lessonContinuationStopped(const QString& stoppedAt) const = 0;
    virtual QString lessonContinuedFrom(const QString& source) const = 0;
    virtual QString lessonContinuedIn(const QString& target) const = 0;
    // Expects the open items, not the finished ones that materialCount takes.
    virtual QString lessonMarginMaterial(int open, int total) const = 0;
    virtual QString lessonNumberOf(int number, int total) const = 0;
    // Takes the period as text without the ordinal dot, which the message adds; entryAddAt and
    // breakDutyWhen take a number instead.
    virtual QString lessonPlacedAt(int week, const QString& day, const QString& period) const = 0;
    virtual QString lessonPlacedMore(int count) const = 0;
    virtual QString lessonWeekVersionNotice(int week) const = 0;
    virtual QString linksOpenTooltip(const QString& target) const = 0;
    virtual QString marginNextFree() const = 0;
    virtual QString materialCount(int done, int total) const = 0;
    virtual QString materialDone() const = 0;
    virtual QString materialMovedToCopy(const QString& title) const = 0;
    virtual QString materialWeekEmpty() const = 0;
    virtual QString partBadge(int grade) const = 0;
    virtual QString partEmpty(int grade) const = 0;
    virtual QString partFill(int grade) const = 0;
    // The week type is the bare letter, as "-Woche" is appended; passing the result of
    // weekTypeName would double it.
    virtual QString periodSwap(const QString& weekType, const QString& subjects) const = 0;
    virtual QString periodSwapBody(const QString& subject) const = 0;
    virtual QString periodSwapped(const QString& weekType, const QString& subjects) const = 0;
    // Subjects first, then the week type: the reverse of periodSwap and periodSwapped. All are
    // strings, so mixed-up arguments compile and only show in the text.
    virtual QString periodSwapShort(const QString& subjects, const QString& weekType) const = 0;
    virtual QString periodSwapTitle(const QString& weekType) const = 0;
    virtual QString pickerContinueFrom(const QString& title) const = 0;
    virtual QString pickerContinueLesson(const QString& title) const = 0;
    virtual QString pickerFromLibrary() const = 0;
    virtual QString pickerPasteLesson(const QString& title) const = 0;
    virtual QString pickerPlanned(const QString& when) const = 0;
    virtual QString pickerPlannedCountLabel(int planned, int total) const = 0;
    virtual QString pickerSearchAllSubjects(const QString& className) const = 0;
    virtual QString pickerSearchClass(const QString& className) const = 0;
    virtual QString pickerSearchIn(const QString& subject) const = 0;
    virtual QString pickerSearchMore(int count) const = 0;
    virtual QString pickerTaught(const QString& when) const = 0;
    virtual QString pickerWriteOwn() const = 0;
    virtual QString pickerYearPlanTopics(const QString& topics) const = 0;
    virtual QString probeLessonNamed(const QString& title) const = 0;
    virtual QString sequenceDocumentEmpty() const = 0;
    virtual QString settingsImportDone(int rows) const = 0;
    virtual QString specialPeriodRemoved(const QString& title) const = 0;
    // The time comes ready formatted and without "Uhr", which the sentence adds.
    virtual QString syncDone(const QString& time) const = 0;
    virtual QString todayAllDone() const = 0;
    virtual QString todayBeforeLessons() const = 0;
    virtual QString todayOpenCount(int count) const = 0;
    virtual QString updateAvailable(const QString& version) const = 0;
    virtual QString weekDeleteTitle(int week) const = 0;
    virtual QString weekLabel(int week) const = 0;
    virtual QString weekMarginDuties() const = 0;
    virtual QString weekMarginDuty(int period) const = 0;
    virtual QString weekMarginEvents() const = 0;
    virtual QString weekMarginMaterialOpen(int count) const = 0;
    virtual QString weekMarginMore(int count) const = 0;
    virtual QString weekMarginRemember() const = 0;
    virtual QString weekMarginReminderRemoved(const QString& text) const = 0;
    virtual QString weekMarginTests() const = 0;
    virtual QString weekMarginUnfinished() const = 0;
    // The label follows "Ist die", so it has to read as a feminine noun, as the "KW 40" from
    // weekLabel does. The dates are put in brackets by the message.
    virtual QString weekTypeAskBody(const QString& weekLabel, const QString& dates) const = 0;
    virtual QString weekTypeEmpty(const QString& weekType) const = 0;
    // Takes the bare letter, as weekTypeFill and weekTypeName do, while weekTypeEmpty shows its
    // argument without adding "-Woche".
    virtual QString weekTypeEveryWeekBody(const QString& weekType) const = 0;
    virtual QString weekTypeFill(const QString& weekType) const = 0;
    virtual QString weekTypeName(const QString& letter) const = 0;
    virtual QString yearPlanAiStep1(const QString& className) const = 0;
    virtual QString yearPlanCarryTitle(const QString& className, const QString& schoolYear) const = 0;
    virtual QString yearPlanCell(const QString& subject, int week) const = 0;
    virtual QString yearPlanClearConfirm(int count) const = 0;
    virtual QString yearPlanClearTitle(const QString& className) const = 0;
    virtual QString yearPlanFocusWeek(int week) const = 0;
    virtual QString yearPlanImported(int count) const = 0;
    virtual QString yearPlanImportLeft(int count) const = 0;
    // The class named in the file comes first, the class that receives the plan second.
    virtual QString yearPlanImportOtherClass(const QString& fileClass, const QString& className) const = 0;
    // Same order as for the class: the file's school year, then the one the weeks are entered in.
    virtual QString yearPlanImportOtherYear(const QString& fileYear, const QString& targetYear) const = 0;
    // Topics, tests, events, in the order in which the sentence names them.
    virtual QString yearPlanImportSummary(int topics, int tests, int events) const = 0;
    virtual QString yearPlanImportTitle(const QString& className) const = 0;
    virtual QString yearPlanLb(const QString& number) const = 0;
    // Uses the same gender codes as contentClipIntoLernbereich, but the term stands in the
    // nominative.
    virtual QString yearPlanLinkHint(const QString& gender, const QString& term) const = 0;
    virtual QString yearPlanNoLernbereiche(const QString& termPlural) const = 0;
    virtual QString yearPlanNoYear(const QString& schoolYear) const = 0;
    virtual QString yearPlanPastYear(const QString& schoolYear) const = 0;
    virtual QString yearPlanSubjectsTitle(const QString& className) const = 0;
    // The Monday is text already formatted by the caller; the catalogue does no date formatting.
    virtual QString yearPlanWeekOption(int week, const QString& monday) const = 0;
    // First and last week number in display order; nothing is sorted or checked, so a range across
    // the turn of the year such as 51 to 2 is written as "KW 51–2".
    virtual QString yearPlanWeekRange(int from, int to) const = 0;
    virtual QString yearPlanWeeks(int count) const = 0;
};

// Whether the catalogue has the locale's language (German only).
bool isSupportedLocale(const QLocale& locale);

// The catalogue for a locale; throws std::invalid_argument naming the locale when its language is not German.
// The program fixes its locale to German, so the failure marks a programming error.
const AppLocalizations& lookupAppLocalizations(const QLocale& locale);
