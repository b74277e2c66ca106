/*
 * Opens the privacy policy and the imprint through the launcher taken from the app scope, which
 * classBegin() looks up; without a container both calls do nothing.
 */
#include "ui/core/links/legal_links_model.h"

#include "data/services/links/file_links.h"
#include "platform/desktop/system_launcher.h"
#include "ui/core/app_scope.h"
#include "ui/core/links/web_page.h"

void LegalLinksModel::classBegin() { container_ = AppScope::of(this); }

void LegalLinksModel::openPrivacyPolicy() const {
    if (container_) webPage::open(*container_->read(systemLauncherProvider), privacyPolicyPage(), this);
}

void LegalLinksModel::openImprint() const {
    if (container_) webPage::open(*container_->read(systemLauncherProvider), imprintPage(), this);
}
