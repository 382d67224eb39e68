#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace briarton {

// A store file and its write-ahead log read together, as SQLite reads the pair, from copies in a
// folder of their own: the files found are only read.
//
// The log often holds most of the store (everything written since the last checkpoint), and SQLite
// reads it only through a main file with a sound header: a main file emptied or torn at its start
// hides a whole log. The copy of such a file gets the first page of a fresh store of the log's page
// size, and the log then lays its own pages over it. What the log does not hold of the file is lost
// with the file; the checks tell whether that left a whole store.
namespace StoreRecovery {

// The page size stated by the header of the store's log, when a log with at least one page in it
// lies beside the file.
std::optional<std::uint32_t> logPageSize(const std::filesystem::path& storeFile);

// Copies the store file and its log into the folder (which must exist), giving the copy a sound
// first page where the file is empty, shorter than its header or starts with no header SQLite
// reads. The -shm file is not copied: SQLite builds it anew from the log. nullopt, with *error, when
// the copy could not be made.
std::optional<std::filesystem::path> readableCopy(const std::filesystem::path& storeFile,
                                                  const std::filesystem::path& folder, std::string* error);

// Whether the copy holds a whole store this program reads: every page passes the integrity check,
// a table of the model is there, and its version is not newer than this program's. A whole copy's
// log is then folded into it, so the copy can stand alone in the store's place. *why says what
// failed.
[[nodiscard]] bool makeWhole(const std::filesystem::path& copy, std::string* why);

}  // namespace StoreRecovery

}  // namespace briarton
