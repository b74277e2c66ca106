#include "timetable_errors.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace timetableErrors {

QString reasonOf(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return u"Unbekannter Fehler"_s;
}

QString notSaved(std::exception_ptr error) { return u"Nicht gespeichert: "_s + reasonOf(error); }

}  // namespace timetableErrors
