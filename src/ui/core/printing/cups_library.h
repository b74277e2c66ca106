#pragma once

// The print server's client library, loaded the first time a print job needs it. Linked to the program, it
// would bring a dozen libraries (TLS, certificates, service discovery, big numbers) into every start,
// megabytes resident, for a program that prints rarely.

#include <cups/cups.h>

#include <QByteArray>
#include <QString>

// The library's functions the program calls, with the types of its header.
struct CupsFunctions {
    decltype(&::cupsGetNamedDest) getNamedDest = nullptr;
    decltype(&::cupsFreeDests) freeDests = nullptr;
    decltype(&::cupsLastErrorString) lastErrorString = nullptr;
    decltype(&::cupsAddOption) addOption = nullptr;
    decltype(&::cupsFreeOptions) freeOptions = nullptr;
    decltype(&::cupsCreateJob) createJob = nullptr;
    decltype(&::cupsStartDocument) startDocument = nullptr;
    decltype(&::cupsWriteRequestData) writeRequestData = nullptr;
    decltype(&::cupsFinishDocument) finishDocument = nullptr;
    decltype(&::cupsCancelJob2) cancelJob2 = nullptr;
};

class CupsLibrary {
public:
    // Loads the library of that file name and resolves every function, now; a failure is kept and thrown
    // by functions().
    explicit CupsLibrary(const QByteArray& fileName);
    ~CupsLibrary();
    CupsLibrary(const CupsLibrary&) = delete;
    CupsLibrary& operator=(const CupsLibrary&) = delete;

    // The resolved functions; throws std::runtime_error with a German reason when the library or one of
    // its functions could not be loaded.
    const CupsFunctions& functions() const;

    // The system's library, loaded on the first call from any thread and kept until the program ends.
    static const CupsLibrary& system();

private:
    void* m_handle = nullptr;
    CupsFunctions m_functions;
    QString m_error;
};
