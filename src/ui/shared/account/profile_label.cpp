/*
 * A missing profile row or an empty display name yields the user's label.
 */
#include "ui/shared/account/profile_label.h"

QString profileLabel(const std::optional<ProfilRow>& row, const AppUser& user) {
    if (row && !row->anzeigename.isEmpty()) return row->anzeigename;
    return user.label();
}
