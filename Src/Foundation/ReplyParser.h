#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "Foundation/Dict.h"

namespace briarton {

// Reads the texts that come from outside (server replies, and the arguments web pages and later
// starts hand the application) into dictionaries, within bounds that no
// honest reply comes near: the JSON reader builds any depth, but copying, writing out and masking a
// dictionary recurse once per level, so a reply of a few hundred KB of brackets would overflow the
// stack later on. A reply nested deeper than kMaxDepth is malformed, as broken JSON is.
namespace ReplyParser {

inline constexpr int kMaxDepth = 64;
// How much of a reply or URL a log line holds.
inline constexpr std::size_t kLoggedLength = 4096;

// The JSON value of the text, or a discarded value when the text is not JSON, is not valid UTF-8
// or nests objects and lists deeper than kMaxDepth. It reads what the JSON library reads from the
// text, value for value and type for type, in one pass that stops at the first level too deep.
Dict parse(std::string_view text);

// Whether the JSON text nests no deeper than the limit (strings are skipped, so brackets inside
// them do not count). Says nothing about whether the rest of the text is valid.
bool withinDepth(std::string_view text, int limit = kMaxDepth);

// The same for a dictionary, walked without recursion.
bool withinDepth(const Dict& value, int limit = kMaxDepth);

// The text cut to kLoggedLength bytes (on a whole UTF-8 character) with its full length noted.
std::string forLog(std::string_view text, std::size_t limit = kLoggedLength);

}  // namespace ReplyParser

}  // namespace briarton
