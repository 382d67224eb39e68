#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "Foundation/Dict.h"
#include "Foundation/FileDescriptor.h"

namespace briarton {

// What an open takes for the file it names.
enum class Accept {
    // A file a person named (a settings or a push file): any regular file, where links lead.
    AnyRegularFile,
    // A file the app keeps in its own folders: only a regular file of this user's with no other
    // name, never through a link. A file with a second name, or one another account made, could be
    // read or changed through that account's name for it; a link could lead the app's writes (and
    // its mode) to a file outside the folder.
    OwnFile,
    // A regular file of this user's, never through a link, however many names it has: only to ask
    // whether another program of this user holds a lock on it, never to read or write it.
    UsersFile,
};

// The one open of the app's files: opens the file for `flags` (as open(2) takes them; made 0600
// when O_CREAT makes it) only when it is what `accept` takes, without ever waiting on what is at the
// name: where another account may write the folder it can leave a pipe, a socket or a device there,
// and a plain open of a pipe waits for good for its other end, a read of a device may never end. The
// descriptor (closed on exec), or none and a one-line reason; errno then says why as open(2) would
// (ELOOP for a link, ENXIO for no regular file, EPERM for another account's or a shared one).
FileDescriptor openFile(const std::filesystem::path& file, int flags, Accept accept, std::string* error);

// The whole of a small file (within `largest` bytes), or nothing and a one-line reason. Only a
// regular file is read: a folder, a device that never ends (/dev/zero) or a pipe that nobody writes
// is refused without a read that could hang or fill the memory, and so is a larger file.
std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t largest, std::string* error,
                                         Accept accept = Accept::AnyRegularFile);

// The JSON object such a file holds, read as a server reply is read (within its depth); nothing and
// a one-line reason when the file cannot be read or holds no JSON object.
std::optional<Dict> readJsonObjectFile(const std::filesystem::path& file, std::size_t largest, std::string* error);

}  // namespace briarton
