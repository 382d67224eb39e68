#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace briarton {

// The result and request dictionaries of the system: JSON objects with text values as a rule.
using Dict = nlohmann::json;

// The user info of a notification. Shared and immutable because one dictionary reaches every
// observer, possibly on another thread; nullptr stands for a notification without user info.
using UserInfo = std::shared_ptr<const Dict>;

inline UserInfo makeUserInfo(Dict dict) { return std::make_shared<const Dict>(std::move(dict)); }

// True when the user info is absent or holds no entry; such notifications may be coalesced.
inline bool isEmptyUserInfo(const UserInfo& info) {
    return !info || info->is_null() || info->empty();
}

}  // namespace briarton
