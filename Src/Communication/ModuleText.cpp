#include "Communication/ModuleText.h"

#include <initializer_list>

namespace briarton::ModuleText {

namespace {

std::string escapeValue(const Dict& value) {
    // A null becomes the empty text, a number its decimal form (12 gives "12"), and the string
    // "a/b" gives "a%2Fb".
    const std::string text = value.is_null() ? std::string() : value.is_string() ? value.get<std::string>() : value.dump();
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            // "%" is escaped as well, so decoding once restores the text exactly: a server's "%2F"
            // is written as "%252F".
            case '%': out += "%25"; break;
            case ',': out += "%2C"; break;
            case '/': out += "%2F"; break;
            case '#': out += "%23"; break;
            case '|': out += "%7C"; break;
            case '=': out += "%3D"; break;
            default: out.push_back(c);
        }
    }
    return out;
}

std::string field(const Dict& object, const char* key) {
    const auto it = object.find(key);
    // A missing key gives the empty value, written the same as a null.
    return it == object.end() ? std::string() : escapeValue(*it);
}

std::string item(const Dict& module) {
    std::string text;
    if (!module.is_object()) {
        return text;
    }
    // Pairs are written in this fixed order whatever the module's own key order is.
    for (const char* key : {"sortId", "moduleTitle", "yellowSmallPicUrl", "linkType", "link", "seqNo"}) {
        if (const auto it = module.find(key); it != module.end()) {
            text += (text.empty() ? "" : "|") + std::string(key) + "=" + escapeValue(*it);
        }
    }
    return text;
}

std::string program(const Dict& entry) {
    static const Dict kNoFields = Dict::object();
    // A non-object entry is still written as a program, with an empty name and picture and no
    // items.
    const Dict& object = entry.is_object() ? entry : kNoFields;
    std::string text = "programeName=" + field(object, "programeName") + "/smallPicUrl=" + field(object, "smallPicUrl") + "/";
    if (const auto modules = object.find("matchList"); modules != object.end() && modules->is_array()) {
        bool first = true;
        for (const Dict& module : *modules) {
            // A non-object module gives an empty item, still separated by "#", so item positions
            // stay aligned.
            text += (first ? "" : "#") + item(module);
            first = false;
        }
    }
    return text;
}

}  // namespace

std::string write(const Dict& data) {
    std::string text;
    const auto programs = data.is_object() ? data.find("dataList") : data.end();
    // A non-object data member, or a dataList that is missing or not a list, yields the empty
    // text.
    if (!data.is_object() || programs == data.end() || !programs->is_array()) {
        return text;
    }
    bool first = true;
    for (const Dict& entry : *programs) {
        text += (first ? "" : ",") + program(entry);
        first = false;
    }
    return text;
}

}  // namespace briarton::ModuleText
