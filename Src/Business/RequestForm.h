#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "Foundation/Dict.h"

namespace briarton::RequestForm {

using OptionalText = std::optional<std::string>;
using Entries = std::initializer_list<std::pair<const char*, OptionalText>>;

// A value-and-key list: the entries in order up to the first missing value; that one and every
// later one are left out.
inline Dict valueAndKeyList(Entries entries) {
    Dict form = Dict::object();
    for (const auto& [key, value] : entries) {
        if (!value) {
            break;
        }
        form[key] = *value;
    }
    return form;
}

// Each entry whose value is given, the empty text included.
inline Dict eachWhenGiven(Entries entries) {
    Dict form = Dict::object();
    for (const auto& [key, value] : entries) {
        if (value) {
            form[key] = *value;
        }
    }
    return form;
}

}  // namespace briarton::RequestForm
