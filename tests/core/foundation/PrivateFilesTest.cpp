#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/PrivateFiles.h"
#include "Foundation/UserDefaults.h"
#include "support/FileEntries.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

namespace fs = std::filesystem;

// The user "nobody": another account, that a file or folder may be given to (by root alone).
constexpr uid_t kAnotherAccount = 65534;

unsigned mode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Runs the work with the widest umask, as a careless environment may leave it.
template <class Work>
void withOpenUmask(Work work) {
    const mode_t previous = ::umask(0);
    work();
    ::umask(previous);
}

void giveAway(const fs::path& entry) { EXPECT_EQ(::lchown(entry.c_str(), kAnotherAccount, kAnotherAccount), 0) << entry; }

using test::entryAt;
using test::socketAt;
using Entry = test::FileEntry;

// A folder for the app's files, beside a file of the user's own outside it.
struct FolderBesideAFile {
    test::TemporaryDirectory directory;
    fs::path folder = directory / "data";
    fs::path elsewhere = directory / "elsewhere";
    FolderBesideAFile() {
        fs::create_directory(folder);
        std::ofstream(elsewhere) << "the user's own, outside the folder";
        ::chmod(elsewhere.c_str(), 0644);
    }
};

std::vector<fs::path> setAsideIn(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().find(".set-aside-") != std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

TEST(PrivateFiles, AFolderMadeEarlierWithAWiderModeIsNarrowedToItsOwner) {
    test::TemporaryDirectory directory;
    const fs::path data = directory / "share/briarton";
    std::string why;
    withOpenUmask([&] {
        fs::create_directories(data);
        // The folder above is the user's and closed to others; the data folder was left open.
        fs::permissions(data.parent_path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                fs::perms::others_read | fs::perms::others_exec,
                        fs::perm_options::replace);
        fs::permissions(data, fs::perms::all, fs::perm_options::replace);
        ASSERT_TRUE(PrivateFiles::claimFolder(data, &why)) << why;
        ASSERT_TRUE(PrivateFiles::claimFolder(directory / "cache/briarton", &why)) << why;
    });
    EXPECT_EQ(mode(data), 0700u);
    EXPECT_EQ(mode(directory / "cache/briarton"), 0700u);
    EXPECT_EQ(mode(directory / "cache"), 0700u) << "a folder made on the way is open to others";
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

// A folder the app keeps data in is used only when it is the user's own and no other account may
// write it: anything else is refused, and nothing in it or about it is changed.
TEST(PrivateFiles, AFolderIsUsedOnlyWhenItIsTheUsersAlone) {
    struct Case {
        const char* name;
        bool needsRoot;
        // Makes what is at `folder`; the folder the data then is in, when it is used.
        std::function<std::optional<fs::path>(const fs::path& folder, const fs::path& elsewhere)> make;
        const char* refusedFor = nullptr;  // in the reason, where it is refused
    };
    const auto folderOf = [](unsigned mode, bool another) {
        return [mode, another](const fs::path& folder, const fs::path&) -> std::optional<fs::path> {
            fs::create_directories(folder);
            EXPECT_EQ(::chmod(folder.c_str(), mode), 0);
            std::ofstream(folder / "left") << "kept";
            if (another) {
                giveAway(folder);
                return std::nullopt;
            }
            return folder;
        };
    };
    const Case cases[] = {
        {"nothing: made", false,
         [](const fs::path& folder, const fs::path&) -> std::optional<fs::path> { return folder; }},
        {"the user's own, open to all", false, folderOf(0777, false)},
        {"the user's own, open to all with the sticky bit", false, folderOf(01777, false)},
        {"the user's own link to a folder of the user's", false,
         [](const fs::path& folder, const fs::path& elsewhere) -> std::optional<fs::path> {
             fs::create_directories(elsewhere);
             fs::create_directory_symlink(elsewhere, folder);
             return elsewhere;
         }},
        {"the user's own, in a folder of the user's that others may write", false,
         [](const fs::path& folder, const fs::path&) -> std::optional<fs::path> {
             fs::create_directories(folder);
             ::chmod(folder.parent_path().c_str(), 0777);
             return std::nullopt;
         },
         "may be written by other accounts"},
        {"the user's own, in a folder others may write with the sticky bit", false,
         [](const fs::path& folder, const fs::path&) -> std::optional<fs::path> {
             fs::create_directories(folder);
             ::chmod(folder.parent_path().c_str(), 01777);
             return folder;
         }},
        {"the user's own link, in a folder others may write, to a folder of the user's", false,
         [](const fs::path& folder, const fs::path& elsewhere) -> std::optional<fs::path> {
             fs::create_directories(elsewhere);
             fs::create_directory_symlink(elsewhere, folder);
             ::chmod(folder.parent_path().c_str(), 0777);
             return std::nullopt;
         },
         "may be written by other accounts"},
        {"the user's own link to a folder of the user's in a folder others may write", false,
         [](const fs::path& folder, const fs::path& elsewhere) -> std::optional<fs::path> {
             fs::create_directories(elsewhere / "briarton");
             ::chmod(elsewhere.c_str(), 0777);
             fs::create_directory_symlink(elsewhere / "briarton", folder);
             return std::nullopt;
         },
         "may be written by other accounts"},
        {"nothing yet, where the user's own link on the way leads into a folder others may write", false,
         [](const fs::path& folder, const fs::path& elsewhere) -> std::optional<fs::path> {
             fs::create_directories(elsewhere / "share");
             ::chmod(elsewhere.c_str(), 0777);
             fs::remove(folder.parent_path());
             fs::create_directory_symlink(elsewhere / "share", folder.parent_path());
             return std::nullopt;
         },
         "may be written by other accounts"},
        {"a file", false,
         [](const fs::path& folder, const fs::path&) -> std::optional<fs::path> {
             std::ofstream(folder) << "kept";
             return std::nullopt;
         },
         "is not a folder"},
        {"another account's folder", true, folderOf(0700, true), "another account's"},
        {"another account's folder open to all", true, folderOf(0777, true), "another account's"},
        {"another account's folder open to all with the sticky bit", true, folderOf(01777, true), "another account's"},
        {"another account's link to a folder of the user's", true,
         [](const fs::path& folder, const fs::path& elsewhere) -> std::optional<fs::path> {
             fs::create_directories(elsewhere);
             fs::create_directory_symlink(elsewhere, folder);
             giveAway(folder);
             return std::nullopt;
         },
         "a link another account made"},
        {"the user's own link to another account's folder", true,
         [](const fs::path& folder, const fs::path& elsewhere) -> std::optional<fs::path> {
             fs::create_directories(elsewhere);
             ::chmod(elsewhere.c_str(), 0777);
             giveAway(elsewhere);
             fs::create_directory_symlink(elsewhere, folder);
             return std::nullopt;
         },
         "another account's"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;  // only root can give a folder to another account
        }
        test::TemporaryDirectory directory;
        const fs::path folder = directory / "share/briarton";
        fs::create_directories(folder.parent_path());
        const std::optional<fs::path> expected = c.make(folder, directory / "elsewhere");
        const Entry before = entryAt(folder);
        const Entry leftBefore = entryAt(folder / "left");
        std::string why;
        const std::optional<fs::path> claimed = PrivateFiles::claimFolder(folder, &why);
        if (expected) {
            ASSERT_TRUE(claimed) << why;
            EXPECT_EQ(*claimed, fs::canonical(*expected));
            EXPECT_EQ(mode(*claimed), 0700u);
        } else {
            EXPECT_FALSE(claimed);
            EXPECT_NE(why.find(c.refusedFor), std::string::npos) << why;
            EXPECT_NE(why.find(folder.string()), std::string::npos) << "names the folder: " << why;
            EXPECT_EQ(entryAt(folder), before) << "the folder was changed";
            EXPECT_EQ(entryAt(folder / "left"), leftBefore) << "what is in it was changed";
        }
    }
}

// The app opens a file it keeps only as the user's own regular file with no other name, never
// through a link, and nothing a link leads to is changed. What another account left at the name is
// set aside as it was found, and the app goes on with a file of its own; anything else of the user's
// (a link, a pipe, a folder, a second name) is refused where it is. Read without making, nothing is
// moved.
TEST(PrivateFiles, TheAppOpensOnlyItsOwnFilesAndSetsAsideWhatAnotherAccountLeftAtTheName) {
    enum class Found { Used, Refused, SetAside };
    struct Case {
        const char* name;
        bool needsRoot;
        // Makes what is at `file`; `elsewhere` is a file of the user's outside the folder.
        std::function<void(const fs::path& file, const fs::path& elsewhere)> make;
        Found found;  // when the app opens it to write, made when missing
    };
    const auto ownFile = [](unsigned mode) {
        return [mode](const fs::path& file, const fs::path&) {
            std::ofstream(file) << "the user's";
            ::chmod(file.c_str(), mode);
        };
    };
    const Case cases[] = {
        {"the user's own file", false, ownFile(0600), Found::Used},
        {"the user's own file, readable by all", false, ownFile(0644), Found::Used},
        {"a link to a file of the user's", false,
         [](const fs::path& file, const fs::path& elsewhere) { fs::create_symlink(elsewhere, file); }, Found::Refused},
        {"a link to nothing", false,
         [](const fs::path& file, const fs::path& elsewhere) { fs::create_symlink(elsewhere.string() + "-none", file); },
         Found::Refused},
        {"a second name of a file of the user's", false,
         [](const fs::path& file, const fs::path& elsewhere) { fs::create_hard_link(elsewhere, file); }, Found::Refused},
        {"a pipe", false, [](const fs::path& file, const fs::path&) { ::mkfifo(file.c_str(), 0666); }, Found::Refused},
        {"a socket", false, [](const fs::path& file, const fs::path&) { EXPECT_TRUE(socketAt(file)); }, Found::Refused},
        {"a folder", false, [](const fs::path& file, const fs::path&) { fs::create_directory(file); }, Found::Refused},
        {"another account's empty file that all may write", true,
         [](const fs::path& file, const fs::path&) {
             std::ofstream(file) << "";
             ::chmod(file.c_str(), 0666);
             giveAway(file);
         },
         Found::SetAside},
        {"another account's link to a file of the user's", true,
         [](const fs::path& file, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere, file);
             giveAway(file);
         },
         Found::SetAside},
        {"another account's pipe", true,
         [](const fs::path& file, const fs::path&) {
             ::mkfifo(file.c_str(), 0666);
             giveAway(file);
         },
         Found::SetAside},
        {"another account's folder", true,
         [](const fs::path& file, const fs::path&) {
             fs::create_directory(file);
             giveAway(file);
         },
         Found::SetAside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            continue;
        }
        for (const bool making : {true, false}) {
            SCOPED_TRACE(making ? "opened to be written, made when missing" : "opened to be read");
            const FolderBesideAFile scene;
            const fs::path& folder = scene.folder;
            const fs::path& elsewhere = scene.elsewhere;
            const fs::path file = folder / "Briarton.sqlite";
            c.make(file, elsewhere);
            const Entry found = entryAt(file);
            const Entry outside = entryAt(elsewhere);

            std::string error;
            FileDescriptor fd = PrivateFiles::openOwnFile(file, making ? O_RDWR | O_CREAT : O_RDONLY, &error);
            const bool usable = c.found == Found::Used || (making && c.found == Found::SetAside);
            if (usable) {
                ASSERT_TRUE(fd) << error;
                struct stat opened {};
                ASSERT_EQ(::fstat(fd.get(), &opened), 0);
                EXPECT_TRUE(S_ISREG(opened.st_mode));
                EXPECT_EQ(opened.st_nlink, 1u);
                EXPECT_EQ(opened.st_uid, ::geteuid());
                if (making) {
                    EXPECT_EQ(opened.st_mode & 07777u, 0600u);
                    EXPECT_EQ(::write(fd.get(), "13800000001", 11), 11);
                }
            } else {
                EXPECT_FALSE(fd);
                EXPECT_FALSE(error.empty());
            }
            fd.reset();
            EXPECT_EQ(entryAt(elsewhere), outside) << "a file outside the folder was changed";
            const std::vector<fs::path> aside = setAsideIn(folder);
            if (c.found != Found::SetAside || !making) {
                EXPECT_TRUE(aside.empty()) << aside.front();
                if (c.found == Found::Refused || !making) {
                    EXPECT_EQ(entryAt(file), found) << "what was found was changed";
                }
            } else {
                ASSERT_EQ(aside.size(), 1u);
                EXPECT_EQ(entryAt(aside.front()), found) << "what was found was not kept as it was";
                EXPECT_EQ(entryAt(file).type, unsigned(S_IFREG));
            }
        }
    }
}

// A file of the user's that other accounts could read (an earlier version left it so) may be held
// open by one of them, and a mode set now takes nothing back from that descriptor: opened to be
// written, it is made anew with what it held, and nothing written from then on reaches the old one.
TEST(PrivateFiles, AFileOthersCouldReadIsMadeAnewBeforeTheAppWritesIt) {
    const FolderBesideAFile scene;
    const fs::path file = scene.folder / "briarton_2026-12-16.log";
    std::ofstream(file) << "yesterday's lines\n";
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    const FileDescriptor heldByAnother(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(heldByAnother);

    std::string error;
    FileDescriptor fd = PrivateFiles::openOwnFile(file, O_WRONLY | O_APPEND | O_CREAT, &error);
    ASSERT_TRUE(fd) << error;
    ASSERT_EQ(::write(fd.get(), "13800000001\n", 12), 12);
    fd.reset();

    char seen[256] = {};
    const ssize_t got = ::pread(heldByAnother.get(), seen, sizeof seen - 1, 0);
    EXPECT_EQ(std::string(seen, std::size_t(std::max<ssize_t>(got, 0))), "yesterday's lines\n");
    EXPECT_EQ(entryAt(file).content, "yesterday's lines\n13800000001\n");
    EXPECT_EQ(mode(file), 0600u);
    EXPECT_TRUE(setAsideIn(scene.folder).empty());
}

// A temporary file is made anew after what is at its name is removed, and a file written whole
// goes through one: a link left at either name never leads the write, or a mode, outside.
TEST(PrivateFiles, AFileWrittenWholeNeverWritesThroughALinkAtItsOwnOrItsTemporaryName) {
    for (const char* linked : {"UserDefaults.json", "UserDefaults.json.tmp"}) {
        SCOPED_TRACE(linked);
        const FolderBesideAFile scene;
        const fs::path& folder = scene.folder;
        const fs::path& elsewhere = scene.elsewhere;
        fs::create_symlink(elsewhere, folder / linked);
        const Entry outside = entryAt(elsewhere);

        UserDefaults defaults(folder / "UserDefaults.json");
        ASSERT_TRUE(defaults.setObject("lastLoginMobile", std::string("13800000001")));
        EXPECT_EQ(entryAt(elsewhere), outside);
        const Entry written = entryAt(folder / "UserDefaults.json");
        EXPECT_EQ(written.type, unsigned(S_IFREG));
        EXPECT_EQ(written.mode, 0600u);
        EXPECT_NE(written.content.find("13800000001"), std::string::npos);
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "UserDefaults.json.tmp")));
    }
}

// What another account left in a folder while it was open to it is set aside, whatever it is; the
// user's own entries stay.
TEST(PrivateFiles, WhatAnotherAccountLeftInTheFolderIsSetAside) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making files of another account needs root";
    }
    test::TemporaryDirectory directory;
    const fs::path folder = directory / "data";
    fs::create_directory(folder);
    std::ofstream(folder / "UserDefaults.json") << "{}";
    fs::create_directory(folder / "logs");
    std::ofstream(folder / "Briarton.sqlite-wal") << "";
    giveAway(folder / "Briarton.sqlite-wal");
    fs::create_directory(folder / "midea");
    giveAway(folder / "midea");
    fs::create_symlink(directory / "elsewhere", folder / "briarton.lock");
    giveAway(folder / "briarton.lock");

    PrivateFiles::setAsideWhatOthersLeft(folder);
    EXPECT_TRUE(PrivateFiles::isOwnFile(folder / "UserDefaults.json"));
    EXPECT_TRUE(fs::is_directory(folder / "logs"));
    for (const char* left : {"Briarton.sqlite-wal", "midea", "briarton.lock"}) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / left))) << left;
    }
    EXPECT_EQ(setAsideIn(folder).size(), 3u);
}

}  // namespace
}  // namespace briarton
