#pragma once

// Once per run the program asks the maker's web host for "/download/version.json" and offers a
// newer version. Every problem ends the check quietly with no update.

#include "platform/json/json.h"
#include "platform/state/async_value.h"
#include "platform/state/provider.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

struct ReleaseNotes {
    QString version;
    QStringList points;  // trimmed, none empty
    bool operator==(const ReleaseNotes&) const = default;
};

struct AvailableUpdate {
    QString version;
    QList<ReleaseNotes> notes;
    QUrl page;  // always an http or https address
    bool operator==(const AvailableUpdate&) const = default;
};

// The installed program: version name and build number as text.
struct AppVersion {
    QString version;
    QString buildNumber;
    // The build number read as an integer, 0 when it is not one.
    int build() const;
};

// Leading digits of each dotted part: "2.0-beta" → 2, 0; "2.1b" → 2, 1; "" → 0.
QList<qint64> versionPieces(const QString& version);
// Negative, zero or positive; a missing piece counts as 0, equal versions compare their builds.
int compareVersions(const QString& versionA, qint64 buildA, const QString& versionB, qint64 buildB);

// The release notes to show for the installed version; `notes` may be null (absent).
QList<ReleaseNotes> notesFrom(const Json* notes, const QString& installedVersion);
// Parses one manifest text and compares it with the installed version.
std::optional<AvailableUpdate> updateFrom(const QString& manifest, int installedBuild, const QString& installedVersion);

// Where and how long the check asks; tests point it at a local server.
struct UpdateCheckConfig {
    QUrl manifest;
    int timeoutMs = 10'000;
};

extern const state::Provider<AppVersion> appVersionProvider;
extern const state::Provider<UpdateCheckConfig> updateCheckConfigProvider;

// Loading until the check has finished; then the update or nothing. Never an error.
using UpdateCheckState = AsyncValue<std::optional<AvailableUpdate>>;
extern const state::Provider<UpdateCheckState> availableUpdateProvider;
