#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "Foundation/Dict.h"

namespace briarton::RequestForm {

using OptionalText = std::optional<std::string>;
using Entries = std::initializer_list<std::pair<const char*, OptionalText>>;

// A value-and-key list and whether it took every entry.
struct ValueAndKeyList {
    Dict form = Dict::object();
    bool complete = true;
};

// A value-and-key list: the entries in order up to the first missing value; that one and every
// later one are left out. Callers that must know whether the form was cut short read complete.
inline ValueAndKeyList checkedValueAndKeyList(Entries entries) {
    ValueAndKeyList list;
    for (const auto& [key, value] : entries) {
        if (!value) {
            list.complete = false;
            break;
        }
        list.form[key] = *value;
    }
    return list;
}

inline Dict valueAndKeyList(Entries entries) { return checkedValueAndKeyList(entries).form; }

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
