/*
 * Takes snapshots of paths without following links. entryAt reads one path through lstat, and
 * treeOf maps a folder and everything under it to such entries, so two snapshots compare with ==.
 * socketAt leaves a Unix socket file at a path.
 */
#include "support/FileEntries.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace briarton::test {

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& out, const FileEntry& entry) {
    return out << "type " << std::oct << entry.type << ", owner " << std::dec << entry.owner << ", mode " << std::oct
               << entry.mode << std::dec << ", " << entry.content.size() << " bytes";
}

FileEntry entryAt(const fs::path& path) {
    struct stat status {};
    // A path that cannot be read gives the all-zero entry, so a file that has vanished compares
    // unequal to its earlier snapshot.
    if (::lstat(path.c_str(), &status) != 0) {
        return {};
    }
    std::string content;
    if (S_ISREG(status.st_mode)) {
        std::ifstream in(path);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A regular file with permissions 0644 gives type 0100000 and mode 0644; setuid, setgid and
    // sticky bits stay in the mode.
    return {status.st_mode & S_IFMT, status.st_uid, status.st_mode & 07777u, content};
}

std::map<fs::path, FileEntry> treeOf(const fs::path& folder) {
    std::map<fs::path, FileEntry> tree{{folder, entryAt(folder)}};
    std::error_code error;
    // symlink_status keeps a link to a folder from being descended; errors are swallowed, and the
    // map keeps whatever was read before them.
    if (fs::is_directory(fs::symlink_status(folder, error))) {
        for (const auto& entry : fs::recursive_directory_iterator(folder, error)) {
            tree.emplace(entry.path(), entryAt(entry.path()));
        }
    }
    return tree;
}

bool socketAt(const fs::path& path) {
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A longer path is cut to 107 bytes; because the address starts zeroed, its last byte stays a
    // terminator.
    path.string().copy(address.sun_path, sizeof address.sun_path - 1);
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return bound;
}

}  // namespace briarton::test
