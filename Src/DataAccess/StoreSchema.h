#pragma once

#include <string>

namespace briarton {

class SqliteDatabase;

// The tables of the model in the store file, versioned with PRAGMA user_version.
namespace StoreSchema {

// The version this program writes. Raise it whenever the model gains an entity or an attribute.
constexpr int kVersion = 1;

enum class Outcome {
    Ready,
    // The content is the problem: not a database, damaged, or written by a newer version.
    Unreadable,
    // Anything else: locked by another program past the busy time-out, an I/O error, a full disk.
    Unavailable,
};

// Makes the file ready for use: checks that it is a store this program can read without writing to
// it, turns on the write-ahead log, and brings its tables up to the model in one transaction:
// missing tables, columns and indexes are added; nothing that holds data is dropped or changed.
[[nodiscard]] Outcome prepare(SqliteDatabase& db, std::string* error);

}  // namespace StoreSchema

}  // namespace briarton
