#pragma once

#include <QString>

// The plain text of a notebook entry that the old app saved as RTF. Accepts any input: unbalanced
// braces, unknown control words and broken escapes never fail, and the scan is linear in the input.
QString rtfToPlainText(const QString& rtf);

// CR LF and lone CR become LF.
QString normalizeLineBreaks(const QString& text);
