#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Foundation/Dict.h"

namespace briarton {

// The copy rules by which a request turns the reply's data into its result dictionary. A null goes
// under ResultDesc only where a row says so (copyDescriptionWhenHasKey); screens read that key as
// text and take a null for no text.
namespace ReplyCopy {

inline constexpr const char* kResultDesc = "ResultDesc";

// Copies the member when present and not null, under its own name or "as".
void copyPresent(const Dict& from, Dict& to, const std::string& key, const std::string& as = {});
// Copies the member whenever present, a null included (operation results and their descriptions).
void copyWhenHasKey(const Dict& from, Dict& to, const std::string& key, const std::string& as = {});

// Copies the description under ResultDesc whenever present, a null included.
void copyDescriptionWhenHasKey(const Dict& from, Dict& to, const std::string& key);

// The reply of an operation on one item (collecting, praising, revoking, refreshing...):
// "updateResult" as it is and "updateDescript" as ResultDesc, each when present and not null.
void copyUpdateResult(const Dict& from, Dict& to);

enum class ItemNulls { Skip, Keep };

// A new list built from the member "key" of "from": one dictionary per element that is an object,
// holding only the item keys (nulls copied or skipped as asked). An empty list when there is none.
Dict listOf(const Dict& from, const std::string& key, std::initializer_list<const char*> itemKeys,
            ItemNulls nulls = ItemNulls::Skip);

// copyPresent and listOf (nulls skipped) for the reply's own data, which is dropped once copied:
// the values are moved out of it rather than copied, and a member keeps its node under its new name.
void takePresent(Dict& from, Dict& to, std::string_view key, std::string_view as = {});
Dict takeListOf(Dict& from, std::string_view key, std::initializer_list<std::string_view> itemKeys);

}  // namespace ReplyCopy

}  // namespace briarton
