#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The list under data → key of a reply the store keeps as text (a cached configuration or data
// dictionary); none when the text is no JSON object or lacks the list.
inline std::optional<Dict> listInReplyText(const std::string& text, const char* key) {
    const Dict reply = Dict::parse(text, nullptr, false);
    if (!reply.is_object()) {
        return std::nullopt;
    }
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) {
        return std::nullopt;
    }
    const auto list = data->find(key);
    if (list == data->end() || !list->is_array()) {
        return std::nullopt;
    }
    return *list;
}

}  // namespace briarton
