#pragma once

// Week reports for the printed week: a full sample week (week 44 of 2024, 28 October to 3 November) and
// small helpers for single cases. Header-only; the week PDF benchmark uses it too.

#include "../../../domain/models/week_fixtures.h"
#include "domain/models/week_report.h"

#include <QString>
#include <QStringList>

namespace week_fixture {

inline WeekEntry lesson(const QString& id, int position, const QString& subject, quint32 colour,
                        const QString& content, bool isDouble = false, const QString& subtitle = {}) {
    WeekEntry e;
    e.item.id = id;
    e.item.tagId = QStringLiteral("tag");
    e.item.position = position;
    e.item.isDoppelstunde = isDouble;
    e.item.eigenerStundeTitle = subtitle;
    e.item.eigenerInhaltText = content;
    e.item.hausaufgabeText = QStringLiteral("AB S. 12, Nr. 3");
    FachRow fach;
    fach.id = QStringLiteral("fach-") + subject;
    fach.title = subject;
    fach.color = qint64(colour);
    e.subject = fach;
    KlasseRow klasse;
    klasse.id = QStringLiteral("k5a");
    klasse.title = QStringLiteral("5a");
    e.klasse = klasse;
    return e;
}

using fixtures::duty;

inline StickerRow sticker(const QString& key, double x, double y, int sortIndex = 0) {
    StickerRow row = fixtures::sticker(QStringLiteral("st-") + key, key);
    row.x = x;
    row.y = y;
    row.scale = 1;
    row.rotation = -6;
    row.sortIndex = sortIndex;
    return row;
}

// An empty week 44 of 2024 with six periods and breaks after 2 and 4.
inline WeekReport emptyWeek(const PlannerTheme& theme = PlannerTheme::classic()) {
    WeekReport r;
    r.plan.id = QStringLiteral("wochenplan-2024-44");
    r.plan.year = 2024;
    r.plan.week = 44;
    r.plan.theme = &theme;
    r.weekdays = {1, 2, 3, 4, 5};
    r.periodsPerDay = 6;
    r.breaksAfter = {2, 4};
    r.theme = &theme;
    r.style = WeekPrintStyle::styled;
    r.showContent = true;
    r.showHomework = true;
    r.showMaterial = false;
    return r;
}

inline const QStringList& subjects() {
    static const QStringList s = {QStringLiteral("Deutsch"), QStringLiteral("Mathematik"), QStringLiteral("HSU"),
                                  QStringLiteral("Englisch"), QStringLiteral("Sport"), QStringLiteral("Kunst"),
                                  QStringLiteral("Musik")};
    return s;
}

// The full week: 5 days by 7 periods with content, homework and material, a double period on Monday and
// one across the break after period 2 on Wednesday, duties after 2 and 4, notes on three days and six
// stickers (five drawn, one picture). `words` sets how long each content text is: three fit one A4 sheet.
inline WeekReport sampleWeek(const PlannerTheme& theme = PlannerTheme::classic(), int words = 3) {
    static const quint32 colours[] = {0xFF4F7FD4, 0xFFE0412F, 0xFF22865A, 0xFFF2C230, 0xFF6D3FB0, 0xFFE8772E, 0xFF2A9DB0};
    WeekReport r = emptyWeek(theme);
    r.periodsPerDay = 7;
    QString content;
    const QStringList pool = {QStringLiteral("Wortarten"), QStringLiteral("wiederholen"), QStringLiteral("und"),
                              QStringLiteral("Übungen"), QStringLiteral("im"), QStringLiteral("Heft"),
                              QStringLiteral("vergleichen,"), QStringLiteral("danach"), QStringLiteral("Tafelbild")};
    for (int w = 0; w < words; ++w) content += (w ? QStringLiteral(" ") : QString()) + pool.at(w % pool.size());
    for (int weekday = 1; weekday <= 5; ++weekday) {
        WeekDay day;
        day.weekday = weekday;
        day.date = r.plan.dateOf(weekday);
        if (weekday == 1 || weekday == 3 || weekday == 5) day.note = QStringLiteral("Elternbrief einsammeln");
        for (int p = 0; p < 7; ++p) {
            const bool isDouble = (weekday == 1 && p == 0) || (weekday == 3 && p == 1);
            const bool covered = (weekday == 1 && p == 1) || (weekday == 3 && p == 2);
            if (covered) continue;
            const QString id = QStringLiteral("e%1%2").arg(weekday).arg(p);
            const int s = (weekday + p) % 7;
            day.entries.append(lesson(id, p, subjects().at(s), colours[s], content, isDouble));
            r.material.insert(id, {QStringLiteral("Folie"), QStringLiteral("Arbeitsblatt")});
        }
        r.plan.days.append(day);
    }
    r.plan.duties = {duty(1, 2, QStringLiteral("Hof")), duty(3, 4, QString()), duty(5, 2, QStringLiteral("Aula"))};
    r.plan.stickers = {sticker(QStringLiteral("star"), 0.12, 0.2, 0), sticker(QStringLiteral("heart"), 0.3, 0.55, 1),
                       sticker(QStringLiteral("coffee"), 0.52, 0.8, 2), sticker(QStringLiteral("done"), 0.7, 0.35, 3),
                       sticker(QStringLiteral("pumpkin"), 0.9, 0.6, 4),
                       sticker(QStringLiteral("lichterkette"), 0.5, 0.05, 5)};
    return r;
}

}  // namespace week_fixture
