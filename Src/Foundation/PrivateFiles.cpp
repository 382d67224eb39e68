#include "Foundation/PrivateFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <ctime>
#include <random>

#include <fcntl.h>
#include <sys/random.h>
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

// Eight hexadecimal digits from the system's random source.
std::string unguessable() {
    std::uint32_t value = 0;
    if (::getrandom(&value, sizeof value, 0) != ssize_t(sizeof value)) {
        value = std::uint32_t(std::random_device()());
    }
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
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

namespace {

// Why another account could rename, replace or make what is in a folder above `path` (each up to the
// root, where they exist): empty when each is the user's or root's, and no other account may write it
// (or only with the sticky bit, which keeps it from renaming what is not its own). As ssh asks of the
// folders above its keys: the data folder is only as safe as they are.
std::string whyNotSafeAbove(const fs::path& path) {
    for (fs::path above = path.parent_path();; above = above.parent_path()) {
        struct stat status {};
        if (::stat(above.c_str(), &status) == 0) {
            if (status.st_uid != ::geteuid() && status.st_uid != 0) {
                return "the folder above it, " + above.string() + ", is " + ownerOf(status.st_uid);
            }
            if ((status.st_mode & 022) != 0 && (status.st_mode & S_ISVTX) == 0) {
                return "the folder above it, " + above.string() + ", may be written by other accounts";
            }
        }
        if (!above.has_relative_path()) {
            return {};
        }
    }
}

// Why the folder is not used, found without changing anything; empty when it is used.
std::string refusalOf(const fs::path& folder, bool checkAbove) {
    const std::string name = folder.string();
    if (const std::string above = checkAbove ? whyNotSafeAbove(folder) : std::string(); !above.empty()) {
        return name + ": " + above;
    }
    struct stat link {};
    if (::lstat(folder.c_str(), &link) != 0) {
        if (errno != ENOENT) {
            return "cannot read " + name + ": " + std::strerror(errno);
        }
        // Made only under a folder of the user's own (or the system's): root started on another
        // account's home would leave a folder there that the account could not use.
        fs::path above = folder.parent_path();
        struct stat existing {};
        while (::stat(above.c_str(), &existing) != 0 && above.has_relative_path()) {
            above = above.parent_path();
        }
        // Where links on the way lead, the folders there must be as safe as those on the way.
        std::error_code error;
        const fs::path real = fs::canonical(above, error);
        if (const std::string unsafe = !checkAbove || error ? std::string() : whyNotSafeAbove(real / "x");
            checkAbove && !unsafe.empty()) {
            return name + " would be made in " + real.string() + ": " + unsafe;
        }
        return existing.st_uid == ::geteuid() || existing.st_uid == 0
                   ? std::string()
                   : "cannot make " + name + ": the folder above it, " + above.string() + ", is " +
                         ownerOf(existing.st_uid);
    }
    if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
        return name + " is a link another account made";
    }
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    if (error) {
        return "cannot follow " + name + ": " + error.message();
    }
    struct stat status {};
    if (::stat(real.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return name + " is not a folder";
    }
    if (status.st_uid != ::geteuid()) {
        return name + " is " + ownerOf(status.st_uid) + " folder";
    }
    if (const std::string above = checkAbove && real != folder ? whyNotSafeAbove(real) : std::string();
        !above.empty()) {
        return name + " leads to " + real.string() + ": " + above;
    }
    return {};
}

std::optional<fs::path> claim(const fs::path& folder, bool checkAbove, std::string* why) {
    const std::string name = folder.string();
    if (std::string refused = refusalOf(folder, checkAbove); !refused.empty()) {
        *why = std::move(refused);
        return std::nullopt;
    }
    // Each missing folder on the way is made the user's alone, whatever the umask: an open one would
    // let others put something in the data folder's place.
    std::error_code error;
    fs::path made;
    for (const fs::path& step : folder) {
        made /= step;
        if (::mkdir(made.c_str(), 0700) == 0) {
            ::chmod(made.c_str(), 0700);
        } else if (errno != EEXIST) {
            error = std::error_code(errno, std::generic_category());
            break;
        }
    }
    const fs::path real = error ? fs::path() : fs::canonical(folder, error);
    if (error) {
        *why = "cannot make " + name + ": " + error.message();
        return std::nullopt;
    }
    const FileDescriptor opened(::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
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

}  // namespace

std::string whyNotUsed(const fs::path& folder) { return refusalOf(folder, true); }

std::optional<fs::path> claimFolder(const fs::path& folder, std::string* why) { return claim(folder, true, why); }

std::optional<fs::path> ownSubfolder(const fs::path& folder, std::string* why) {
    struct stat status {};
    if (::lstat(folder.c_str(), &status) == 0) {
        std::string reason;
        if (auto own = claim(folder, false, &reason)) {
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
    return claim(folder, false, why);
}

std::optional<fs::path> setAside(const fs::path& entry, std::string_view why, std::string* said) {
    // The time for the reader, and a part no other account can guess and take first.
    const std::string stem = entry.string() + std::string(kSetAsideMark) + timeStamp() + "-";
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const fs::path target = stem + unguessable();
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

bool copyInto(int from, int to) {
    char buffer[64 * 1024];
    for (ssize_t got; (got = ::read(from, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        for (const char* next = buffer; got > 0;) {
            const ssize_t wrote = ::write(to, next, std::size_t(got));
            if (wrote < 0 && errno == EINTR) {
                continue;
            }
            if (wrote <= 0) {
                return false;
            }
            next += wrote;
            got -= wrote;
        }
    }
    return true;
}

namespace {

// A file of the user's that other accounts could read until now: one of them may hold it open still,
// and a mode set now takes nothing back from a descriptor opened before. What it holds goes into a
// file made anew, which takes its name; the old one keeps only what it held.
bool renew(const fs::path& file, unsigned mode, std::string* error, std::string* said) {
    const FileDescriptor from = openFile(file, O_RDONLY, Accept::OwnFile, error);
    const fs::path fresh = file.string() + ".renewing";
    FileDescriptor to = from ? makeFreshFile(fresh, error) : FileDescriptor();
    if (!to || !copyInto(from.get(), to.get()) || !to.close() || ::rename(fresh.c_str(), file.c_str()) != 0) {
        if (error && to) {
            *error = "cannot make " + file.string() + " anew: " + std::strerror(errno);
        }
        ::unlink(fresh.c_str());
        return false;
    }
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", mode);
    const std::string line = file.string() + " was open to other accounts (mode " + octal + "): made anew, 0600";
    if (said) {
        *said = line;
    } else {
        spdlog::warn("{}", line);
    }
    return true;
}

}  // namespace

FileDescriptor openOwnFile(const fs::path& file, int flags, std::string* error, std::string* setAsideSaid) {
    struct stat status {};
    bool madeAnew = false;
    if ((flags & O_CREAT) != 0 && ::lstat(file.c_str(), &status) == 0 && isOwnPlainFile(status) &&
        (status.st_mode & 077) != 0 && !renew(file, status.st_mode & 07777, error, setAsideSaid)) {
        return {};
    }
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
