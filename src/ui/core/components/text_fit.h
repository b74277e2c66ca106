#pragma once

// Text measured and fitted as a Text item lays it out (design metrics, so widths do not depend on hinting),
// for what measures or draws its texts itself.

#include <QFont>
#include <QString>
#include <QTextOption>

QTextOption textLayoutOption(QTextOption::WrapMode wrap);
// The width of the text on one line.
double naturalTextWidth(const QString& text, const QFont& font);
// The text cut with an ellipsis to fit the width; itself when it fits.
QString elidedText(const QString& text, const QFont& font, double width);
// The text broken at word boundaries into at most `maxLines` lines of that width, joined by line breaks. A
// word wider than a line and the text left after the last line are cut with an ellipsis: no word is
// split over two lines and no line is wider than `width`.
QString fitLines(const QString& text, const QFont& font, double width, int maxLines);
