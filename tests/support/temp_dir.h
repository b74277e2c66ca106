#pragma once

#include <QString>
#include <QTemporaryDir>

// A fresh directory per test, removed afterwards; databases in tests are real files inside it.
class TempDir {
public:
    TempDir();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
};

// Where tests write screenshots and other things to look at.
QString testArtifactsDir();
