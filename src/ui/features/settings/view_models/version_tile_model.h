#pragma once

// The first row of "Über die App": the installed version and build, and a newer version with its notes
// and the way to its download page once the update check has found one.

#include "data/services/update/update_check.h"
#include "platform/state/provider.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace versionTile {
// "Version 1.4.0 (12)"
QString title(const AppVersion& version);
// The notes as shown: [{heading (empty with a single entry), points: ["• …"]}].
QVariantList notesOf(const AvailableUpdate& update);
}  // namespace versionTile

class VersionTileModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
    Q_PROPERTY(QString updateLine READ updateLine NOTIFY changed)
    Q_PROPERTY(QVariantList notes READ notes NOTIFY changed)

public:
    explicit VersionTileModel(QObject* parent = nullptr);
    void classBegin() override;
    void componentComplete() override {}
    void attach(state::ProviderContainer& container);

    QString title() const;
    bool hasUpdate() const { return update_.has_value(); }
    QString updateLine() const;
    QVariantList notes() const { return update_ ? versionTile::notesOf(*update_) : QVariantList(); }

    // Opens the update's download page with the system's handler; a failure shows nothing.
    Q_INVOKABLE void download();

signals:
    void changed();

private:
    state::ProviderContainer* container_ = nullptr;
    std::optional<AppVersion> version_;
    std::optional<AvailableUpdate> update_;
    state::Subscription sub_;
};
