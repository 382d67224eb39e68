#include "support/TestSupport.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include <stdlib.h>
#include <sys/un.h>

namespace briarton::test {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPattern = "briarton-test-XXXXXX";
// The deepest socket a test binds under a temporary folder: the data folder's socket of a home made
// there. A socket's address holds a path of at most 107 bytes; where it does not fit, the app cannot
// listen and a test of it waits out its guard.
constexpr std::string_view kDeepestSocket = "home/.local/share/briarton/briarton.socket";

// The system's temporary folder when the deepest socket fits under a folder made in it, else /tmp.
fs::path roomyTemporaryFolder() {
    const fs::path given = fs::temp_directory_path();
    std::string tried;
    for (const fs::path& base : {given, fs::path("/tmp")}) {
        const std::string deepest = (base / kPattern / kDeepestSocket).string();
        if (deepest.size() < sizeof(sockaddr_un{}.sun_path)) {
            return base;
        }
        tried += " " + base.string() + " gives " + std::to_string(deepest.size()) + " bytes;";
    }
    throw std::runtime_error("no temporary folder leaves room for the sockets a test makes in it, at most " +
                             std::to_string(sizeof(sockaddr_un{}.sun_path) - 1) + " bytes of path:" + tried +
                             " set TMPDIR to a shorter folder");
}

}  // namespace

TemporaryDirectory::TemporaryDirectory() {
    static const fs::path base = roomyTemporaryFolder();
    std::string pattern = (base / kPattern).string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder in " + base.string() + ": " + std::strerror(errno));
    }
    path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

PrivateHome::PrivateHome() {
    const std::filesystem::path& home = folder_.path();
    setenv("HOME", home.c_str(), 1);
    const std::pair<const char*, const char*> folders[] = {{"XDG_DATA_HOME", ".local/share"},
                                                           {"XDG_CONFIG_HOME", ".config"},
                                                           {"XDG_CACHE_HOME", ".cache"},
                                                           {"XDG_STATE_HOME", ".local/state"}};
    for (const auto& [variable, under] : folders) {
        const std::filesystem::path folder = home / under;
        std::filesystem::create_directories(folder);
        setenv(variable, folder.c_str(), 1);
    }
}

PrivateHome::~PrivateHome() = default;

}  // namespace briarton::test
