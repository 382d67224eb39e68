/*
 * Copies or moves members of a parsed reply into a result dictionary. The copy functions leave the
 * source as it was and route each write through store, the only step that drops a null bound for
 * ResultDesc. listOf rebuilds each array element from the chosen keys. The take functions instead
 * move map nodes and whole elements out of the source, so the source no longer holds those values
 * afterwards.
 */
#include "Communication/ReplyCopy.h"

#include <algorithm>

namespace briarton::ReplyCopy {

namespace {
// Every copy is written here under "as", or else under the key. A null meant for ResultDesc is
// dropped: copyWhenHasKey(from, to, "updateDescript", kResultDesc) with a null writes nothing,
// while "x" sets ResultDesc to "x".
void store(Dict& to, const std::string& key, const std::string& as, const Dict& value) {
    const std::string& name = as.empty() ? key : as;
    if (value.is_null() && name == kResultDesc) {
        return;
    }
    to[name] = value;
}
}  // namespace

void copyPresent(const Dict& from, Dict& to, const std::string& key, const std::string& as) {
    if (!from.is_object()) {
        return;
    }
    const auto it = from.find(key);
    if (it != from.end() && !it->is_null()) {
        store(to, key, as, *it);
    }
}

void copyUpdateResult(const Dict& from, Dict& to) {
    copyPresent(from, to, "updateResult");
    copyPresent(from, to, "updateDescript", kResultDesc);
}

// This writes directly rather than through store, so a null here does reach ResultDesc.
void copyDescriptionWhenHasKey(const Dict& from, Dict& to, const std::string& key) {
    if (from.is_object() && from.contains(key)) {
        to[kResultDesc] = from.at(key);
    }
}

void copyWhenHasKey(const Dict& from, Dict& to, const std::string& key, const std::string& as) {
    if (!from.is_object()) {
        return;
    }
    const auto it = from.find(key);
    if (it != from.end()) {
        store(to, key, as, *it);
    }
}

Dict listOf(const Dict& from, const std::string& key, std::initializer_list<const char*> itemKeys, ItemNulls nulls) {
    Dict list = Dict::array();
    if (!from.is_object()) {
        return list;
    }
    const auto it = from.find(key);
    if (it == from.end() || !it->is_array()) {
        return list;
    }
    // Elements that are not objects are skipped, so the list can be shorter than the array. With
    // keys a and b, [{"a":1,"b":null}, 5] gives [{"a":1}] when nulls are skipped and
    // [{"a":1,"b":null}] when they are kept.
    for (const Dict& element : *it) {
        if (!element.is_object()) {
            continue;
        }
        Dict item = Dict::object();
        for (const char* itemKey : itemKeys) {
            if (nulls == ItemNulls::Keep) {
                copyWhenHasKey(element, item, itemKey);
            } else {
                copyPresent(element, item, itemKey);
            }
        }
        list.push_back(std::move(item));
    }
    return list;
}

void takePresent(Dict& from, Dict& to, std::string_view key, std::string_view as) {
    if (!from.is_object()) {
        return;
    }
    auto& members = from.get_ref<Dict::object_t&>();
    const auto it = members.find(key);
    if (it == members.end() || it->second.is_null()) {
        return;
    }
    if (to.is_null()) {
        to = Dict::object();
    }
    // The node leaves from's map with its value and is renamed in place, so nothing is copied.
    // When to already has that name, the insert hands the node back and its value overwrites the
    // old one.
    auto node = members.extract(it);
    if (!as.empty()) {
        node.key() = as;
    }
    auto placed = to.get_ref<Dict::object_t&>().insert(std::move(node));
    if (!placed.inserted) {
        placed.position->second = std::move(placed.node.mapped());
    }
}

Dict takeListOf(Dict& from, std::string_view key, std::initializer_list<std::string_view> itemKeys) {
    Dict list = Dict::array();
    if (!from.is_object()) {
        return list;
    }
    const auto it = from.get_ref<Dict::object_t&>().find(key);
    if (it == from.get_ref<Dict::object_t&>().end() || !it->second.is_array()) {
        return list;
    }
    for (Dict& element : it->second) {
        if (!element.is_object()) {
            continue;
        }
        // The element becomes the item: what the item does not keep is dropped from it.
        auto& members = element.get_ref<Dict::object_t&>();
        for (auto member = members.begin(); member != members.end();) {
            const bool kept = !member->second.is_null() &&
                              std::find(itemKeys.begin(), itemKeys.end(), member->first) != itemKeys.end();
            // erase returns the next member, so the walk neither skips nor revisits a member while
            // dropping null and unlisted keys.
            member = kept ? std::next(member) : members.erase(member);
        }
        list.push_back(std::move(element));
    }
    return list;
}

}  // namespace briarton::ReplyCopy
