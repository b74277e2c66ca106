/*
 * Opens addresses through QDesktopServices and starts programs through a detached QProcess; the
 * provider hands out the shared launcher.
 */
#include "platform/desktop/system_launcher.h"

#include <QDesktopServices>
#include <QProcess>

namespace {

class DesktopLauncher final : public SystemLauncher {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool startDetached(const QString& program, const QStringList& arguments) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(arguments);
        // The started program reads end of file at once instead of sharing this program's input.
        process.setStandardInputFile(QProcess::nullDevice());
        // The local QProcess may go afterwards, since a detached program does not depend on it.
        return process.startDetached();
    }
};

}  // namespace

std::shared_ptr<SystemLauncher> makeSystemLauncher() { return std::make_shared<DesktopLauncher>(); }

const state::Provider<std::shared_ptr<SystemLauncher>> systemLauncherProvider{
    QStringLiteral("systemLauncherProvider"), [](state::Ref&) { return makeSystemLauncher(); }};
