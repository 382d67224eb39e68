/*
 * Opens the app's files through one routine that turns away non-regular files, links, other
 * accounts' files or files with a second name, as the Accept mode asks. It then reads small files
 * whole within a byte bound and parses JSON objects from them. openFile opens without blocking,
 * checks the open descriptor with fstat so that the check and the open see the same file, and then
 * restores blocking reads. readSmallFile and readJsonObjectFile build on it, and each failure
 * leaves a one-line reason in the optional error string.
 */
#include "Foundation/SmallFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/ReplyParser.h"

namespace briarton {

namespace {

// Stores the reason only when the caller asked for one, and returns nullopt so that a failing path
// can return its result directly.
std::nullopt_t refused(std::string* error, std::string reason) {
    if (error) {
        *error = std::move(reason);
    }
    return std::nullopt;
}

// Why what was opened is not what `accept` takes; empty when it is.
std::string whyNot(const std::filesystem::path& file, const struct stat& status, Accept accept, int* error) {
    // Checks run from broadest to narrowest: every mode needs a regular file, OwnFile and
    // UsersFile also need the effective user as owner, and only OwnFile refuses a link count other
    // than one.
    if (!S_ISREG(status.st_mode)) {
        *error = ENXIO;
        return file.string() + " is not a regular file";
    }
    if (accept != Accept::AnyRegularFile && status.st_uid != ::geteuid()) {
        *error = EPERM;
        return file.string() + " is another account's";
    }
    if (accept == Accept::OwnFile && status.st_nlink != 1) {
        *error = EPERM;
        return file.string() + " has another name besides this one";
    }
    return {};
}

}  // namespace

FileDescriptor openFile(const std::filesystem::path& file, int flags, Accept accept, std::string* error) {
    // Without waiting for the other end: opening a pipe otherwise blocks until one comes.
    const int nofollow = accept == Accept::AnyRegularFile ? 0 : O_NOFOLLOW;
    // O_NOFOLLOW makes a link at the final name fail with ELOOP, which is how the message below
    // tells a link apart. Mode 0600 applies only when flags include O_CREAT.
    FileDescriptor fd(::open(file.c_str(), flags | nofollow | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd) {
        // errno is saved before the message is built, since that string work may change it, and is
        // restored for the caller.
        const int code = errno;
        refused(error, code == ELOOP && nofollow ? file.string() + " is a link"
                                                 : "cannot open " + file.string() + ": " + std::strerror(code));
        errno = code;
        return {};
    }
    struct stat status {};
    // code starts at 0 and takes either fstat's errno or the value whyNot sets, so errno after a
    // refusal says why, as open(2) would.
    int code = 0;
    const std::string why = ::fstat(fd.get(), &status) != 0
                                ? (code = errno, "cannot read " + file.string() + ": " + std::strerror(errno))
                                : whyNot(file, status, accept, &code);
    if (!why.empty()) {
        refused(error, why);
        fd.reset();
        errno = code;
        return {};
    }
    // Reads and writes of the file itself wait as they always do.
    if ((flags & O_NONBLOCK) == 0) {
        ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t largest, std::string* error,
                                         Accept accept) {
    const FileDescriptor fd = openFile(file, O_RDONLY, accept, error);
    if (!fd) {
        return std::nullopt;
    }
    struct stat status {};
    // The size comes from the open descriptor, so a file that is too large is refused before any
    // byte is read. For example, with largest 1024, a 2000-byte file stops here.
    if (::fstat(fd.get(), &status) != 0) {
        return refused(error, "cannot read " + file.string() + ": " + std::strerror(errno));
    }
    if (std::size_t(status.st_size) > largest) {
        return refused(error, file.string() + " is larger than " + std::to_string(largest) + " bytes");
    }
    std::string text;
    // A file that grows while it is read is still cut off at the bound.
    char buffer[8192];
    // Only a zero-byte read ends the loop, and EINTR restarts the read instead of failing.
    for (ssize_t got; (got = ::read(fd.get(), buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return refused(error, "cannot read " + file.string() + ": " + std::strerror(errno));
        }
        // The file is refused rather than cut short. For example, with largest 8192 and 8000 bytes
        // held, a further 500 gives 8500 and refuses it.
        if (text.size() + std::size_t(got) > largest) {
            return refused(error, file.string() + " is larger than " + std::to_string(largest) + " bytes");
        }
        text.append(buffer, std::size_t(got));
    }
    return text;
}

// Reads with the default AnyRegularFile, so links are followed here.
std::optional<Dict> readJsonObjectFile(const std::filesystem::path& file, std::size_t largest, std::string* error) {
    const std::optional<std::string> text = readSmallFile(file, largest, error);
    if (!text) {
        return std::nullopt;
    }
    Dict values = ReplyParser::parse(*text);
    // parse gives a discarded value for bad JSON or for nesting past kMaxDepth, so this check
    // refuses those as well as valid JSON that is an array, a string or a number.
    if (!values.is_object()) {
        return refused(error, file.string() + " holds no JSON object");
    }
    return values;
}

}  // namespace briarton
