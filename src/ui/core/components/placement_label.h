#pragma once

#include "domain/models/lesson_placement.h"
#include "l10n/app_localizations.h"

// Where a library lesson is placed, in one line: "KW 12 · Mo, 3.–4. Stunde".
QString placementLabel(const AppLocalizations& l10n, const LessonPlacement& placement);
