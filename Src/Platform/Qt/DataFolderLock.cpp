#include "Platform/Qt/DataFolderLock.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>

#include <QCoreApplication>
#include <QStringList>

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/PrivateFiles.h"
#include "Foundation/SmallFile.h"
#include "Platform/Qt/SingleInstance.h"

namespace briarton {

namespace {

enum class Locking { Taken, Held, Failed };

Locking lockOpen(const FileDescriptor& fd) {
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            return Locking::Held;
        }
        if (errno != EINTR) {
            return Locking::Failed;
        }
    }
    return Locking::Taken;
}

bool isStillAt(const FileDescriptor& fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat there {};
    return ::fstat(fd.get(), &opened) == 0 && ::lstat(path.c_str(), &there) == 0 && opened.st_dev == there.st_dev &&
           opened.st_ino == there.st_ino;
}

std::string hostName() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

}  // namespace

DataFolderLock DataFolderLock::take(const std::filesystem::path& folder, Taking* taking) {
    DataFolderLock lock;
    // Never waits: a folder cannot be a pipe, and a path that is no folder fails at once.
    lock.folder_.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!lock.folder_) {
        *taking = Taking::Unlockable;
        return {};
    }
    switch (lockOpen(lock.folder_)) {
    case Locking::Held:
        *taking = Taking::Held;
        return {};
    case Locking::Failed:
        *taking = Taking::NoLocks;
        return {};
    case Locking::Taken:
        break;
    }
    // A lock taken on a lock file that its holder removed on its way out (as earlier versions did)
    // is on no file a later start finds: it is let go and the file there now is locked (a few times
    // over at most, so that a folder whose files keep going cannot hold the start).
    const std::filesystem::path file = folder / SingleInstance::kLockName;
    for (int attempt = 1; attempt <= 8; ++attempt) {
        std::string error;
        lock.file_ = PrivateFiles::openOwnFile(file, O_RDWR | O_CREAT, &error);
        if (!lock.file_) {
            // The user's own file that is no plain file of the app's (it has a second name): an app of
            // an earlier version may still hold it all the same.
            const FileDescriptor earlier = openFile(file, O_RDONLY, Accept::UsersFile, nullptr);
            if (earlier && lockOpen(earlier) == Locking::Held) {
                *taking = Taking::Held;
                return {};
            }
            spdlog::warn("SingleInstance: the lock file cannot be kept: {}", error);
            break;
        }
        const Locking locked = lockOpen(lock.file_);
        if (locked == Locking::Held) {
            *taking = Taking::Held;
            return {};
        }
        if (locked == Locking::Failed) {
            lock.file_.reset();
            break;
        }
        if (isStillAt(lock.file_, file) || attempt == 8) {
            break;
        }
    }
    *taking = Taking::Taken;
    return lock;
}

void DataFolderLock::nameHolder() const {
    if (!file_) {
        return;
    }
    const std::string note = HolderNote::ofThisProcess();
    if (::ftruncate(file_.get(), 0) != 0 || ::pwrite(file_.get(), note.data(), note.size(), 0) != ssize_t(note.size())) {
        spdlog::warn("SingleInstance: cannot write who holds the data folder: {}", std::strerror(errno));
    }
}

std::string HolderNote::ofThisProcess() {
    return std::to_string(::getpid()) + '\n' + QCoreApplication::applicationName().toStdString() + '\n' + hostName() +
           '\n';
}

std::optional<HolderNote> HolderNote::read(const std::filesystem::path& lockFile) {
    const std::optional<std::string> said = PrivateFiles::readOwnFile(lockFile, 1024, nullptr);
    const QStringList lines = QString::fromStdString(said.value_or(std::string())).split(QLatin1Char('\n'));
    bool number = false;
    const long long process = lines.value(0).toLongLong(&number);
    if (lines.size() < 3 || !number || process <= 0 || process > std::numeric_limits<pid_t>::max()) {
        return std::nullopt;
    }
    if (lines[2] != QString::fromStdString(hostName())) {
        return HolderNote{lines[1], QString::number(process), lines[2]};
    }
    if (::kill(pid_t(process), 0) != 0 && errno == ESRCH) {
        return std::nullopt;
    }
    return HolderNote{lines[1], QString::number(process), QString()};
}

}  // namespace briarton
