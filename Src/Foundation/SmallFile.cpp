#include "Foundation/SmallFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/ReplyParser.h"

namespace briarton {

namespace {

std::nullopt_t refused(std::string* error, std::string reason) {
    if (error) {
        *error = std::move(reason);
    }
    return std::nullopt;
}

}  // namespace

int openRegularFile(const std::filesystem::path& file, int flags, std::string* error) {
    // Without waiting for the other end: opening a pipe otherwise blocks until one comes.
    const int fd = ::open(file.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        refused(error, "cannot open " + file.string() + ": " + std::strerror(errno));
        return -1;
    }
    struct stat status {};
    const bool examined = ::fstat(fd, &status) == 0;
    if (!examined || !S_ISREG(status.st_mode)) {
        refused(error, examined ? file.string() + " is not a regular file"
                                : "cannot read " + file.string() + ": " + std::strerror(errno));
        ::close(fd);
        return -1;
    }
    // Reads and writes of the file itself wait as they always do.
    if ((flags & O_NONBLOCK) == 0) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t largest, std::string* error) {
    const int fd = openRegularFile(file, O_RDONLY, error);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat status {};
    std::optional<std::string> text;
    if (::fstat(fd, &status) != 0) {
        text = refused(error, "cannot read " + file.string() + ": " + std::strerror(errno));
    } else if (std::size_t(status.st_size) > largest) {
        text = refused(error, file.string() + " is larger than " + std::to_string(largest) + " bytes");
    } else {
        text.emplace();
        // A file that grows while it is read is still cut off at the bound.
        char buffer[8192];
        for (ssize_t got; text && (got = ::read(fd, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                text = refused(error, "cannot read " + file.string() + ": " + std::strerror(errno));
            } else if (text->size() + std::size_t(got) > largest) {
                text = refused(error, file.string() + " is larger than " + std::to_string(largest) + " bytes");
            } else {
                text->append(buffer, std::size_t(got));
            }
        }
    }
    ::close(fd);
    return text;
}

std::optional<Dict> readJsonObjectFile(const std::filesystem::path& file, std::size_t largest, std::string* error) {
    const std::optional<std::string> text = readSmallFile(file, largest, error);
    if (!text) {
        return std::nullopt;
    }
    Dict values = ReplyParser::parse(*text);
    if (!values.is_object()) {
        return refused(error, file.string() + " holds no JSON object");
    }
    return values;
}

}  // namespace briarton
