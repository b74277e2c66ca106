// Where Qt's file dialogs start: the folder of the last such file saved or opened, else the documents folder
// when it exists, else the home folder; never the working directory.

#include "ui/core/app_setup.h"
#include "ui/core/files/file_dialogs.h"

#include "await.h"
#include "scoped_env.h"
#include "temp_dir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QFileDialog* shownDialog() {
    QFileDialog* found = nullptr;
    processEventsUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) found = d;
        return found != nullptr;
    });
    return found;
}

// Where the dialog the call opens starts; it is then answered with `path`, or cancelled without one.
template <class Open>
QString startOf(Open&& open, const QString& path = {}) {
    auto answered = open();
    QFileDialog* dialog = shownDialog();
    if (!dialog) {
        ADD_FAILURE() << "no file dialog";
        return {};
    }
    const QString start = dialog->directory().absolutePath();
    if (path.isEmpty()) {
        dialog->reject();
    } else {
        dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)->setText(path);
        static_cast<QDialog*>(dialog)->accept();  // as its button does
    }
    await(answered);
    return start;
}

}  // namespace

TEST(FileDialogs, StartWhereSuchAFileWasLastElseInDocumentsElseAtHome) {
    prepareApplication();
    TempDir home, work, elsewhere, pictures;
    const ScopedEnv homeVariable("HOME", home.path().toUtf8());
    const ScopedEnv configVariable("XDG_CONFIG_HOME", nullptr);  // no user-dirs file: documents is ~/Documents
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    const std::shared_ptr<FileDialogs> dialogs = systemFileDialogs();
    const QString documents = home.file(u"Documents"_s);

    // No documents folder: the home folder, for saving and for opening; never the working folder.
    EXPECT_EQ(startOf([&] { return dialogs->saveFile(nullptr, u"sicherung.json"_s, FileGroups::backup()); }), home.path());
    EXPECT_EQ(startOf([&] { return dialogs->openFile(nullptr, FileGroups::pictures()); }), home.path());

    // With one: there.
    ASSERT_TRUE(QDir().mkpath(documents));
    EXPECT_EQ(startOf([&] { return dialogs->openFiles(nullptr, FileGroups::anyFile()); }), documents);

    // A backup saved elsewhere: the next backup dialog, saving or opening, starts there; other kinds do not.
    const QString saved = elsewhere.file(u"sicherung.json"_s);
    EXPECT_EQ(startOf([&] { return dialogs->saveFile(nullptr, u"sicherung.json"_s, FileGroups::backup()); }, saved),
              documents);
    EXPECT_EQ(startOf([&] { return dialogs->saveFile(nullptr, u"sicherung.json"_s, FileGroups::backup()); }),
              elsewhere.path());
    EXPECT_EQ(startOf([&] { return dialogs->openFile(nullptr, FileGroups::backup()); }), elsewhere.path());
    EXPECT_EQ(startOf([&] { return dialogs->openFile(nullptr, FileGroups::pictures()); }), documents);

    // A picture opened from another folder: pictures start there from then on.
    QFile picture(pictures.file(u"klasse.png"_s));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    startOf([&] { return dialogs->openFile(nullptr, FileGroups::pictures()); }, picture.fileName());
    EXPECT_EQ(startOf([&] { return dialogs->openFile(nullptr, FileGroups::pictures()); }), pictures.path());
    // A remembered folder that is gone: the documents folder again.
    ASSERT_TRUE(QDir(elsewhere.path()).removeRecursively());
    EXPECT_EQ(startOf([&] { return dialogs->openFile(nullptr, FileGroups::backup()); }), documents);

    QDir::setCurrent(before);
}
