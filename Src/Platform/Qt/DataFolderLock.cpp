#include "Platform/Qt/DataFolderLock.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <limits>

#include <QCoreApplication>
#include <QStringList>

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// Whether a lock on the open file is held by a process of this user's: an app of this user takes its
// locks in its own process and keeps them while that process lives, so a lock the system names no
// live process of this user's for (another account's process, one that has ended since while another
// keeps the descriptor, one this user cannot see) is no app of this user's. Such a lock was taken on a
// descriptor another account opened while the folder or the file was open to it, and keeps no one
// out. Where the system does not say at all (no /proc/locks), the lock counts.
bool heldByThisUser(const FileDescriptor& fd) {
    struct stat status {};
    std::ifstream locks("/proc/locks");
    if (::fstat(fd.get(), &status) != 0 || !locks) {
        return true;
    }
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(status.st_dev), ::minor(status.st_dev),
                  static_cast<unsigned long long>(status.st_ino));
    // "1: FLOCK  ADVISORY  WRITE 4242 08:01:131075 0 EOF"; a waiter's line has "->" after the number.
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, type, advisory, mode, pid, file;
        fields >> number >> type;
        if (type != "FLOCK" || !(fields >> advisory >> mode >> pid >> file) || file != device) {
            continue;
        }
        struct stat holder {};
        const std::string process = "/proc/" + pid;
        if (std::atoll(pid.c_str()) > 0 && ::stat(process.c_str(), &holder) == 0 && holder.st_uid == ::geteuid()) {
            return true;
        }
    }
    return false;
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
    bool folderLocked = false;
    switch (lockOpen(lock.folder_)) {
    case Locking::Held:
        if (heldByThisUser(lock.folder_)) {
            *taking = Taking::Held;
            return {};
        }
        spdlog::warn("SingleInstance: the data folder is locked, but by no process of this user's: the lock file "
                     "alone keeps a second app off the data");
        break;
    case Locking::Failed:
        *taking = Taking::NoLocks;
        return {};
    case Locking::Taken:
        folderLocked = true;
        break;
    }
    // A lock taken on a lock file that its holder removed on its way out (as earlier versions did)
    // is on no file a later start finds: it is let go and the file there now is locked (a few times
    // over at most, so that a folder whose files keep going cannot hold the start).
    const std::filesystem::path file = folder / SingleInstance::kLockName;
    bool fileLocked = false;
    for (int attempt = 1; attempt <= 8 && !fileLocked; ++attempt) {
        // An app of an earlier version may hold the file there, whatever became of it since (a
        // second name, a wider mode): asked before the file is made anew. A lock no process of this
        // user's holds counts for nothing: the file is set aside with it.
        if (const FileDescriptor there = openFile(file, O_RDONLY, Accept::UsersFile, nullptr);
            there && lockOpen(there) == Locking::Held) {
            if (heldByThisUser(there)) {
                *taking = Taking::Held;
                return {};
            }
            (void)PrivateFiles::setAside(file, "the lock file is locked, but by no process of this user's");
        }
        std::string error;
        lock.file_ = PrivateFiles::openOwnFile(file, O_RDWR | O_CREAT, &error);
        if (!lock.file_) {
            spdlog::warn("SingleInstance: the lock file cannot be kept: {}", error);
            break;
        }
        switch (lockOpen(lock.file_)) {
        case Locking::Held:
            if (heldByThisUser(lock.file_)) {
                *taking = Taking::Held;
                return {};
            }
            (void)PrivateFiles::setAside(file, "the lock file is locked, but by no process of this user's");
            break;
        case Locking::Failed:
            lock.file_.reset();
            attempt = 8;
            break;
        case Locking::Taken:
            fileLocked = isStillAt(lock.file_, file) || attempt == 8;
            break;
        }
    }
    if (!folderLocked && !fileLocked) {
        // Nothing of this user's holds the data, and nothing this start holds would keep a second
        // app off it.
        *taking = Taking::Unlockable;
        return {};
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
