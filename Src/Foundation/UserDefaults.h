#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// A small key/value store kept as one JSON file. Every change is written at once to a temporary
// file that then replaces the old one, so a crash leaves either the old or the new values.
class UserDefaults {
public:
    explicit UserDefaults(std::filesystem::path file);

    std::optional<Dict> objectForKey(const std::string& key) const;
    std::optional<bool> boolForKey(const std::string& key) const;
    std::optional<std::string> stringForKey(const std::string& key) const;

    // Returns false (and logs) when the file could not be written; the value is kept in memory.
    [[nodiscard]] bool setObject(const std::string& key, Dict value);
    [[nodiscard]] bool removeObjectForKey(const std::string& key);

private:
    bool writeLocked() const;

    const std::filesystem::path file_;
    mutable std::mutex mutex_;
    Dict values_ = Dict::object();
};

}  // namespace briarton
