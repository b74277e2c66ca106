#pragma once
// Paths of this checkout and build. They are compiled in one generated file (test_paths.cpp in the build
// folder), not into each test: a test file then compiles the same in every clone, and the compiler cache
// shares it between them.
#include <QString>

// A file of the checkout by its path in it, e.g. checkoutPath(u"data/school-holidays/schulferien.csv").
QString checkoutPath(QStringView relative);
// The program the backup crash test kills while it restores.
QString restoreDriverPath();
