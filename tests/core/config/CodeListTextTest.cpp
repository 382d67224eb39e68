/*
 * Checks, through the static ServiceInterface functions, how a list of code/value entries with
 * nested childList entries is written as one line of text. Each level of nesting has its own
 * separators, and the five functions differ in those separators. The table covers deep nesting,
 * entries without a value, numeric fields, an empty list and input that is not a list.
 */
#include <gtest/gtest.h>

#include "Communication/ServiceInterface.h"

namespace briarton {
namespace {

// Adds childList only when children are given; the default nullptr leaves the key out, so the
// entry counts as a leaf.
Dict entry(const char* code, const char* value, Dict children = nullptr) {
    Dict e{{"code", code}, {"value", value}};
    if (!children.is_null()) {
        e["childList"] = std::move(children);
    }
    return e;
}

// Through the server interface, where callers reach the texts.
TEST(CodeListText, WritesEachLevelWithItsOwnSeparators) {
    // Each row pairs one parse function with entries and the exact text it must give. Per the
    // rows, children below the fifth level are left out, an entry without a value writes only its
    // children ("|2=b"), numbers are written in decimal, and an empty list or a non-list gives "".
    const struct {
        const char* name;
        std::string (*parse)(const Dict&);
        Dict entries;
        const char* text;
    } cases[] = {
        {"one entry with two children", &ServiceInterface::parseList,
         Dict::array({entry("1", "a", Dict::array({entry("11", "b"), entry("12", "c")}))}), "1-a-11|b?12|c"},
        {"two entries of level one", &ServiceInterface::parseList, Dict::array({entry("1", "a"), entry("2", "b")}),
         "1-a//2-b"},
        {"five levels deep, the fifth's children left out", &ServiceInterface::parseList,
         Dict::array({entry(
             "1", "a",
             Dict::array({entry(
                 "2", "b",
                 Dict::array({entry(
                     "3", "c",
                     Dict::array({entry("4", "d", Dict::array({entry("5", "e", Dict::array({entry("6", "f")}))}))}))}))}))}),
         "1-a-2|b|3=c=4=d=5=e"},
        {"later pairs of levels three to five", &ServiceInterface::parseList3,
         Dict::array({entry("1", "a"), entry("2", "b", Dict::array({entry("3", "c"), entry("4", "d",
             Dict::array({entry("5", "e"), entry("6", "f")}))}))}),
         "1=a#2=b=3=c*4=d=5=e!6=f"},
        {"an entry without its value writes only its children", &ServiceInterface::parseList2,
         Dict::array({Dict{{"code", "1"}, {"childList", Dict::array({entry("2", "b")})}}}), "|2=b"},
        {"numbers in decimal", &ServiceInterface::parseList4, Dict::array({Dict{{"code", 7}, {"value", 8}}}), "7=8"},
        {"an empty list", &ServiceInterface::parseList5, Dict::array(), ""},
        {"not a list", &ServiceInterface::parseList, Dict{{"code", "1"}}, ""},
    };
    for (const auto& c : cases) {
        // The row name is streamed into the failure message, since all rows share one loop.
        EXPECT_EQ(c.parse(c.entries), c.text) << c.name;
    }
}

}  // namespace
}  // namespace briarton
