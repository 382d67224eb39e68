#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <QString>

#include "Foundation/Dict.h"

namespace briarton {

// The accounts the user has authorised on the sharing kit's platforms: a property list file holding
// an array of records {title, type (the kit's platform number), username}, at most one record per
// platform number. Nothing in the app reads it back; the kit's account updates keep it current.
class SharingAccountList {
public:
    explicit SharingAccountList(std::filesystem::path file) : file_(std::move(file)) {}

    // The records as stored. A missing or unreadable file, or one that holds no array, is an empty
    // list.
    Dict read() const;
    // Replaces the file at once, or leaves it as it was; false when it could not be written.
    bool write(const Dict& records) const;

    // One account update of the kit: the first record of the platform takes the nickname as its
    // username (an update without one leaves the username as it was); without a record of the
    // platform, a new one is appended. A record whose type is no number belongs to no platform.
    void update(int platform, const std::optional<std::string>& nickname) const;

    // The name the list gives a platform number.
    static QString titleForPlatform(int platform);

private:
    std::filesystem::path file_;
};

}  // namespace briarton
