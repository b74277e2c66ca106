#pragma once

// What the teacher is told when the database cannot be used: at start, when opening failed (the root
// view then shows an error page in place of the shell), and later, when a write fails (a snack bar).

#include "platform/sql/sql_error.h"

#include <QString>

#include <exception>

enum class DatabaseProblem {
    unusableFile,   // not a database this program can read (damaged, another program's, no known version)
    noWriteAccess,  // no permission to write the file or in its folder
    newerVersion,   // made by a newer version of the program
    cannotOpen,     // anything else
};

struct DatabaseOpenFailure {
    DatabaseProblem problem = DatabaseProblem::cannotOpen;
    QString filePath;  // the full path of the file; empty when not even its folder could be found
    QString cause;     // the technical cause, for the log
};

// The failure of the first job of a database that could not be opened.
DatabaseOpenFailure describeOpenFailure(std::exception_ptr error, const QString& filePath);

// German texts of the error page: the heading and what happened, in plain words.
QString databaseProblemTitle();
QString databaseProblemText(DatabaseProblem problem);

// The German message of a storage problem of the open database (a snack bar); empty for none.
QString storageProblemText(sql::StorageProblem problem);
