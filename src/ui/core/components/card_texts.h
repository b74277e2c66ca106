#pragma once

// What a week card writes, as the measure and the drawing of its texts take it.

#include <QList>
#include <QString>

// One extra line under a card's text: a bold label, then the text, on at most maxLines lines.
struct CardExtra {
    QString label;
    QString text;
    int maxLines = 1;
    friend bool operator==(const CardExtra&, const CardExtra&) = default;
};

// What a card writes: the subject line with the class badge, then the lesson title, the content and the
// extra lines (a bold label, then the text).
struct CardTexts {
    QString title, badge, subtitle, content;
    QList<CardExtra> extras;
    bool operator==(const CardTexts&) const = default;
};
