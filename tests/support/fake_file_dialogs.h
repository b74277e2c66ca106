#pragma once

// File dialogs that answer at once with what the test put in: a path (or none, as if cancelled), or no
// dialog at all. What each call was asked is kept.

#include "platform/async/coroutine.h"
#include "ui/core/files/file_dialogs.h"

#include <QList>

#include <optional>

class FakeFileDialogs final : public FileDialogs {
public:
    struct Call {
        QString kind;  // "save", "open" or "openMany"
        QString suggestedName;
        FileTypeGroup group;
    };

    std::optional<QString> savePath;    // what "save" answers; none: cancelled
    std::optional<QString> openPath;    // what "open" answers; none: cancelled
    QStringList openPaths;              // what "openMany" answers; empty: cancelled
    bool noDialog = false;              // every call fails with NoFileDialog
    QList<Call> calls;

    QFuture<std::optional<QString>> saveFile(QWindow*, const QString& suggestedName, const FileTypeGroup& group) override {
        calls.append({QStringLiteral("save"), suggestedName, group});
        if (noDialog) return async::failed<std::optional<QString>>(std::make_exception_ptr(NoFileDialog()));
        return QtFuture::makeReadyFuture(savePath);
    }
    QFuture<std::optional<QString>> openFile(QWindow*, const FileTypeGroup& group) override {
        calls.append({QStringLiteral("open"), {}, group});
        if (noDialog) return async::failed<std::optional<QString>>(std::make_exception_ptr(NoFileDialog()));
        return QtFuture::makeReadyFuture(openPath);
    }
    QFuture<QStringList> openFiles(QWindow*, const FileTypeGroup& group) override {
        calls.append({QStringLiteral("openMany"), {}, group});
        if (noDialog) return async::failed<QStringList>(std::make_exception_ptr(NoFileDialog()));
        return QtFuture::makeReadyFuture(openPaths);
    }
};
