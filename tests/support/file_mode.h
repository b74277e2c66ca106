#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// The permission bits of a file or folder (0600, 0700, ...); 0 when it does not exist.
inline unsigned fileMode(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// A folder the program may not write in, for as long as this object lives. An administrator account
// writes through the permission bits, so there the folder is made immutable instead, which binds everyone.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path) : path_(QFile::encodeName(path)) {
        if (geteuid() == 0) {
            const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
            if (fd < 0) return;
            int flags = 0;
            immutable_ = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                         ::ioctl(fd, FS_IOC_SETFLAGS, &(flags |= FS_IMMUTABLE_FL)) == 0;
            ::close(fd);
            ok_ = immutable_;
        } else {
            ok_ = ::chmod(path_.constData(), 0555) == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (immutable_) {
            const int fd = ::open(path_.constData(), O_RDONLY | O_DIRECTORY);
            int flags = 0;
            if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
            }
            if (fd >= 0) ::close(fd);
        } else {
            ::chmod(path_.constData(), 0755);
        }
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool ok() const { return ok_ && ::access(path_.constData(), W_OK) != 0; }

private:
    QByteArray path_;
    bool ok_ = false;
    bool immutable_ = false;
};
