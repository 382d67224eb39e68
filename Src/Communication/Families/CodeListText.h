#pragma once

#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// A tree of code entries ({code, value, childList}) written as one line of text, one separator set
// per level:
//
//   level 1: "code-value", the next entries "//code-value", children after "-"
//   level 2: "code|value", the next entries "?code|value", children after "|"
//   level 3: "code=value", the next entries "#code=value", children after "="
//   level 4: "code=value", the next entries "*code=value", children after "="
//   level 5: "code=value", the next entries "!code=value"; children are left out
//
// An entry without both code and value writes no pair, but its children still follow. Values are
// written as they are, so a value holding a separator cannot be told from one; no screen reads
// this text back. A text value stands as it is, a number in decimal, anything else as its JSON.
class CodeListText {
public:
    static std::string parseList(const Dict& entries);
    static std::string parseList2(const Dict& entries);
    static std::string parseList3(const Dict& entries);
    static std::string parseList4(const Dict& entries);
    static std::string parseList5(const Dict& entries);
};

}  // namespace briarton
