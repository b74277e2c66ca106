#pragma once

#include "domain/models/year_plan.h"

#include <QList>
#include <QString>

// New weeks and sort index of a topic, as the year-plan repository's moveTopics writes them
// (the earlier of from and to as the first week).
struct TopicMove {
    DateTime from;
    QString id;
    int sortIndex = 0;
    DateTime to;
};

// `weeks`: ascending Mondays of the shown school year's school weeks, holiday weeks left out.
// Both keep a bar's length in school weeks; with no school weeks the topics stay where they are.

// The topic dropped on the week `target`.
TopicMove movedTopic(const YearTopic& topic, const DateTime& target, const QList<DateTime>& weeks);
// Topic a dropped on topic b: the later one first, then the earlier one.
QList<TopicMove> swappedTopics(const YearTopic& a, const YearTopic& b, const QList<DateTime>& weeks);
