/*
 * Provides a file picker as a function that blocks until the teacher answers, then returns the
 * paths.
 */
#include "ui/core/files/open_files_dialog.h"

#include <QFileDialog>

const state::Provider<OpenFilesDialog> openFilesDialogProvider{
    QStringLiteral("openFilesDialogProvider"), [](state::Ref&) -> OpenFilesDialog {
        return [](QWindow*) { return QFileDialog::getOpenFileNames(nullptr, QStringLiteral("Dateien verlinken")); };
    }};
