#pragma once

#include <filesystem>
#include <string>

namespace briarton::test {

// A fresh folder, removed again with all it holds when the object dies. Made in the system's
// temporary folder, or in /tmp where the sockets a test binds under it would not fit in a socket's
// address beneath that one; throws, saying why, where neither leaves room.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Points the home folder and the XDG data, configuration, cache and state folders at a fresh
// temporary folder for the object's life, so that nothing a test program saves (a shared picture, a
// browser profile, settings) lands among the user's own files. Made first thing in main, before
// any library reads them.
class PrivateHome {
public:
    PrivateHome();
    ~PrivateHome();
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    const std::filesystem::path& path() const { return folder_.path(); }

private:
    TemporaryDirectory folder_;
};

}  // namespace briarton::test
