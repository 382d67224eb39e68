#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// Opens the file for `flags` (as open(2) takes them; made 0600 when O_CREAT makes it) only when it is
// a regular file, without ever waiting on what is at the name: where another account may write the
// folder it can leave a pipe, a socket or a device there, and a plain open of a pipe waits for good
// for its other end, a read of a device may never end. The descriptor (closed on exec), or -1 and a
// one-line reason.
int openRegularFile(const std::filesystem::path& file, int flags, std::string* error);

// The whole of a small file a person named (a settings or a push file), or nothing and a one-line
// reason. Only a regular file is read: a folder, a device that never ends (/dev/zero) or a pipe
// that nobody writes is refused without a read that could hang or fill the memory, and so is a
// file larger than `largest` bytes.
std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t largest, std::string* error);

// The JSON object such a file holds, read as a server reply is read (within its depth); nothing and
// a one-line reason when the file cannot be read or holds no JSON object.
std::optional<Dict> readJsonObjectFile(const std::filesystem::path& file, std::size_t largest, std::string* error);

}  // namespace briarton
