#include "support/TestSupport.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include <stdlib.h>

namespace briarton::test {

TemporaryDirectory::TemporaryDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "briarton-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("cannot create a temporary folder");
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
