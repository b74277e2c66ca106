#pragma once

#include "data/services/database/tables.h"
#include "domain/models/app_user.h"

#include <QString>

#include <optional>

// The name that stands for the teacher: the profile's display name when it is set, else the user's label.
QString profileLabel(const std::optional<ProfilRow>& row, const AppUser& user);
