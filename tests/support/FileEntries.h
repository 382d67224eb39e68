#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>

namespace briarton::test {

// What is at a path, never through a link: its type, owner, mode and (for a file) content; all zero
// where nothing is. Tests compare what another account left, or what lies outside the app's folder,
// before and after the app ran.
struct FileEntry {
    mode_t type = 0;
    uid_t owner = 0;
    unsigned mode = 0;
    std::string content;
    bool operator==(const FileEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const FileEntry& entry);

FileEntry entryAt(const std::filesystem::path& path);

// The folder and all in it, by path, never through a link.
std::map<std::filesystem::path, FileEntry> treeOf(const std::filesystem::path& folder);

// Binds a Unix socket at the path and closes it: the socket file stays. False when it cannot.
bool socketAt(const std::filesystem::path& path);

}  // namespace briarton::test
