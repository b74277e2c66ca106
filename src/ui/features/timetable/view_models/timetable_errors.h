#pragma once

// The texts the timetable's screens show for a failed read or write.

#include <QString>

#include <exception>

namespace timetableErrors {
// The failure's reason in German (see writeFeedback::errorText).
QString reasonOf(std::exception_ptr error);
// "Nicht gespeichert: " + the reason.
QString notSaved(std::exception_ptr error);
}  // namespace timetableErrors
