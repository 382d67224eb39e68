#include <sys/stat.h>

#include <gtest/gtest.h>

#include "Foundation/PrivateFiles.h"
#include "Foundation/UserDefaults.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

namespace fs = std::filesystem;

unsigned mode(const fs::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// Runs the work with the widest umask, as a careless environment may leave it.
template <class Work>
void withOpenUmask(Work work) {
    const mode_t previous = ::umask(0);
    work();
    ::umask(previous);
}

TEST(PrivateFiles, AFolderMadeEarlierWithAWiderModeIsNarrowedToItsOwner) {
    test::TemporaryDirectory directory;
    const fs::path data = directory / "share/briarton";
    withOpenUmask([&] {
        fs::create_directories(data);
        fs::permissions(data, fs::perms::all, fs::perm_options::replace);
        ASSERT_TRUE(PrivateFiles::makePrivateFolder(data));
        ASSERT_TRUE(PrivateFiles::makePrivateFolder(directory / "cache/briarton"));
    });
    EXPECT_EQ(mode(data), 0700u);
    EXPECT_EQ(mode(directory / "cache/briarton"), 0700u);
}

TEST(PrivateFiles, TheUserDefaultsFileIsItsOwnersAlone) {
    test::TemporaryDirectory directory;
    const fs::path file = directory / "UserDefaults.json";
    withOpenUmask([&] {
        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.setObject("lastLoginMobile", std::string("13800000001")));
    });
    EXPECT_EQ(mode(file), 0600u);
}

}  // namespace
}  // namespace briarton
