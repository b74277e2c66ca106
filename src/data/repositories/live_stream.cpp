#include "data/repositories/live_stream.h"

#include <stdexcept>

namespace repo {

QString errorMessage(std::exception_ptr error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unbekannter Fehler");
    }
}

}  // namespace repo
