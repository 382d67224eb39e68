#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/FileDescriptor.h"

namespace briarton {

// The app's data, cache and log folders hold the user's phone number, name, address and thirty
// days of replies. As a database keeps its data directory and ssh its keys, the app keeps them only
// in folders that are the user's alone: a folder another account owns or may write is not used at
// all, for that account could swap, read or link any file in it under a running app, and no check
// file by file can close that. Inside a folder of the user's own, every file the app keeps is opened
// without following a link, and used only when it is a regular file of the user's with no other name;
// what another account left there while the folder was open to it is set aside, kept as it was, and
// the app goes on with files of its own. Nothing outside the folder is ever changed through a name
// inside it. Folders are 0700 and files 0600, whoever makes them first and whatever the umask.
namespace PrivateFiles {

// From now on every file and folder this process makes is its owner's alone (umask 077).
void keepNewFilesPrivate();

// One of the app's own folders (its data folder, its cache folder): made when missing (0700, and only
// under a folder of the user's or the system's own), and set to 0700 when it is the user's. The folder itself, where a link the user made leads (the path with
// no link in it), or nothing and why it is not used: another account's folder (root's too, for any
// user but root), a link another account made, no folder, or one others may still write in. Nothing
// in a folder that is not used is read, written or moved.
std::optional<std::filesystem::path> claimFolder(const std::filesystem::path& folder, std::string* why);
// Why claimFolder would not use the folder, found without changing anything; empty when it would.
// Each folder above it must be the user's or root's and closed to other accounts' writes (or sticky),
// or another account could put a folder of its own in the data folder's place.
std::string whyNotUsed(const std::filesystem::path& folder);

// A folder the app keeps inside one of its own (its logs, its picture cache): as claimFolder, except
// that what another account left at the name (its folder, its link) is set aside and the folder made
// anew.
std::optional<std::filesystem::path> ownSubfolder(const std::filesystem::path& folder, std::string* why);

// Sets aside every entry of the folder that another account made: what it left there while the
// folder was open to it. Call it while the app holds the folder.
void setAsideWhatOthersLeft(const std::filesystem::path& folder);

// Moves what is at the name (a file, a link, a pipe, a folder) to a new name beside it,
// "<name>.set-aside-<time>-<random>", as it is: the link itself, not what it leads to. The new name, or
// nothing when nothing is there or it cannot be moved. The log says why, with what was found, or
// `said` where it is given (the log's own file cannot log while it opens).
std::optional<std::filesystem::path> setAside(const std::filesystem::path& entry, std::string_view why,
                                              std::string* said = nullptr);

// Whether a regular file of the user's with no other name is at the name itself (not through a link).
bool isOwnFile(const std::filesystem::path& file);

// The app's open of a file it keeps: only the user's own regular file with no other name, never
// through a link, never waiting on what is at the name (see openFile). With O_CREAT the file is the
// app's to make: whatever another account left at its name is set aside first, and the file made
// anew (exclusively); a file of the user's that other accounts could read until now is made anew
// too, with what it held, since one of them may hold it open still. Anything else of the user's own there (a
// link, a pipe, a folder, a file with a second name) is left as it is and the open fails, as it does
// for anything without O_CREAT. Never O_TRUNC, which would empty a file before it is checked.
FileDescriptor openOwnFile(const std::filesystem::path& file, int flags, std::string* error,
                           std::string* setAsideSaid = nullptr);

// Copies what is left to read of `from` into `to`: true when all of it is written.
bool copyInto(int from, int to);

// A temporary file, made anew: whatever is at the name is removed first (a link itself, never what it
// leads to), and the file is created exclusively, for writing.
FileDescriptor makeFreshFile(const std::filesystem::path& file, std::string* error);

// Writes the bytes as the whole of the file: into a fresh temporary file beside it, synced, and
// renamed over it, so that a reader finds the old or the new whole. What another account left at the
// name is set aside first. True when all of it is in place.
bool replaceFile(const std::filesystem::path& file, std::string_view bytes, std::string* error);

// The whole of one of the app's own files, within `largest` bytes (see readSmallFile).
std::optional<std::string> readOwnFile(const std::filesystem::path& file, std::size_t largest, std::string* error);

}  // namespace PrivateFiles

}  // namespace briarton
