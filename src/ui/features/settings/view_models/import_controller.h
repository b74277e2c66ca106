#pragma once

// The one-time import of the old app's export files: the teacher picks them, they are read off the UI
// thread and imported into the empty database in one step; the outcome is one state, kept for the
// whole run so the settings page shows it again when it opens.

#include "data/services/import/uwp_import_report.h"
#include "platform/state/provider.h"

#include <QFuture>
#include <QObject>
#include <QString>

#include <memory>
#include <variant>

class QWindow;

enum class ImportFailure { cancelled, missingCollection, alreadyImported, unreadable };

// The card's text of a failure, chosen by its index: 0 to 2 their own, 3 and above the last one.
QString importFailureText(int index);

struct ImportIdle {
    bool operator==(const ImportIdle&) const = default;
};
struct ImportRunning {
    bool operator==(const ImportRunning&) const = default;
};
struct ImportSucceeded {
    UwpImportReport report;
};
struct ImportFailed {
    ImportFailure failure = ImportFailure::unreadable;
    // What exactly could not be read, in German (a file's own message), or empty.
    QString detail;
    bool operator==(const ImportFailed&) const = default;
};
using ImportState = std::variant<ImportIdle, ImportRunning, ImportSucceeded, ImportFailed>;

class ImportController : public QObject, public std::enable_shared_from_this<ImportController> {
    Q_OBJECT

public:
    static std::shared_ptr<ImportController> create(state::ProviderContainer& container);

    const ImportState& state() const { return state_; }
    bool running() const { return std::holds_alternative<ImportRunning>(state_); }

    // Picks the files and imports them; every outcome of reading and importing ends as a state. Only a
    // failure of the file dialog itself fails the future, and leaves the state as it was. Nothing
    // happens while an import runs. The dialog opens over `parent`.
    QFuture<void> pickAndImport(QWindow* parent = nullptr);
    // Back to ImportIdle.
    void dismiss();
    // The data on this device was erased: what the last import said is about data that has gone ("already
    // imported", a report), so back to ImportIdle, unless an import runs.
    void dataErased();

signals:
    void stateChanged();

private:
    explicit ImportController(state::ProviderContainer& container);
    void setState(ImportState state);

    state::ProviderContainer& container_;
    ImportState state_ = ImportIdle{};
};

extern const state::Provider<std::shared_ptr<ImportController>> importControllerProvider;
