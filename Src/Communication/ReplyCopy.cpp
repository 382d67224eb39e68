#include "Communication/ReplyCopy.h"

namespace briarton::ReplyCopy {

namespace {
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

}  // namespace briarton::ReplyCopy
