/*
 * Fills the licence page in two steps: the entries on construction, the version in classBegin,
 * where the container can be looked up.
 */
#include "ui/features/settings/view_models/licenses_model.h"

#include "data/services/update/update_check.h"
#include "l10n/app_localizations.h"
#include "platform/licenses/license_registry.h"
#include "ui/core/app_scope.h"

using namespace Qt::StringLiterals;

LicensesModel::LicensesModel(QObject* parent) : QObject(parent) {
    for (const LicenseEntry& e : LicenseRegistry::collect())
        entries_ << QVariantMap{{u"packages"_s, e.packages.join(u", "_s)}, {u"text"_s, e.text}};
}

void LicensesModel::classBegin() {
    if (auto* c = AppScope::of(this)) {
        const AppVersion v = c->read(appVersionProvider);
        // Version 1.4.0 with build 12 ends in "1.4.0 (12)".
        version_ = AppLocalizations::of().aboutVersion(v.version) + u" ("_s + v.buildNumber + u')';
    }
}
