/*
 * Words a failure for the timetable's screens: reasonOf passes on the shared error text, notSaved
 * prefixes it.
 */
#include "timetable_errors.h"

#include "ui/core/snack_bar/write_feedback.h"

using namespace Qt::StringLiterals;

namespace timetableErrors {

QString reasonOf(std::exception_ptr error) { return writeFeedback::errorText(error); }

QString notSaved(std::exception_ptr error) { return u"Nicht gespeichert: "_s + reasonOf(error); }

}  // namespace timetableErrors
