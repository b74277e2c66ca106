#pragma once

#include "platform/time/date_time.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A class's year plan as the repository hands it out: topic bars over weeks and dated entries.
// Dates are UTC midnights; a week is named by its Monday. Plain values, built from the year-plan
// rows by the repository, so nothing here knows the table rows.

enum class YearDateKind { probe, termin };

// "probe" gives probe; every other text, the empty one included, gives termin.
YearDateKind yearDateKindByKey(const QString& key);
QString yearDateKindName(YearDateKind kind);

// The content level a topic can be linked to, stored by its name.
enum class YearTopicLevel { lernbereich, sequenz, einheit };

// Exact name match; anything else (also "Einheit") is no level.
std::optional<YearTopicLevel> yearTopicLevelByKey(const QString& key);
QString yearTopicLevelName(YearTopicLevel level);

struct YearTopicLink {
    YearTopicLevel level = YearTopicLevel::lernbereich;
    QString nodeId;
    QString nodeTitle;
    QString lernbereichTitle;  // the node itself at level lernbereich
    QString lernbereichTag;    // lernbereichTagOf(lernbereichTitle, position among its siblings)
};

struct YearTopic {
    QString id;
    QString klasseId;
    QString fachId;
    QString title;  // may be empty
    DateTime from;  // Monday of the first week
    DateTime to;    // Monday of the last week, never before from
    int sortIndex = 0;
    std::optional<YearTopicLink> link{};

    bool covers(const DateTime& week) const;
    // The own title, else the linked node's title, else "".
    QString label() const;
    // Calendar weeks the bar spans, holiday weeks included.
    int weeks() const;
};

struct YearDate {
    QString id;
    QString klasseId;
    std::optional<QString> fachId;  // absent: belongs to the whole class
    DateTime week;
    QString title;
    YearDateKind kind = YearDateKind::termin;
};

struct YearPlan {
    QList<YearTopic> topics;  // by first week, then sort index
    QList<YearDate> dates;    // by week, then sort index

    QList<YearTopic> topicsIn(const QString& fachId, const DateTime& week) const;
    // An absent fachId matches only entries without subject; the week must be the same instant.
    QList<YearDate> datesIn(const DateTime& week, const std::optional<QString>& fachId = std::nullopt) const;
};

// Short tag of a Lernbereich: a leading number (1-2 digits) or letter of its title, else index + 1.
QString lernbereichTagOf(const QString& title, int index);

// Subjects hidden from a class's year plan, stored as a comma list of ids.
// Reading keeps the order of first appearance and drops blanks and duplicates.
QStringList readHiddenSubjects(const QString& text);
// Sorted by code units, de-duplicated, joined with "," and no blanks.
QString writeHiddenSubjects(const QStringList& ids);
