/*
 * Turns free text into a file name in one pass, collapsing each run of unwanted characters.
 */
#include "ui/core/files/file_names.h"

namespace {

bool keptInName(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-' ||
           QStringView(u"äöüÄÖÜß").contains(c);
}

}  // namespace

QString fileSafe(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool inRun = false;
    for (const QChar c : text) {
        if (keptInName(c)) {
            out.append(c);
            // A typed "-" is kept and ends the run, so "a - b" becomes "a---b".
            inRun = false;
        } else if (!inRun) {
            out.append(u'-');
            inRun = true;
        }
    }
    return out;
}
