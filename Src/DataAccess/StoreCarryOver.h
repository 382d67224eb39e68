#pragma once

#include <filesystem>

namespace briarton {

class SqliteDatabase;

// What came over from a store file that was moved aside because it could not be read.
struct StoreCarryOver {
    int doorOpenings = 0;  // door records, with the marks of what was uploaded already
    int accounts = 0;      // the accounts that logged in on this phone
    // False when some of it could not be read: those rows are lost.
    bool complete = true;
    // Rows read from the moved file that the new store refused: only those are left out.
    int refused = 0;

    // The SystemConfig key of the door records' upload marks (the door-record manager's).
    static constexpr const char* kDoorUploadMarkKey = "KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE";

    // Copies into the new store what exists only on this device and would otherwise be lost with
    // the moved file: the door openings (the server has not seen those after the upload mark, and
    // they are uploaded from the new store as from the old one) with their upload marks and the
    // application-version row that keeps the marks through the start's version check, and the
    // accounts. Everything else comes again from the server. Reads what it can of a damaged file,
    // row by row, and leaves the moved file as it is; the copy is one transaction, from which a
    // row the new store refuses is left out alone.
    static StoreCarryOver carry(const std::filesystem::path& movedFile, SqliteDatabase& into);
};

}  // namespace briarton
