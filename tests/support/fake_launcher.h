#pragma once

#include "platform/desktop/system_launcher.h"

#include <QList>
#include <QStringList>
#include <QUrl>

// Records what would be handed to the system instead of handing it over; answers `accept`.
struct FakeLauncher : SystemLauncher {
    QList<QUrl> opened;
    QList<QStringList> started;  // program first, then its arguments
    bool accept = true;
    bool openUrl(const QUrl& url) override {
        opened << url;
        return accept;
    }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        started << (QStringList{program} + arguments);
        return accept;
    }
};
