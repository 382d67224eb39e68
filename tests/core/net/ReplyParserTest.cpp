/*
 * Holds the reply reader to the JSON library as its reference. For each text in a table, both must
 * accept or refuse it alike, and an accepted text must dump the same and keep the same value
 * types. The table covers whitespace, byte-order marks, NUL bytes, escapes and surrogates, UTF-8
 * sequences, number limits, literals, syntax errors, repeated keys and the depth limit.
 */
#include <string>

#include <gtest/gtest.h>

#include "Communication/ReplyParser.h"
#include "support/SameTypes.h"

namespace briarton {
namespace {

// What the JSON library reads from the text, within the same depth: the reference the reply
// reader must match, value for value and type for type.
Dict libraryReading(std::string_view text) {
    // The reader's depth limit is applied first, so the reference refuses the same too-deep texts.
    // Parsing without exceptions then yields a discarded value for refused text.
    if (!ReplyParser::withinDepth(text)) {
        return Dict(Dict::value_t::discarded);
    }
    return Dict::parse(text, nullptr, false);
}

struct TextCase {
    const char* name;
    std::string text;
    // What both readers are expected to do with the text.
    bool accepted;
};

class ReplyText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReplyText, ReadsAsTheJsonLibraryReadsIt) {
    const TextCase& c = GetParam();
    const Dict read = ReplyParser::parse(c.text);
    const Dict expected = libraryReading(c.text);
    // Asserted first, so the dumps below are compared only when both readers accepted. Dumps alone
    // could agree where value types differ, hence the separate type check.
    ASSERT_EQ(read.is_discarded(), expected.is_discarded());
    EXPECT_EQ(!read.is_discarded(), c.accepted);
    if (!read.is_discarded()) {
        EXPECT_EQ(read.dump(), expected.dump());
        EXPECT_TRUE(test::sameTypes(read, expected)) << read.dump();
    }
}

// depth lists around one object: asDeepAsAllowed makes kMaxDepth levels and oneLevelTooDeep makes
// kMaxDepth + 1.
std::string nested(int depth) { return std::string(depth, '[') + "{\"a\":1}" + std::string(depth, ']'); }

// A NUL byte after a complete value ends the text and the rest is ignored, yet the depth limit
// still holds past it. A NUL before the value is done, or inside a string, is refused. A whole
// byte-order mark is skipped, but two of its three bytes are not. 1e-400 is accepted while 1e400,
// beyond a double's range, is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, ReplyText,
    ::testing::Values(
        TextCase{"loginReply",
                 R"({"error":"0","errorMessage":"","data":{"loginResult":"0","loginDescript":"登录成功","token":"t1",
                     "registerUserInfo":{"nickname":"老张","canPush":"Y"},"currCommunityInfo":{"communityId":"C001"},
                     "accessControlInfo":{"accessTermEnd":"2030-12-31","accessList":[{"deviceId":"0a1b2c3d",
                     "accessName":"东门"}]}}})",
                 true},
        TextCase{"whitespaceEverywhere", " \r\n\t[ 1 , { \"a\" : null , \"b\" : [ ] } ] \n", true},
        TextCase{"topLevelScalars", "\"text\"", true},
        TextCase{"byteOrderMark", "\xEF\xBB\xBF{\"a\":1}", true},
        TextCase{"partOfAByteOrderMark", "\xEF\xBB{\"a\":1}", false},
        TextCase{"aNulByteEndsTheText", std::string("{\"a\":1}\0{garbage", 16), true},
        TextCase{"whatFollowsTheNulByteIsStillHeldToTheDepthLimit",
                 std::string("[1]\0", 4) + std::string(ReplyParser::kMaxDepth + 1, '['), false},
        TextCase{"aNulByteBeforeTheEnd", std::string("[1,\0]", 5), false},
        TextCase{"aNulByteInAText", std::string("\"a\0b\"", 5), false},
        TextCase{"escapes", R"(["\"\\\/\b\f\n\r\t","\u00e9\u00C9\u8001","\ud83d\ude00","\u0000"])", true},
        TextCase{"aLoneHighSurrogate", R"("\ud83d")", false},
        TextCase{"aHighSurrogateBeforeAnotherEscape", R"("\ud83d\u0041")", false},
        TextCase{"aLoneLowSurrogate", R"("\ude00")", false},
        TextCase{"anUnknownEscape", R"("\x41")", false},
        TextCase{"aShortUnicodeEscape", R"("\u12")", false},
        TextCase{"rawUtf8OfEveryLength", "\"aé老😀\x7F\"", true},
        TextCase{"anOverlongSequence", "\"\xE0\x80\xAF\"", false},
        TextCase{"anEncodedSurrogate", "\"\xED\xA0\x80\"", false},
        TextCase{"pastTheLastCodePoint", "\"\xF4\x90\x80\x80\"", false},
        TextCase{"aCutSequence", "\"\xE8\x80\"", false},
        TextCase{"aLoneContinuationByte", "\"\x80\"", false},
        TextCase{"aControlCharacter", "\"\x1F\"", false},
        TextCase{"integersAtTheirLimits",
                 "[0,-0,9223372036854775807,9223372036854775808,-9223372036854775808,-9223372036854775809,"
                 "18446744073709551615,18446744073709551616]",
                 true},
        TextCase{"fractionsAndExponents", "[-0.0,2.50,1.5e-3,0e5,1E+2,1e-400,123456789012345678901234567890]", true},
        TextCase{"aDoublePastItsRange", "[1e400]", false},
        TextCase{"aLeadingZero", "[01]", false},
        TextCase{"aBareFraction", "[1.]", false},
        TextCase{"aBareExponent", "[1e+]", false},
        TextCase{"aPlusSign", "[+1]", false},
        TextCase{"literals", "[true,false,null]", true},
        TextCase{"aCutLiteral", "[tru]", false},
        TextCase{"aLiteralWithMore", "nulls", false},
        TextCase{"nothing", "", false},
        TextCase{"onlyWhitespace", " \n", false},
        TextCase{"aTrailingComma", "{\"a\":1,}", false},
        TextCase{"aMissingColon", "{\"a\" 1}", false},
        TextCase{"aKeyThatIsNoText", "{1:2}", false},
        TextCase{"aMissingComma", "[1 2]", false},
        TextCase{"twoValues", "\"a\" \"b\"", false},
        TextCase{"anUnclosedList", "[[]", false},
        TextCase{"aRepeatedKey", "{\"a\":{\"x\":1},\"b\":2,\"a\":[3]}", true},
        TextCase{"asDeepAsAllowed", nested(ReplyParser::kMaxDepth - 1), true},
        TextCase{"oneLevelTooDeep", nested(ReplyParser::kMaxDepth), false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton
