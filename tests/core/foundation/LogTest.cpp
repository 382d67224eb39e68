#include <filesystem>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "Foundation/Log.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

namespace fs = std::filesystem;

// The log folder, whether made now or left by an earlier run with looser rights, is the user's alone.
TEST(Log, TheLogFolderIsReadableByItsOwnerOnly) {
    test::TemporaryDirectory root;
    const fs::path made = root.path() / "logs";
    const fs::path existing = root.path() / "old-logs";
    fs::create_directories(existing);
    fs::permissions(existing, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const auto previous = spdlog::default_logger();

    for (const fs::path& folder : {made, existing}) {
        ASSERT_TRUE(Log::setup(folder)) << folder;
        spdlog::info("a line");
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    }
    spdlog::set_default_logger(previous);
}

}  // namespace
}  // namespace briarton
