#pragma once

#include <filesystem>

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

// Creates the file empty when missing and sets it to 0600. False when that fails.
bool makePrivateFile(const std::filesystem::path& file);

}  // namespace PrivateFiles

}  // namespace briarton
