#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The text stored under the key; none when the dictionary has no such key or holds something else
// there, such as a number or null, which a reply may carry where a text was expected.
inline std::optional<std::string> textForKey(const Dict& dict, const char* key) {
    if (!dict.is_object()) {
        return std::nullopt;
    }
    const auto it = dict.find(key);
    return it != dict.end() && it->is_string() ? std::optional(it->get<std::string>()) : std::nullopt;
}

// The same, and a number stored there in decimal, as a reply may send a code or an amount either way.
inline std::optional<std::string> textOrNumberForKey(const Dict& dict, const char* key) {
    if (dict.is_object()) {
        if (const auto it = dict.find(key); it != dict.end() && it->is_number()) {
            return it->dump();
        }
    }
    return textForKey(dict, key);
}

// Stores the value under the key only when both are present and the value is not null, so that a
// request form leaves out a field that has no value instead of sending it empty. An empty text is
// a value and is stored.
inline void setObjectExtra(Dict& dict, const Dict& value, const std::optional<std::string>& key) {
    if (!key || value.is_null() || value.is_discarded()) {
        return;
    }
    dict[*key] = value;
}

inline void setObjectExtra(Dict& dict, const std::optional<std::string>& value, const std::optional<std::string>& key) {
    if (value) {
        setObjectExtra(dict, Dict(*value), key);
    }
}

inline void setObjectExtra(Dict& dict, const std::string& value, const std::optional<std::string>& key) {
    setObjectExtra(dict, Dict(value), key);
}

inline void setObjectExtra(Dict& dict, const char* value, const std::optional<std::string>& key) {
    if (value) {
        setObjectExtra(dict, Dict(value), key);
    }
}

}  // namespace briarton
