/*
 * Shows Qt's file dialogs without blocking and delivers the answer through a future. Each
 * QtFileDialogs method starts a promise and passes it to openDialog, which sets up the dialog and
 * connects two handlers, one for a choice and one for the dialog's end. Whichever runs first
 * settles the promise. A choice also stores its folder under the group's label, where
 * startFolderOf finds it for the next dialog.
 */
#include "ui/core/files/file_dialogs.h"

#include "platform/async/coroutine.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QPromise>
#include <QStandardPaths>
#include <QWindow>

#include <functional>

using namespace Qt::StringLiterals;

QString FileTypeGroup::nameFilter() const {
    // Without this case the pattern list would be empty and the filter would match no file.
    if (extensions.isEmpty()) return label + u" (*)"_s;
    QStringList patterns;
    for (const QString& e : extensions) patterns << u"*."_s + e;
    return label + u" ("_s + patterns.join(u' ') + u')';
}

namespace FileGroups {
FileTypeGroup backup() { return {u"Mirvo-Sicherung"_s, {u"json"_s}}; }
FileTypeGroup oldAppExport() { return {u"Mirvo-Export"_s, {u"json"_s, u"rtf"_s}}; }
FileTypeGroup pictures() {
    return {u"Bilder"_s, {u"jpg"_s, u"jpeg"_s, u"png"_s, u"gif"_s, u"webp"_s, u"bmp"_s}};
}
// Shares its label with yearPlanOpen, and folders are remembered by label, so saving a plan also
// sets where the next open dialog starts. The first extension doubles as the default suffix when
// saving.
FileTypeGroup yearPlanSave() { return {u"Jahresplan"_s, {u"json"_s}}; }
FileTypeGroup yearPlanOpen() { return {u"Jahresplan"_s, {u"json"_s, u"txt"_s}}; }
FileTypeGroup anyFile() { return {u"Alle Dateien"_s, {}}; }
}  // namespace FileGroups

namespace {

// The folder of the last file of each group (by its label) saved or opened in this run.
QHash<QString, QString>& lastFolders() {
    static QHash<QString, QString> folders;
    return folders;
}

void remember(const FileTypeGroup& group, const QStringList& files) {
    // A cancelled dialog has no files and leaves the earlier folder in place. With several files
    // the first one decides.
    if (!files.isEmpty()) lastFolders().insert(group.label, QFileInfo(files.first()).absolutePath());
}

}  // namespace

QString startFolderOf(const FileTypeGroup& group) {
    const QString last = lastFolders().value(group.label);
    // The folder may have been deleted or its drive removed since, so it is tested again on each
    // call.
    if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

namespace {

// A dialog that goes when it closes; its answer is handed to `answered` once.
template <class Answer>
QFileDialog* openDialog(QWindow* parent, QFileDialog::AcceptMode mode, QFileDialog::FileMode fileMode,
                        const FileTypeGroup& group, std::function<void(QFileDialog*)> prepare,
                        std::shared_ptr<QPromise<Answer>> promise, std::function<Answer(const QStringList&)> answer) {
    // Has no widget parent, because the caller's window is a QWindow; WA_DeleteOnClose frees the
    // dialog instead.
    auto* dialog = new QFileDialog();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(fileMode);
    dialog->setNameFilter(group.nameFilter());
    // Never the working directory (started from a source checkout, the checkout).
    dialog->setDirectory(startFolderOf(group));
    // Runs after the directory is set, so a suggested file name is selected inside the start
    // folder.
    if (prepare) prepare(dialog);
    // Without a parent window there is nothing to tie the dialog to, so it blocks the whole
    // application's windows.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->winId();  // makes the window handle, so it can stand above the program's window
    if (parent && dialog->windowHandle()) dialog->windowHandle()->setTransientParent(parent);
    // Shared by both handlers, since closing after a choice also destroys the dialog. On a choice
    // the flag goes from false to true and the files are delivered; destroyed then finds true and
    // returns. On cancel only destroyed runs and delivers the empty answer. Without the flag the
    // promise would be settled twice.
    auto settled = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::filesSelected, dialog, [promise, settled, answer, group](const QStringList& files) {
        if (std::exchange(*settled, true)) return;
        // Stored before the promise finishes, so a follow-up dialog opened from the answer already
        // starts in this folder.
        remember(group, files);
        promise->addResult(answer(files));
        promise->finish();
    });
    // Captures no dialog pointer, because the QFileDialog part is already gone when destroyed is
    // emitted. This path also keeps the future from staying open when the dialog is deleted
    // without an answer.
    QObject::connect(dialog, &QObject::destroyed, [promise, settled, answer] {
        if (std::exchange(*settled, true)) return;
        promise->addResult(answer({}));
        promise->finish();
    });
    // Returns at once; the handlers hold the promise until the teacher answers.
    dialog->open();
    return dialog;
}

class QtFileDialogs final : public FileDialogs {
public:
    QFuture<std::optional<QString>> saveFile(QWindow* parent, const QString& suggestedName,
                                             const FileTypeGroup& group) override {
        using Answer = std::optional<QString>;
        if (!widgets()) return async::failed<Answer>(std::make_exception_ptr(NoFileDialog()));
        auto promise = std::make_shared<QPromise<Answer>>();
        promise->start();
        // value(0) gives an empty string for a group without extensions, and then no default
        // suffix is set.
        const QString suffix = group.extensions.value(0);
        openDialog<Answer>(
            parent, QFileDialog::AcceptSave, QFileDialog::AnyFile, group,
            [suggestedName, suffix](QFileDialog* d) {
                d->setWindowTitle(u"Speichern unter"_s);
                if (!suffix.isEmpty()) d->setDefaultSuffix(suffix);
                d->selectFile(suggestedName);
            },
            promise, [](const QStringList& files) { return files.isEmpty() ? Answer() : Answer(files.first()); });
        return promise->future();
    }

    QFuture<std::optional<QString>> openFile(QWindow* parent, const FileTypeGroup& group) override {
        using Answer = std::optional<QString>;
        if (!widgets()) return async::failed<Answer>(std::make_exception_ptr(NoFileDialog()));
        auto promise = std::make_shared<QPromise<Answer>>();
        promise->start();
        openDialog<Answer>(
            parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFile, group,
            [](QFileDialog* d) { d->setWindowTitle(u"Datei öffnen"_s); }, promise,
            [](const QStringList& files) { return files.isEmpty() ? Answer() : Answer(files.first()); });
        return promise->future();
    }

    QFuture<QStringList> openFiles(QWindow* parent, const FileTypeGroup& group) override {
        if (!widgets()) return async::failed<QStringList>(std::make_exception_ptr(NoFileDialog()));
        auto promise = std::make_shared<QPromise<QStringList>>();
        promise->start();
        openDialog<QStringList>(
            parent, QFileDialog::AcceptOpen, QFileDialog::ExistingFiles, group,
            [](QFileDialog* d) { d->setWindowTitle(u"Dateien öffnen"_s); }, promise,
            [](const QStringList& files) { return files; });
        return promise->future();
    }

private:
    // The dialogs are widgets: without a widget application there is none to show.
    static bool widgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
};

}  // namespace

std::shared_ptr<FileDialogs> systemFileDialogs() {
    // One instance serves all callers; it has no members, and the remembered folders live outside
    // it.
    static const std::shared_ptr<FileDialogs> dialogs = std::make_shared<QtFileDialogs>();
    return dialogs;
}

const state::Provider<std::shared_ptr<FileDialogs>> fileDialogsProvider{
    QStringLiteral("fileDialogsProvider"), [](state::Ref&) { return systemFileDialogs(); }};
