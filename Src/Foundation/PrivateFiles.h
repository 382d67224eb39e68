#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace briarton {

// The app's data, cache and log folders hold the user's phone number, name, address and thirty
// days of replies: they are the user's alone, 0700 for folders and 0600 for files, whoever makes
// them first and whatever the umask.
namespace PrivateFiles {

// From now on every file and folder this process makes is its owner's alone (umask 077).
void keepNewFilesPrivate();

// Makes the folder and its parents when missing and sets the folder itself to 0700, also when an
// earlier run or another program made it with a wider mode. False when that fails.
bool makePrivateFolder(const std::filesystem::path& folder);

// Whether the folder is the user's own: a folder of the user's, reached at its last step by its own
// name or by a link the user made, never by a link another account left there. *why says what it
// is otherwise.
bool isOwnFolder(const std::filesystem::path& folder, std::string* why);

// Creates the file empty when missing and sets it to 0600. False when that fails.
bool makePrivateFile(const std::filesystem::path& file);

// Opens the user's own regular file for `flags` (O_WRONLY, O_RDWR, O_APPEND; never O_TRUNC, which
// would empty what is found before it is checked), made when missing and set to 0600, without
// waiting on what is at the name (see openRegularFile). Never another account's file, which the
// data written would be handed to. The descriptor, or -1 and a one-line reason.
int openPrivateFile(const std::filesystem::path& file, int flags, std::string* error);

// Writes the bytes as the whole of such a file: true when all of them are in it.
bool writePrivateFile(const std::filesystem::path& file, std::string_view bytes, std::string* error);

}  // namespace PrivateFiles

}  // namespace briarton
