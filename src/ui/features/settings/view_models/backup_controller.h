#pragma once

// The two backup operations of the settings page: saving a backup file and restoring one. The
// controller asks the file dialogs, reads and writes the files off the UI thread, calls the backup
// service and publishes one state. It lives for the whole run, so the last result is still shown when
// the settings page opens again.

#include "data/services/backup/backup_service.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QWindow;

struct BackupIdle {
    bool operator==(const BackupIdle&) const = default;
};
struct BackupBusy {
    bool operator==(const BackupBusy&) const = default;
};
struct BackupWritten {
    qint64 rows = 0;
    // Set only when no save dialog could be shown and the file went to the working directory: the
    // teacher must see where a file with pupil observations landed.
    QString fallbackPath;
    bool operator==(const BackupWritten&) const = default;
};
struct BackupRestored {
    qint64 rows = 0;
    bool operator==(const BackupRestored&) const = default;
};
struct BackupFailed {
    QString message;
    bool operator==(const BackupFailed&) const = default;
};
using BackupState = std::variant<BackupIdle, BackupBusy, BackupWritten, BackupRestored, BackupFailed>;

class BackupController : public QObject, public std::enable_shared_from_this<BackupController> {
    Q_OBJECT

public:
    // Answers true to replace the data by the file's rows.
    using Confirm = std::function<QFuture<bool>(const BackupSummary&)>;

    static std::shared_ptr<BackupController> create(state::ProviderContainer& container);

    const BackupState& state() const { return state_; }
    bool busy() const { return std::holds_alternative<BackupBusy>(state_); }

    // Saves a backup where the teacher chooses; busy from the start. Never fails: a failure becomes
    // BackupFailed. Nothing happens while busy. The dialogs open over `parent`.
    QFuture<void> exportBackup(QWindow* parent = nullptr);
    // Reads the chosen file, asks `confirm` with its summary and only on true replaces the data; busy from
    // the confirmation on. Never fails. Nothing happens while busy.
    QFuture<void> restore(Confirm confirm, QWindow* parent = nullptr);
    // "kastrino-2025-03-07.json" on 7 March 2025, from the clock.
    QString suggestedName() const;

signals:
    void stateChanged();

private:
    explicit BackupController(state::ProviderContainer& container);
    void setState(BackupState state);

    state::ProviderContainer& container_;
    BackupState state_ = BackupIdle{};
};

extern const state::Provider<std::shared_ptr<BackupController>> backupControllerProvider;
