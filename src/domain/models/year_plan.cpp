/*
 * Answers lookups on a class's year plan and converts its small stored texts to values and back.
 * Topics match a week by an inclusive range and dates by the same instant, so callers pass the
 * week as its Monday at UTC midnight.
 */
#include "domain/models/year_plan.h"

#include <QRegularExpression>

#include <algorithm>

YearDateKind yearDateKindByKey(const QString& key) {
    return key == u"probe" ? YearDateKind::probe : YearDateKind::termin;
}

QString yearDateKindName(YearDateKind kind) {
    return kind == YearDateKind::probe ? QStringLiteral("probe") : QStringLiteral("termin");
}

std::optional<YearTopicLevel> yearTopicLevelByKey(const QString& key) {
    for (const YearTopicLevel level : {YearTopicLevel::lernbereich, YearTopicLevel::sequenz, YearTopicLevel::einheit}) {
        // Compares with the names from yearTopicLevelName, so a new level needs an entry in the
        // list above and a case there.
        if (yearTopicLevelName(level) == key) return level;
    }
    return std::nullopt;
}

QString yearTopicLevelName(YearTopicLevel level) {
    switch (level) {
    case YearTopicLevel::lernbereich: return QStringLiteral("lernbereich");
    case YearTopicLevel::sequenz: return QStringLiteral("sequenz");
    case YearTopicLevel::einheit: return QStringLiteral("einheit");
    }
    return {};
}

// Both ends count, so a one-week topic with from equal to to covers that Monday.
bool YearTopic::covers(const DateTime& week) const { return !from.isAfter(week) && !to.isBefore(week); }

QString YearTopic::label() const {
    if (!title.isEmpty()) return title;
    return link ? link->nodeTitle : QString();
}

int YearTopic::weeks() const {
    // Both are Mondays, so the last week has to be added: 14 days apart gives 14 / 7 + 1 = 3
    // weeks.
    const qint64 days = from.microsecondsTo(to) / DateTime::kMicrosPerDay;
    return int(days / 7) + 1;
}

QList<YearTopic> YearPlan::topicsIn(const QString& fachId, const DateTime& week) const {
    QList<YearTopic> out;
    for (const YearTopic& t : topics) {
        if (t.fachId == fachId && t.covers(week)) out.append(t);
    }
    return out;
}

QList<YearDate> YearPlan::datesIn(const DateTime& week, const std::optional<QString>& fachId) const {
    QList<YearDate> out;
    for (const YearDate& d : dates) {
        if (d.week == week && d.fachId == fachId) out.append(d);
    }
    return out;
}

QString lernbereichTagOf(const QString& title, int index) {
    // A blank, dot, bracket or colon must follow the number or letter. "3. Zahlen" gives "3" and
    // "a) Lesen" gives "A"; "Zahlen" and "123 x" do not match and fall back to index + 1. The
    // Unicode option lets \s match a no-break space too.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*([0-9]{1,2}|[A-Za-z])[\s.):])"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = leading.match(title);
    if (m.hasMatch()) return m.captured(1).toUpper();
    return QString::number(index + 1);
}

QStringList readHiddenSubjects(const QString& text) {
    QStringList out;
    for (const QString& part : text.split(u',')) {
        const QString id = part.trimmed();
        // "b, a,,b" gives b, a.
        if (!id.isEmpty() && !out.contains(id)) out.append(id);
    }
    return out;
}

QString writeHiddenSubjects(const QStringList& ids) {
    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end());  // QString's operator< compares UTF-16 code units
    // std::unique drops only equal neighbours, so the sort has to come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted.join(u',');
}
