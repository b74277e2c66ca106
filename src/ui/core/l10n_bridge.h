/*
 * Gives QML one object for fixed texts, texts with values and German dates. Fixed texts are
 * constant properties, while the rest are invokable functions whose arguments go on unchanged and
 * unchecked. Nothing here changes after construction and there are no notify signals, so a QML
 * binding is computed again only when the values it passes in change. Many neighbouring parameters
 * share a type, so a mixed-up order compiles and runs; the parameter names are the guide.
 */
#pragma once

#include "l10n/app_localizations.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The message catalogue and the German date forms for QML: L10n.weekLabel(12), L10n.dayMonth(date).
// Thin: every member passes straight through to AppLocalizations or germanDates.
class L10nBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(L10n)
    QML_SINGLETON

    Q_PROPERTY(QString breakDutyTooltip READ breakDutyTooltip CONSTANT)
    Q_PROPERTY(QString marginNextFree READ marginNextFree CONSTANT)
    Q_PROPERTY(QString materialDone READ materialDone CONSTANT)
    Q_PROPERTY(QString materialWeekEmpty READ materialWeekEmpty CONSTANT)
    Q_PROPERTY(QString pickerFromLibrary READ pickerFromLibrary CONSTANT)
    Q_PROPERTY(QString pickerWriteOwn READ pickerWriteOwn CONSTANT)
    Q_PROPERTY(QString sequenceDocumentEmpty READ sequenceDocumentEmpty CONSTANT)
    Q_PROPERTY(QString todayAllDone READ todayAllDone CONSTANT)
    Q_PROPERTY(QString todayBeforeLessons READ todayBeforeLessons CONSTANT)
    Q_PROPERTY(QString weekMarginDuties READ weekMarginDuties CONSTANT)
    Q_PROPERTY(QString weekMarginEvents READ weekMarginEvents CONSTANT)
    Q_PROPERTY(QString weekMarginRemember READ weekMarginRemember CONSTANT)
    Q_PROPERTY(QString weekMarginTests READ weekMarginTests CONSTANT)
    Q_PROPERTY(QString weekMarginUnfinished READ weekMarginUnfinished CONSTANT)

public:
    // The default parent lets the QML engine create the singleton itself, which needs a
    // constructor callable without arguments.
    explicit L10nBridge(QObject* parent = nullptr);

    // Plain texts.
    QString breakDutyTooltip() const { return t_.breakDutyTooltip(); }
    // QML reads this as a property, without parentheses. CONSTANT promises the same text for the
    // object's whole life, so the engine never looks for a change.
    QString marginNextFree() const { return t_.marginNextFree(); }
    QString materialDone() const { return t_.materialDone(); }
    QString materialWeekEmpty() const { return t_.materialWeekEmpty(); }
    QString pickerFromLibrary() const { return t_.pickerFromLibrary(); }
    QString pickerWriteOwn() const { return t_.pickerWriteOwn(); }
    // A fixed text needs both this getter and its Q_PROPERTY line above; with the getter alone QML
    // can't see it, since it isn't invokable.
    QString sequenceDocumentEmpty() const { return t_.sequenceDocumentEmpty(); }
    QString todayAllDone() const { return t_.todayAllDone(); }
    QString todayBeforeLessons() const { return t_.todayBeforeLessons(); }
    QString weekMarginDuties() const { return t_.weekMarginDuties(); }
    QString weekMarginEvents() const { return t_.weekMarginEvents(); }
    QString weekMarginRemember() const { return t_.weekMarginRemember(); }
    QString weekMarginTests() const { return t_.weekMarginTests(); }
    QString weekMarginUnfinished() const { return t_.weekMarginUnfinished(); }

    // Messages with parameters.
    Q_INVOKABLE QString aboutVersion(const QString& version) const { return t_.aboutVersion(version); }
    // A JavaScript number loses its fraction on the way into an int, here and in the other counts,
    // so 2.7 arrives as 2.
    Q_INVOKABLE QString backupConfirmBody(int rows) const { return t_.backupConfirmBody(rows); }
    Q_INVOKABLE QString backupExported(int rows) const { return t_.backupExported(rows); }
    Q_INVOKABLE QString backupRestored(int rows) const { return t_.backupRestored(rows); }
    // The day comes as finished text, such as the result of weekdayLongOf(1), while the period
    // stays a number.
    Q_INVOKABLE QString breakDutyWhen(const QString& day, int period) const { return t_.breakDutyWhen(day, period); }
    Q_INVOKABLE QString classesDeleted(const QString& name) const { return t_.classesDeleted(name); }
    // Takes the count of what is deleted along with the class; classesDeleted above takes the name
    // alone.
    Q_INVOKABLE QString classesDeleteWithPlan(const QString& className, int count) const {
        return t_.classesDeleteWithPlan(className, count);
    }
    // One string, not a list: the caller joins the grades first.
    Q_INVOKABLE QString classesStufenList(const QString& grades) const { return t_.classesStufenList(grades); }
    // The word for the unit comes from the caller, so this layer isn't tied to one term.
    Q_INVOKABLE QString contentAddLernbereich(const QString& term) const { return t_.contentAddLernbereich(term); }
    Q_INVOKABLE QString contentClipCopied(const QString& title) const { return t_.contentClipCopied(title); }
    Q_INVOKABLE QString contentClipCut(const QString& title) const { return t_.contentClipCut(title); }
    // Gender comes before the term, as in yearPlanLinkHint. Both are strings, so swapping them
    // raises no error.
    Q_INVOKABLE QString contentClipIntoLernbereich(const QString& gender, const QString& term) const {
        return t_.contentClipIntoLernbereich(gender, term);
    }
    Q_INVOKABLE QString contentDeleteConfirm(const QString& title) const { return t_.contentDeleteConfirm(title); }
    Q_INVOKABLE QString contentLessonCount(int count) const { return t_.contentLessonCount(count); }
    // Counts what is done, whereas lessonMarginMaterial counts what is open. With 5 items of which
    // 3 are done, the calls are contentMaterialChip(3, 5) and lessonMarginMaterial(2, 5).
    Q_INVOKABLE QString contentMaterialChip(int done, int total) const { return t_.contentMaterialChip(done, total); }
    // Expects the plural ready-made; nothing here derives it from the singular.
    Q_INVOKABLE QString contentMoreLernbereiche(const QString& termPlural) const {
        return t_.contentMoreLernbereiche(termPlural);
    }
    Q_INVOKABLE QString contentPasteHere(const QString& title) const { return t_.contentPasteHere(title); }
    Q_INVOKABLE QString contentPlannedOfTotal(int planned, int total) const {
        return t_.contentPlannedOfTotal(planned, total);
    }
    Q_INVOKABLE QString contentStufe(int grade) const { return t_.contentStufe(grade); }
    // Both noun forms are passed even when one will do, because this layer doesn't choose by
    // count. For 1 unit with 8 lessons the numbers go in as 1, 8, with the units first.
    Q_INVOKABLE QString contentSubjectSummary(const QString& unitSingular, const QString& unitPlural, int units,
                                              int lessons) const {
        return t_.contentSubjectSummary(unitSingular, unitPlural, units, lessons);
    }
    Q_INVOKABLE QString continued(const QString& target) const { return t_.continued(target); }
    Q_INVOKABLE QString continuedMovedOn(const QString& target, int count) const {
        return t_.continuedMovedOn(target, count);
    }
    Q_INVOKABLE QString continueMovedOff(const QString& title) const { return t_.continueMovedOff(title); }
    Q_INVOKABLE QString continueReplaceTitle(const QString& title) const { return t_.continueReplaceTitle(title); }
    // The term has to arrive in the dative plural, unlike the plain term of curriculumCreate,
    // because no inflection happens here.
    Q_INVOKABLE QString curriculumCovered(const QString& termDativePlural, int covered, int total) const {
        return t_.curriculumCovered(termDativePlural, covered, total);
    }
    Q_INVOKABLE QString curriculumCreate(const QString& term) const { return t_.curriculumCreate(term); }
    Q_INVOKABLE QString curriculumFor(const QString& subject, int grade) const {
        return t_.curriculumFor(subject, grade);
    }
    Q_INVOKABLE QString curriculumSuggestions(const QString& scope) const { return t_.curriculumSuggestions(scope); }
    // Same order and types as breakDutyWhen: the day as text, then the period as a number.
    Q_INVOKABLE QString entryAddAt(const QString& day, int period) const { return t_.entryAddAt(day, period); }
    Q_INVOKABLE QString entryPaste(const QString& title) const { return t_.entryPaste(title); }
    // Both values are strings, with the version first and the platform second.
    Q_INVOKABLE QString feedbackSentAlong(const QString& version, const QString& platform) const {
        return t_.feedbackSentAlong(version, platform);
    }
    // Whole minutes: a wait of 90 seconds passed as 1.5 arrives as 1, so a caller that wants 2
    // rounds up first.
    Q_INVOKABLE QString feedbackTooSoon(int minutes) const { return t_.feedbackTooSoon(minutes); }
    Q_INVOKABLE QString feedbackWithName(const QString& name) const { return t_.feedbackWithName(name); }
    Q_INVOKABLE QString lessonContinuationStopped(const QString& stoppedAt) const {
        return t_.lessonContinuationStopped(stoppedAt);
    }
    // Names where the lesson came from; lessonContinuedIn names where it goes on. The two are
    // opposite ends of one link and take the same type.
    Q_INVOKABLE QString lessonContinuedFrom(const QString& source) const { return t_.lessonContinuedFrom(source); }
    Q_INVOKABLE QString lessonContinuedIn(const QString& target) const { return t_.lessonContinuedIn(target); }
    Q_INVOKABLE QString lessonMarginMaterial(int open, int total) const { return t_.lessonMarginMaterial(open, total); }
    // No offset is added: a zero-based index from a QML list goes through as 0.
    Q_INVOKABLE QString lessonNumberOf(int number, int total) const { return t_.lessonNumberOf(number, total); }
    // The period is a string here, not a number as in breakDutyWhen, so it can hold more than a
    // single period. The week stays a number.
    Q_INVOKABLE QString lessonPlacedAt(int week, const QString& day, const QString& period) const {
        return t_.lessonPlacedAt(week, day, period);
    }
    Q_INVOKABLE QString lessonPlacedMore(int count) const { return t_.lessonPlacedMore(count); }
    Q_INVOKABLE QString lessonWeekVersionNotice(int week) const { return t_.lessonWeekVersionNotice(week); }
    Q_INVOKABLE QString linksOpenTooltip(const QString& target) const { return t_.linksOpenTooltip(target); }
    Q_INVOKABLE QString materialCount(int done, int total) const { return t_.materialCount(done, total); }
    Q_INVOKABLE QString materialMovedToCopy(const QString& title) const { return t_.materialMovedToCopy(title); }
    Q_INVOKABLE QString partBadge(int grade) const { return t_.partBadge(grade); }
    Q_INVOKABLE QString partEmpty(int grade) const { return t_.partEmpty(grade); }
    Q_INVOKABLE QString partFill(int grade) const { return t_.partFill(grade); }
    // The week type comes first here and in periodSwapped, but last in periodSwapShort. For "A"
    // and "Deutsch" the calls are periodSwap("A", "Deutsch") and periodSwapShort("Deutsch", "A").
    Q_INVOKABLE QString periodSwap(const QString& weekType, const QString& subjects) const {
        return t_.periodSwap(weekType, subjects);
    }
    // Takes a single subject, where the other swap texts take the subjects joined into one string.
    Q_INVOKABLE QString periodSwapBody(const QString& subject) const { return t_.periodSwapBody(subject); }
    Q_INVOKABLE QString periodSwapped(const QString& weekType, const QString& subjects) const {
        return t_.periodSwapped(weekType, subjects);
    }
    Q_INVOKABLE QString periodSwapShort(const QString& subjects, const QString& weekType) const {
        return t_.periodSwapShort(subjects, weekType);
    }
    Q_INVOKABLE QString periodSwapTitle(const QString& weekType) const { return t_.periodSwapTitle(weekType); }
    Q_INVOKABLE QString pickerContinueFrom(const QString& title) const { return t_.pickerContinueFrom(title); }
    Q_INVOKABLE QString pickerContinueLesson(const QString& title) const { return t_.pickerContinueLesson(title); }
    Q_INVOKABLE QString pickerPasteLesson(const QString& title) const { return t_.pickerPasteLesson(title); }
    // The time comes as finished text, as in pickerTaught; the caller formats the date before
    // calling.
    Q_INVOKABLE QString pickerPlanned(const QString& when) const { return t_.pickerPlanned(when); }
    Q_INVOKABLE QString pickerPlannedCountLabel(int planned, int total) const {
        return t_.pickerPlannedCountLabel(planned, total);
    }
    // Expects the class name, like pickerSearchClass, while pickerSearchIn expects a subject.
    Q_INVOKABLE QString pickerSearchAllSubjects(const QString& className) const {
        return t_.pickerSearchAllSubjects(className);
    }
    Q_INVOKABLE QString pickerSearchClass(const QString& className) const { return t_.pickerSearchClass(className); }
    Q_INVOKABLE QString pickerSearchIn(const QString& subject) const { return t_.pickerSearchIn(subject); }
    Q_INVOKABLE QString pickerSearchMore(int count) const { return t_.pickerSearchMore(count); }
    Q_INVOKABLE QString pickerTaught(const QString& when) const { return t_.pickerTaught(when); }
    Q_INVOKABLE QString pickerYearPlanTopics(const QString& topics) const { return t_.pickerYearPlanTopics(topics); }
    Q_INVOKABLE QString probeLessonNamed(const QString& title) const { return t_.probeLessonNamed(title); }
    Q_INVOKABLE QString settingsImportDone(int rows) const { return t_.settingsImportDone(rows); }
    Q_INVOKABLE QString specialPeriodRemoved(const QString& title) const { return t_.specialPeriodRemoved(title); }
    // The time is text from the caller; no clock is read here.
    Q_INVOKABLE QString syncDone(const QString& time) const { return t_.syncDone(time); }
    Q_INVOKABLE QString todayOpenCount(int count) const { return t_.todayOpenCount(count); }
    Q_INVOKABLE QString updateAvailable(const QString& version) const { return t_.updateAvailable(version); }
    Q_INVOKABLE QString weekDeleteTitle(int week) const { return t_.weekDeleteTitle(week); }
    Q_INVOKABLE QString weekLabel(int week) const { return t_.weekLabel(week); }
    // Takes a period, not a week number, despite the neighbours that count weeks.
    Q_INVOKABLE QString weekMarginDuty(int period) const { return t_.weekMarginDuty(period); }
    Q_INVOKABLE QString weekMarginMaterialOpen(int count) const { return t_.weekMarginMaterialOpen(count); }
    Q_INVOKABLE QString weekMarginMore(int count) const { return t_.weekMarginMore(count); }
    Q_INVOKABLE QString weekMarginReminderRemoved(const QString& text) const {
        return t_.weekMarginReminderRemoved(text);
    }
    // The parameter hides the method weekLabel inside this body. It wants the finished text, so a
    // caller can pass L10n.weekLabel(12) rather than 12.
    Q_INVOKABLE QString weekTypeAskBody(const QString& weekLabel, const QString& dates) const {
        return t_.weekTypeAskBody(weekLabel, dates);
    }
    Q_INVOKABLE QString weekTypeEmpty(const QString& weekType) const { return t_.weekTypeEmpty(weekType); }
    Q_INVOKABLE QString weekTypeEveryWeekBody(const QString& weekType) const {
        return t_.weekTypeEveryWeekBody(weekType);
    }
    Q_INVOKABLE QString weekTypeFill(const QString& weekType) const { return t_.weekTypeFill(weekType); }
    // Takes the letter as given; an unexpected or empty one isn't caught here.
    Q_INVOKABLE QString weekTypeName(const QString& letter) const { return t_.weekTypeName(letter); }
    Q_INVOKABLE QString yearPlanAiStep1(const QString& className) const { return t_.yearPlanAiStep1(className); }
    // The school year is text, which schoolYearName can supply from its first calendar year.
    Q_INVOKABLE QString yearPlanCarryTitle(const QString& className, const QString& schoolYear) const {
        return t_.yearPlanCarryTitle(className, schoolYear);
    }
    // Subject first, then week; yearPlanWeekOption starts with the week instead.
    Q_INVOKABLE QString yearPlanCell(const QString& subject, int week) const { return t_.yearPlanCell(subject, week); }
    Q_INVOKABLE QString yearPlanClearConfirm(int count) const { return t_.yearPlanClearConfirm(count); }
    Q_INVOKABLE QString yearPlanClearTitle(const QString& className) const { return t_.yearPlanClearTitle(className); }
    Q_INVOKABLE QString yearPlanFocusWeek(int week) const { return t_.yearPlanFocusWeek(week); }
    Q_INVOKABLE QString yearPlanImported(int count) const { return t_.yearPlanImported(count); }
    Q_INVOKABLE QString yearPlanImportLeft(int count) const { return t_.yearPlanImportLeft(count); }
    // The value from the file comes first and the one it is compared with second, as in
    // yearPlanImportOtherYear. The comparison itself is up to the caller.
    Q_INVOKABLE QString yearPlanImportOtherClass(const QString& fileClass, const QString& className) const {
        return t_.yearPlanImportOtherClass(fileClass, className);
    }
    Q_INVOKABLE QString yearPlanImportOtherYear(const QString& fileYear, const QString& targetYear) const {
        return t_.yearPlanImportOtherYear(fileYear, targetYear);
    }
    // Three counts of the same type in the order topics, tests, events: 12 topics, 3 tests and 2
    // events are passed as 12, 3, 2.
    Q_INVOKABLE QString yearPlanImportSummary(int topics, int tests, int events) const {
        return t_.yearPlanImportSummary(topics, tests, events);
    }
    Q_INVOKABLE QString yearPlanImportTitle(const QString& className) const {
        return t_.yearPlanImportTitle(className);
    }
    // The number is a string, so its spelling is passed on as it stands.
    Q_INVOKABLE QString yearPlanLb(const QString& number) const { return t_.yearPlanLb(number); }
    Q_INVOKABLE QString yearPlanLinkHint(const QString& gender, const QString& term) const {
        return t_.yearPlanLinkHint(gender, term);
    }
    Q_INVOKABLE QString yearPlanNoLernbereiche(const QString& termPlural) const {
        return t_.yearPlanNoLernbereiche(termPlural);
    }
    Q_INVOKABLE QString yearPlanNoYear(const QString& schoolYear) const { return t_.yearPlanNoYear(schoolYear); }
    Q_INVOKABLE QString yearPlanPastYear(const QString& schoolYear) const { return t_.yearPlanPastYear(schoolYear); }
    Q_INVOKABLE QString yearPlanSubjectsTitle(const QString& className) const {
        return t_.yearPlanSubjectsTitle(className);
    }
    // Monday is finished text, not a date; the result of dayMonth fits.
    Q_INVOKABLE QString yearPlanWeekOption(int week, const QString& monday) const {
        return t_.yearPlanWeekOption(week, monday);
    }
    // The ends are neither sorted nor compared: a single week goes in as 12, 12, and a reversed
    // pair stays reversed.
    Q_INVOKABLE QString yearPlanWeekRange(int from, int to) const { return t_.yearPlanWeekRange(from, to); }
    Q_INVOKABLE QString yearPlanWeeks(int count) const { return t_.yearPlanWeeks(count); }

    // Date forms (see germanDates); a JS Date arrives as its local calendar day.
    Q_INVOKABLE QString dayMonth(QDate date) const;
    // Defined in the .cpp file, as are the other date forms, which keeps german_dates.h out of
    // this header. An invalid date is passed on without a check.
    Q_INVOKABLE QString dayMonthYear(QDate date) const;
    Q_INVOKABLE QString dayMonthName(QDate date) const;
    Q_INVOKABLE QString dayMonthNameYear(QDate date) const;
    Q_INVOKABLE QString weekdayDayMonthName(QDate date) const;
    Q_INVOKABLE QString weekdayShort(QDate date) const;
    Q_INVOKABLE QString weekdayShortWithDot(QDate date) const;
    Q_INVOKABLE QString weekdayLong(QDate date) const;
    // Monday 1 ... Sunday 7.
    Q_INVOKABLE QString weekdayShortOf(int weekday) const;
    // JavaScript's getDay() counts Sunday as 0, so a caller using it has to turn 0 into 7; Monday
    // to Saturday already match.
    Q_INVOKABLE QString weekdayLongOf(int weekday) const;
    // Takes the calendar year in which the school year begins, as a number.
    Q_INVOKABLE QString schoolYearName(int firstYear) const;

private:
    // Not owned and bound once in the constructor; all message methods read through it, so the
    // catalogue has to live longer than this object.
    const AppLocalizations& t_;
};
