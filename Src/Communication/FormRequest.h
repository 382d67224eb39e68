#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Foundation/Dict.h"

namespace briarton {

// The form of one request: its fields in the order they were added and their URL-encoded body.
// Lists of records become fields "name[i].key"; a dictionary value adds its own keys, unprefixed.
class FormRequest {
public:
    static constexpr const char* kContentType = "application/x-www-form-urlencoded; charset=utf-8";

    // Adds every key of the dictionary; nothing (but an empty form) for nil.
    void addPostValueWithDictionary(const Dict* dictionary);
    void addPostValueWithDictionary(const std::optional<Dict>& dictionary) {
        addPostValueWithDictionary(dictionary ? &*dictionary : nullptr);
    }
    void addPostValueWithObjectName(const std::string& name, const Dict& objectArray);

    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }
    std::string body() const;

    // UTF-8 bytes as "%XX", except ASCII letters, digits and "-", "." and "_".
    static std::string escape(std::string_view text);

private:
    void addValue(const std::string& name, const Dict& value);

    std::vector<std::pair<std::string, std::string>> fields_;
};

}  // namespace briarton
