#include "Foundation/PrivateFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include "Foundation/SmallFile.h"

namespace briarton::PrivateFiles {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSetAsideMark = ".set-aside-";

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool isOwnPlainFile(const struct stat& status) {
    return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1;
}

std::string ownerOf(uid_t user) {
    return user == 0 ? std::string("root's") : "another account's (user id " + std::to_string(user) + ")";
}

// Moves the entry to the free name without ever putting it in the place of something there.
bool moveToFreeName(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system that cannot rename without replacing: the name was free a moment ago, in a folder
    // only this user may write.
    struct stat there {};
    if (::lstat(to.c_str(), &there) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

void keepNewFilesPrivate() { ::umask(077); }

std::optional<fs::path> claimFolder(const fs::path& folder, std::string* why) {
    const std::string name = folder.string();
    struct stat link {};
    if (::lstat(folder.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            *why = "cannot read " + name + ": " + std::strerror(errno);
            return std::nullopt;
        }
        // Made only under a folder of the user's own (or the system's): root started on another
        // account's home would leave a folder there that the account could not use.
        fs::path above = folder.parent_path();
        struct stat existing {};
        while (::stat(above.c_str(), &existing) != 0 && above.has_relative_path()) {
            above = above.parent_path();
        }
        if (existing.st_uid != ::geteuid() && existing.st_uid != 0) {
            *why = "cannot make " + name + ": the folder above it, " + above.string() + ", is " +
                   ownerOf(existing.st_uid);
            return std::nullopt;
        }
        std::error_code error;
        fs::create_directories(folder, error);
        if (error || ::lstat(folder.c_str(), &link) != 0) {
            *why = "cannot make " + name + ": " + (error ? error.message() : std::string(std::strerror(errno)));
            return std::nullopt;
        }
    }
    if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
        *why = name + " is a link another account made";
        return std::nullopt;
    }
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    if (error) {
        *why = "cannot follow " + name + ": " + error.message();
        return std::nullopt;
    }
    struct stat status {};
    if (::stat(real.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid != ::geteuid()) {
        *why = name + " is " + ownerOf(status.st_uid) + " folder";
        return std::nullopt;
    }
    const FileDescriptor opened(::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!opened || ::fstat(opened.get(), &status) != 0) {
        *why = errno == ENOTDIR ? name + " is not a folder" : "cannot open " + name + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (status.st_uid != ::geteuid()) {
        *why = name + " is " + ownerOf(status.st_uid) + " folder";
        return std::nullopt;
    }
    // The user's own: kept to the user, however an earlier run, another program or the user left it.
    if ((status.st_mode & 077) != 0 && (::fchmod(opened.get(), 0700) != 0 || ::fstat(opened.get(), &status) != 0)) {
        spdlog::warn("cannot keep the folder {} to its owner: {}", name, std::strerror(errno));
    }
    if ((status.st_mode & 022) != 0) {
        *why = name + " may be written by other accounts, and cannot be made the user's alone";
        return std::nullopt;
    }
    return real;
}

std::optional<fs::path> ownSubfolder(const fs::path& folder, std::string* why) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) == 0) {
        std::string reason;
        if (auto own = claimFolder(folder, &reason)) {
            return own;
        }
        if (status.st_uid == ::geteuid()) {
            *why = reason;  // the user's own: the user's to mend
            return std::nullopt;
        }
        if (!setAside(folder, reason)) {
            *why = reason + ", and it cannot be set aside: " + std::strerror(errno);
            return std::nullopt;
        }
    }
    std::error_code error;
    fs::create_directories(folder.parent_path(), error);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = "cannot make " + folder.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    return claimFolder(folder, why);
}

std::optional<fs::path> setAside(const fs::path& entry, std::string_view why, std::string* said) {
    const std::string stem = entry.string() + std::string(kSetAsideMark) + timeStamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const fs::path target = attempt == 1 ? fs::path(stem) : fs::path(stem + "-" + std::to_string(attempt));
        if (moveToFreeName(entry, target)) {
            const std::string line = std::string(why) + ": set aside as " + target.string() + ", as it was";
            if (said) {
                *said = line;
            } else {
                spdlog::warn("{}", line);
            }
            return target;
        }
        if (errno != EEXIST && errno != ENOTEMPTY) {
            break;
        }
    }
    return std::nullopt;
}

void setAsideWhatOthersLeft(const fs::path& folder) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        struct stat status {};
        const std::string name = entry.path().filename().string();
        if (name.find(kSetAsideMark) == std::string::npos && ::lstat(entry.path().c_str(), &status) == 0 &&
            status.st_uid != ::geteuid()) {
            (void)setAside(entry.path(), entry.path().string() + " is " + ownerOf(status.st_uid) +
                                             ", left while the folder was open to others");
        }
    }
}

bool isOwnFile(const fs::path& file) {
    struct stat status {};
    return ::lstat(file.c_str(), &status) == 0 && isOwnPlainFile(status);
}

FileDescriptor openOwnFile(const fs::path& file, int flags, std::string* error, std::string* setAsideSaid) {
    struct stat status {};
    bool madeAnew = false;
    // Another account's entry, whatever it is, is set aside; the user's own that is no plain file of
    // the app's (a link, a pipe, a folder, a file with a second name) is the user's to mend, and the
    // open fails saying what it is.
    if ((flags & O_CREAT) != 0 && ::lstat(file.c_str(), &status) == 0 && status.st_uid != ::geteuid()) {
        const std::string what = file.string() + " is " + ownerOf(status.st_uid);
        if (!setAside(file, what, setAsideSaid)) {
            if (error) {
                *error = what + ", and it cannot be set aside: " + std::strerror(errno);
            }
            errno = EPERM;
            return {};
        }
        madeAnew = true;
    }
    FileDescriptor fd = openFile(file, flags | (madeAnew ? O_EXCL : 0), Accept::OwnFile, error);
    if (!fd && madeAnew && errno == EEXIST) {
        fd = openFile(file, flags, Accept::OwnFile, error);  // made meanwhile by another open of this app's
    }
    if (fd && (flags & O_ACCMODE) != O_RDONLY && ::fstat(fd.get(), &status) == 0 && (status.st_mode & 077) != 0 &&
        ::fchmod(fd.get(), 0600) != 0) {
        if (error) {
            *error = "cannot keep " + file.string() + " to its owner: " + std::strerror(errno);
        }
        return {};
    }
    return fd;
}

FileDescriptor makeFreshFile(const fs::path& file, std::string* error) {
    // A link goes, not what it leads to; a folder (which unlink leaves) is set aside.
    if (::unlink(file.c_str()) != 0 && errno != ENOENT &&
        !((errno == EISDIR || errno == EPERM) && setAside(file, file.string() + " is a folder"))) {
        if (error) {
            *error = "cannot remove " + file.string() + ": " + std::strerror(errno);
        }
        return {};
    }
    FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd && error) {
        *error = "cannot make " + file.string() + ": " + std::strerror(errno);
    }
    return fd;
}

bool replaceFile(const fs::path& file, std::string_view bytes, std::string* error) {
    const fs::path temporary = file.string() + ".tmp";
    FileDescriptor fd = makeFreshFile(temporary, error);
    if (!fd) {
        return false;
    }
    bool written = true;
    while (written && !bytes.empty()) {
        const ssize_t wrote = ::write(fd.get(), bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(std::size_t(wrote));
        } else if (wrote == 0 || errno != EINTR) {
            written = false;
        }
    }
    written = fd.close() && written;
    // What another account left at the name, or a folder, is kept under a name of its own; the user's
    // own file or link is replaced (its other names keep what they held, what it led to is untouched).
    struct stat status {};
    if (written && ::lstat(file.c_str(), &status) == 0 && (status.st_uid != ::geteuid() || S_ISDIR(status.st_mode))) {
        written = setAside(file, file.string() + (status.st_uid != ::geteuid() ? " is " + ownerOf(status.st_uid)
                                                                                 : std::string(" is a folder")))
                      .has_value();
    }
    if (written && ::rename(temporary.c_str(), file.c_str()) != 0) {
        written = false;
    }
    if (!written) {
        if (error) {
            *error = "cannot write " + file.string() + ": " + std::strerror(errno);
        }
        ::unlink(temporary.c_str());
    }
    return written;
}

std::optional<std::string> readOwnFile(const fs::path& file, std::size_t largest, std::string* error) {
    return readSmallFile(file, largest, error, Accept::OwnFile);
}

}  // namespace briarton::PrivateFiles
