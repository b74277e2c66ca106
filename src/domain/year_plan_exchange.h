#pragma once

#include "domain/models/year_plan.h"
#include "platform/time/date_time.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

// The year-plan exchange file: a small JSON document with the class, the school year, topics,
// tests and events, weeks given as calendar-week numbers. Chat assistants are asked for the same
// form (yearPlanPrompt), so the reader takes pasted, untrusted text.

// One week as a file gives it: exactly one of the two is set.
struct WeekRef {
    std::optional<int> calendarWeek;   // ISO week number, 1 to 53
    std::optional<qint64> schoolWeek;  // running school week of the school year, from 1

    static WeekRef calendar(int week) { return {week, std::nullopt}; }
    static WeekRef school(qint64 week) { return {std::nullopt, week}; }

    // "KW 40" or "3. Schulwoche", as the import quotes it.
    QString text() const;
    friend bool operator==(const WeekRef&, const WeekRef&) = default;
};

// The content node a carried-over topic was linked to.
struct ExchangeLink {
    QString id;
    YearTopicLevel level = YearTopicLevel::lernbereich;
};

struct ExchangeTopic {
    QString fach;
    QString titel;
    WeekRef from;
    WeekRef to;  // equal to from when the file gives none
    std::optional<QString> lernbereich;
    std::optional<QString> fachId;      // set only by the carry-over
    std::optional<ExchangeLink> link;   // set only by the carry-over
};

// A test (always with a subject) or an event (never with one).
struct ExchangeDate {
    std::optional<QString> fach;
    QString titel;
    WeekRef week;
};

// A year plan as read from a file or produced by a carry-over, before it is imported.
struct YearPlanFile {
    std::optional<QString> klasse;
    std::optional<QString> schuljahr;
    QList<ExchangeTopic> topics;
    QList<ExchangeDate> tests;  // the file's "proben"
    QList<ExchangeDate> dates;  // the file's "termine"
    QStringList problems;       // one German line per rejected entry or carry-over note
    QHash<QString, QString> subjectIds;  // preferred subject id per name (carry-over only)

    // Distinct subject names of the topics, then of the tests, in order of first appearance.
    QStringList subjectNames() const;
};

// The text as a whole is no year plan; the message is German and shown as it is.
class YearPlanFormatException : public std::exception {
public:
    explicit YearPlanFormatException(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

struct ExportTopic {
    QString fach;
    DateTime from;
    std::optional<QString> lernbereich;
    QString titel;
    DateTime to;
};

struct ExportDate {
    std::optional<QString> fach;
    QString titel;
    DateTime week;
};

// The file text: two blanks per level, weeks as ISO week numbers, no trailing line break.
QString writeYearPlanFile(const QString& klasse, const QString& schuljahr, const QList<ExportTopic>& topics,
                          const QList<ExportDate>& tests, const QList<ExportDate>& dates);

// The longest text the reader takes, in bytes of UTF-8. A year plan is a few kilobytes; callers refuse a
// longer file or pasted text before they read it whole.
inline constexpr qsizetype kYearPlanFileMaxBytes = 8 * 1024 * 1024;

// Reads the JSON between the first "{" and the last "}" of the text; a defective entry becomes a
// problem line, a text that is no year plan at all throws YearPlanFormatException.
YearPlanFile readYearPlanFile(const QString& text);

struct SubjectRef {
    QString id;
    QString title;
};

// For each name the id of the one subject it stands for, or none when no subject or several fit.
// Exact (letters and digits only, lower case), else by alias group ("Mathematik" ~ "Mathe") or
// whole-name prefix of at least three characters ("Engl." ~ "Englisch").
QHash<QString, std::optional<QString>> matchSubjects(const QStringList& names, const QList<SubjectRef>& subjects);

struct PromptSubject {
    QStringList lernbereiche;
    QString title;
};

// The text a teacher pastes into a chat assistant, followed by their own plan.
QString yearPlanPrompt(const QString& klasse, const QString& schuljahr, const QList<PromptSubject>& subjects);
