#pragma once

// The system's file dialogs as the pages use them: choose where to save a file, pick one file or several.
// Each answers through a future and never runs a nested event loop: none (or no paths) when the teacher
// cancelled, a failure (NoFileDialog) when no dialog can be shown at all. Tests give a fake through the
// provider.

#include "platform/state/provider.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class QWindow;

// A named group of file types, shown as "Mirvo-Sicherung (*.json)"; no extensions: every file.
struct FileTypeGroup {
    QString label;
    QStringList extensions;  // without the dot, lower case

    // The dialog's filter line.
    QString nameFilter() const;
    bool operator==(const FileTypeGroup&) const = default;
};

namespace FileGroups {
FileTypeGroup backup();        // "Mirvo-Sicherung (*.json)"
FileTypeGroup oldAppExport();  // "Mirvo-Export (*.json *.rtf)"
FileTypeGroup pictures();      // "Bilder (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"
FileTypeGroup yearPlanSave();  // "Jahresplan (*.json)"
FileTypeGroup yearPlanOpen();  // "Jahresplan (*.json *.txt)"
FileTypeGroup anyFile();       // "Alle Dateien (*)"
}  // namespace FileGroups

// No file dialog can be shown here (no widget application).
class NoFileDialog : public std::runtime_error {
public:
    NoFileDialog() : std::runtime_error("Es lässt sich kein Dateidialog öffnen.") {}
};

// Where Qt's dialogs for files of `group` start: the folder where the teacher last saved or opened such a
// file (a group is known by its label) in this run, else the documents folder when it exists, else the
// home folder; never the working directory.
QString startFolderOf(const FileTypeGroup& group);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // Where to save: the suggested name in the group's start folder, the group's first extension added when
    // the teacher types none; the dialog asks before an existing file is replaced.
    virtual QFuture<std::optional<QString>> saveFile(QWindow* parent, const QString& suggestedName,
                                                     const FileTypeGroup& group) = 0;
    virtual QFuture<std::optional<QString>> openFile(QWindow* parent, const FileTypeGroup& group) = 0;
    // The chosen paths in the dialog's order; empty when cancelled.
    virtual QFuture<QStringList> openFiles(QWindow* parent, const FileTypeGroup& group) = 0;
};

// Qt's file dialog, modal to `parent`'s window.
std::shared_ptr<FileDialogs> systemFileDialogs();

extern const state::Provider<std::shared_ptr<FileDialogs>> fileDialogsProvider;
