/*
 * Guards the reading of outside text. parse refuses text nested deeper than the limit before
 * handing it to the JSON reader, and forLog clips long text for log lines without splitting a
 * multibyte character.
 */
#include "Communication/ReplyParser.h"

#include <utility>
#include <vector>

namespace briarton::ReplyParser {

// Brackets are counted only outside strings. The character after each backslash is skipped, so an
// escaped quote does not end a string. With limit 1, "[[1]]" fails at the second bracket.
bool withinDepth(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) {
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The tree is walked with its own stack, not recursion. A structured node at depth d counts as
// level d + 1, so the root container is level 1 and scalars add nothing.
bool withinDepth(const Dict& value, int limit) {
    std::vector<std::pair<const Dict*, int>> pending{{&value, 0}};
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node->is_structured()) {
            continue;
        }
        if (depth + 1 > limit) {
            return false;
        }
        for (const Dict& member : *node) {
            pending.emplace_back(&member, depth + 1);
        }
    }
    return true;
}

Dict parse(std::string_view text) {
    if (!withinDepth(text)) {
        return Dict(Dict::value_t::discarded);
    }
    return Dict::parse(text, nullptr, false);
}

std::string forLog(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    // With limit 5, if byte 5 continues a character that starts at byte 4, cut stops at 4 and
    // bytes 0 to 3 are kept.
    std::size_t cut = limit;
    // Back up over continuation bytes so that the cut keeps whole characters.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace briarton::ReplyParser
