/*
 * Gathers the fields of a URL-encoded form from a request dictionary and writes them out as the
 * body. Scalars become fields in insertion order, nested dictionaries add their keys unprefixed,
 * and lists of records become indexed fields. Null values are dropped.
 */
#include "Communication/FormRequest.h"

namespace briarton {

namespace {

// The unreserved set without "~", so a "~" is sent as %7E.
bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// The text form of a scalar: texts as they are, numbers in decimal, booleans as 1 and 0.
std::string textForm(const Dict& value) {
    if (value.is_string()) {
        return value.get<std::string>();
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? "1" : "0";
    }
    // Reached in the shown code only for numbers, so 3 becomes "3" and 2.5 becomes "2.5".
    return value.dump();
}

}  // namespace

std::string FormRequest::escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // The worst case, where every byte is escaped, is three characters per byte.
    out.reserve(text.size() * 3);
    for (const unsigned char c : text) {
        if (isUnreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // A space (0x20) becomes "%20", and the UTF-8 bytes C3 A9 become "%C3%A9".
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0x0F]);
        }
    }
    return out;
}

void FormRequest::addPostValueWithDictionary(const Dict* dictionary) {
    if (!dictionary || !dictionary->is_object()) {
        return;
    }
    for (const auto& [key, value] : dictionary->items()) {
        if (value.is_array()) {
            addPostValueWithObjectName(key, value);
        } else if (value.is_object()) {
            // The outer key is dropped, so a key repeated at two levels is sent as two fields of
            // the same name.
            addPostValueWithDictionary(&value);
        } else {
            addValue(key, value);
        }
    }
}

void FormRequest::addPostValueWithObjectName(const std::string& name, const Dict& objectArray) {
    if (!objectArray.is_array()) {
        return;
    }
    for (std::size_t i = 0; i < objectArray.size(); ++i) {
        const Dict& record = objectArray[i];
        if (!record.is_object()) {
            // Only records are sent: a list of plain scalars adds no fields.
            continue;
        }
        for (const auto& [key, value] : record.items()) {
            if (value.is_array()) {
                // A nested list is named by its own key, without the outer name or index as a
                // prefix.
                addPostValueWithObjectName(key, value);
            } else if (value.is_object()) {
                addPostValueWithDictionary(&value);
            } else {
                // For the name "files", index 1 and the key "id", the field is "files[1].id".
                addValue(name + "[" + std::to_string(i) + "]." + key, value);
            }
        }
    }
}

void FormRequest::addValue(const std::string& name, const Dict& value) {
    // A missing value is never sent as an empty field.
    if (value.is_null()) {
        return;
    }
    fields_.emplace_back(name, textForm(value));
}

std::string FormRequest::body() const {
    std::string body;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) {
            body += '&';
        }
        body += escape(fields_[i].first);
        body += '=';
        body += escape(fields_[i].second);
    }
    return body;
}

}  // namespace briarton
