#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The whole of a small file a person named (a settings or a push file), or nothing and a one-line
// reason. Only a regular file is read: a folder, a device that never ends (/dev/zero) or a pipe
// that nobody writes is refused without a read that could hang or fill the memory, and so is a
// file larger than `largest` bytes.
std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::size_t largest, std::string* error);

// The JSON object such a file holds, read as a server reply is read (within its depth); nothing and
// a one-line reason when the file cannot be read or holds no JSON object.
std::optional<Dict> readJsonObjectFile(const std::filesystem::path& file, std::size_t largest, std::string* error);

}  // namespace briarton
