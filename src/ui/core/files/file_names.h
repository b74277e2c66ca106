#pragma once

// File names made from what a teacher typed (class titles, school years, job names).

#include <QString>

// Every run of characters outside A–Z, a–z, 0–9, the German umlauts, ß and "-" becomes one "-"; nothing
// is trimmed ("Klasse 3/4 (Mo)" → "Klasse-3-4-Mo-"). What is left is a valid file name on every system
// the program runs on, never a path.
QString fileSafe(const QString& text);
