#include "ui/core/printing/cups_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace {

// Keeps the first function not found in `missing`.
template <typename F>
void resolve(void* handle, const char* name, F& out, QString& missing) {
    out = reinterpret_cast<F>(dlsym(handle, name));
    if (!out && missing.isEmpty()) missing = QString::fromLatin1(name);
}

}  // namespace

CupsLibrary::CupsLibrary(const QByteArray& fileName) {
    const auto unusable = [&](const QString& why) {
        return QStringLiteral("Drucken ist nicht möglich: Die Druckbibliothek „%1“ ließ sich nicht laden (%2).")
            .arg(QString::fromUtf8(fileName), why);
    };
    // Local: its symbols stay out of the scope later loaded libraries are linked against; only the table
    // below reaches them.
    m_handle = dlopen(fileName.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* reason = dlerror();
        m_error = unusable(reason ? QString::fromLocal8Bit(reason) : QStringLiteral("nicht gefunden"));
        return;
    }
    QString missing;
    CupsFunctions& f = m_functions;
    resolve(m_handle, "cupsGetNamedDest", f.getNamedDest, missing);
    resolve(m_handle, "cupsFreeDests", f.freeDests, missing);
    resolve(m_handle, "cupsLastErrorString", f.lastErrorString, missing);
    resolve(m_handle, "cupsAddOption", f.addOption, missing);
    resolve(m_handle, "cupsFreeOptions", f.freeOptions, missing);
    resolve(m_handle, "cupsCreateJob", f.createJob, missing);
    resolve(m_handle, "cupsStartDocument", f.startDocument, missing);
    resolve(m_handle, "cupsWriteRequestData", f.writeRequestData, missing);
    resolve(m_handle, "cupsFinishDocument", f.finishDocument, missing);
    resolve(m_handle, "cupsCancelJob2", f.cancelJob2, missing);
    if (!missing.isEmpty()) {
        m_error = unusable(QStringLiteral("ihr fehlt die Funktion %1").arg(missing));
        m_functions = {};
    }
}

CupsLibrary::~CupsLibrary() {
    if (m_handle) dlclose(m_handle);
}

const CupsFunctions& CupsLibrary::functions() const {
    if (!m_error.isEmpty()) throw std::runtime_error(m_error.toStdString());
    return m_functions;
}

const CupsLibrary& CupsLibrary::system() {
    // Built once, thread-safe; never destroyed, so a job still running at exit keeps its functions.
    static const CupsLibrary* const library = new CupsLibrary(QByteArrayLiteral("libcups.so.2"));
    return *library;
}
