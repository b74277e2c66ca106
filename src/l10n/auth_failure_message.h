#pragma once

// The German message for a failed account operation, shared by the sign-in dialog and the account
// card; none for a cancelled sign-in, which shows nothing.

#include "domain/models/app_user.h"

#include <QString>

#include <optional>

class AppLocalizations;

// The catalogue is not consulted; it is taken so the callers read alike.
std::optional<QString> authFailureMessage(const AppLocalizations& l10n, AuthFailureReason reason);
