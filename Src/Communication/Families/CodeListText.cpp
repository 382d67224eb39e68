/*
 * Writes a tree of {code, value, childList} entries as one line of text, each depth using its own
 * separator set from kLevels and recursing one level deeper for each childList.
 */
#include "Communication/Families/CodeListText.h"

#include <array>

namespace briarton {

namespace {

struct Level {
    const char* firstSeparator;  // between code and value of the first pair
    const char* nextPrefix;      // before the code of every later pair
    const char* nextSeparator;   // between code and value of every later pair
    const char* childPrefix;     // before the children's text; nullptr: children are left out
};

// Indexed by depth 0 to 4. Only the last row has no childPrefix, which stops recursion at depth 4
// and keeps kLevels[depth] in range.
constexpr std::array<Level, 5> kLevels{{
    {"-", "//", "-", "-"},
    {"|", "?", "|", "|"},
    {"=", "#", "=", "="},
    {"=", "*", "=", "="},
    {"=", "!", "=", nullptr},
}};

// A string is written without quotes, and anything else as its JSON text, so the number 12 gives
// "12".
std::string textOf(const Dict& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

std::string parseLevel(const Dict& entries, std::size_t depth) {
    std::string text;
    if (!entries.is_array()) {
        return text;
    }
    const Level& level = kLevels[depth];
    for (const Dict& entry : entries) {
        if (!entry.is_object()) {
            continue;
        }
        const auto code = entry.find("code");
        const auto value = entry.find("value");
        if (code != entry.end() && value != entry.end()) {
            // "First" means the text is still empty, not the first entry. Example at depth 0:
            // [{1,A},{2,B,childList [{x,y}]}] gives "1-A", then "//2-B", then "-" plus "x|y",
            // making "1-A//2-B-x|y".
            text += text.empty() ? textOf(*code) + level.firstSeparator + textOf(*value)
                                 : level.nextPrefix + textOf(*code) + level.nextSeparator + textOf(*value);
        }
        if (const auto children = entry.find("childList"); children != entry.end() && level.childPrefix) {
            text += level.childPrefix + parseLevel(*children, depth + 1);
        }
    }
    return text;
}

}  // namespace

std::string CodeListText::parseList(const Dict& entries) { return parseLevel(entries, 0); }
std::string CodeListText::parseList2(const Dict& entries) { return parseLevel(entries, 1); }
std::string CodeListText::parseList3(const Dict& entries) { return parseLevel(entries, 2); }
std::string CodeListText::parseList4(const Dict& entries) { return parseLevel(entries, 3); }
std::string CodeListText::parseList5(const Dict& entries) { return parseLevel(entries, 4); }

}  // namespace briarton
