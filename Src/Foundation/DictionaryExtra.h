#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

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
