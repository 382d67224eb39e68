#include "Foundation/UserDefaults.h"

#include "Foundation/PrivateFiles.h"

#include <limits>
#include <optional>
#include <string>
#include <system_error>

#include <spdlog/spdlog.h>

namespace briarton {

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
    std::error_code missing;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file_, missing))) {
        return;
    }
    // Only the user's own file, never through a link or a second name, and without waiting on what
    // another account may have put at the name. Anything else is set aside by the first write.
    std::string error;
    const std::optional<std::string> text =
        PrivateFiles::readOwnFile(file_, std::numeric_limits<std::size_t>::max(), &error);
    if (!text) {
        spdlog::warn("UserDefaults: {}; starting with no values", error);
        return;
    }
    Dict stored = Dict::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (stored.is_object()) {
        values_ = std::move(stored);
    } else {
        spdlog::warn("UserDefaults: {} is not a JSON object; starting with no values", file_.string());
    }
}

std::optional<Dict> UserDefaults::objectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<bool> UserDefaults::boolForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->is_boolean()) {
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
    auto value = objectForKey(key);
    if (!value || !value->is_string()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

bool UserDefaults::setObject(const std::string& key, Dict value) {
    std::lock_guard lock(mutex_);
    values_[key] = std::move(value);
    return writeLocked();
}

bool UserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
    return writeLocked();
}

bool UserDefaults::writeLocked() const {
    std::error_code error;
    std::filesystem::create_directories(file_.parent_path(), error);
    // The defaults hold the phone number: the file is its owner's alone, written whole through a
    // temporary file made anew beside it.
    if (std::string why; !PrivateFiles::replaceFile(file_, values_.dump(2), &why)) {
        spdlog::error("UserDefaults: {}", why);
        return false;
    }
    return true;
}

}  // namespace briarton
