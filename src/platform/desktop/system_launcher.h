#pragma once

// Hands addresses and programs to the operating system. Programs are started directly with an
// argument list, never through a shell. Tests replace the launcher to see what would be started.

#include "platform/state/provider.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class SystemLauncher {
public:
    virtual ~SystemLauncher() = default;
    // Opens the address with the system's default handler; false when the system refused.
    virtual bool openUrl(const QUrl& url) = 0;
    // Starts a program detached, without a console; false when it could not be started.
    virtual bool startDetached(const QString& program, const QStringList& arguments) = 0;
};

std::shared_ptr<SystemLauncher> makeSystemLauncher();

extern const state::Provider<std::shared_ptr<SystemLauncher>> systemLauncherProvider;
