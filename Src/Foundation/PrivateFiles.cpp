#include "Foundation/PrivateFiles.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include "Foundation/SmallFile.h"

namespace briarton::PrivateFiles {

void keepNewFilesPrivate() { ::umask(077); }

bool makePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace,
                                     error);
    }
    if (error) {
        spdlog::error("cannot keep the folder {} to its owner: {}", folder.string(), error.message());
        return false;
    }
    return true;
}

bool isOwnFolder(const std::filesystem::path& folder, std::string* why) {
    struct stat link {};
    struct stat status {};
    if (::lstat(folder.c_str(), &link) != 0 || ::stat(folder.c_str(), &status) != 0) {
        *why = "cannot read " + folder.string() + ": " + std::strerror(errno);
    } else if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
        *why = folder.string() + " is a link another account made";
    } else if (!S_ISDIR(status.st_mode)) {
        *why = folder.string() + " is no folder";
    } else if (status.st_uid != ::geteuid()) {
        *why = folder.string() + " is another account's";
    } else {
        return true;
    }
    return false;
}

bool makePrivateFile(const std::filesystem::path& file) {
    const int fd = openPrivateFile(file, O_WRONLY, nullptr);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

int openPrivateFile(const std::filesystem::path& file, int flags, std::string* error) {
    const int fd = openRegularFile(file, flags | O_CREAT, error);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    std::string why;
    if (::fstat(fd, &status) != 0) {
        why = "cannot read " + file.string() + ": " + std::strerror(errno);
    } else if (status.st_uid != ::geteuid()) {
        why = file.string() + " is another account's";
    } else if (::fchmod(fd, 0600) != 0) {
        why = "cannot keep " + file.string() + " to its owner: " + std::strerror(errno);
    }
    if (why.empty()) {
        return fd;
    }
    if (error) {
        *error = why;
    }
    ::close(fd);
    return -1;
}

bool writePrivateFile(const std::filesystem::path& file, std::string_view bytes, std::string* error) {
    const int fd = openPrivateFile(file, O_WRONLY, error);
    if (fd < 0) {
        return false;
    }
    bool written = ::ftruncate(fd, 0) == 0;
    while (written && !bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote > 0) {
            bytes.remove_prefix(std::size_t(wrote));
        } else if (wrote == 0 || errno != EINTR) {
            written = false;
        }
    }
    written = ::close(fd) == 0 && written;
    if (!written && error) {
        *error = "cannot write " + file.string() + ": " + std::strerror(errno);
    }
    return written;
}

}  // namespace briarton::PrivateFiles
