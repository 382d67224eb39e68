#pragma once

#include <string>

namespace briarton {

class SqliteDatabase;

// The tables of the model in the store file, versioned with PRAGMA user_version.
namespace StoreSchema {

// The version this program writes. Raise it whenever the model gains an entity or an attribute.
constexpr int kVersion = 1;

// False when the file is not a store this program can read: not a database, damaged, or written by
// a newer version. Reads only.
[[nodiscard]] bool isReadable(SqliteDatabase& db, std::string* error);

// Brings the file's tables up to the model in one transaction: missing tables, columns and indexes
// are added; nothing that holds data is dropped or changed. A file written by a newer version is
// refused untouched.
[[nodiscard]] bool evolve(SqliteDatabase& db, std::string* error);

}  // namespace StoreSchema

}  // namespace briarton
