/*
 * Checks how secrets are masked before text and URLs are logged, how service settings are read
 * from a dictionary, and how a long reply is cut for the log. The redaction and time-out checks
 * are tables of cases, each run through one test. Redaction's depth cases tie its limit to
 * ReplyParser::kMaxDepth, the same limit the reply reader uses.
 */
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Communication/LogRedactor.h"
#include "Communication/ReplyParser.h"
#include "Communication/ServiceSettings.h"

namespace briarton {
namespace {

// One redaction case: its test name, the input, and the exact text expected in the log.
struct RedactCase {
    const char* name;
    std::string text;
    std::string logged;
};

// Wraps inside in depth list brackets, so nested(2, x) is [[x]] and the nesting is depth plus that
// of x.
std::string nested(int depth, const char* inside) { return std::string(depth, '[') + inside + std::string(depth, ']'); }

class Redaction : public ::testing::TestWithParam<RedactCase> {};

TEST_P(Redaction, MasksSecretsAndKeepsTheRest) { EXPECT_EQ(LogRedactor::redactText(GetParam().text), GetParam().logged); }

// Well-formed JSON comes back rewritten with its keys in alphabetical order, so token moves after
// name. Broken JSON and plain text are masked in place with their spacing kept. Keys match whole
// and in any case, so mytoken and tokens stay. kMaxDepth - 1 brackets around an object make
// exactly kMaxDepth levels, the most accepted. One more level, even in text that is no JSON,
// replaces the whole text with a note.
INSTANTIATE_TEST_SUITE_P(
    Texts, Redaction,
    ::testing::Values(
        RedactCase{"jsonAtAnyDepth", R"({"data":{"token":"T1","list":[{"password":"p"}],"name":"n"}})",
                   R"({"data":{"list":[{"password":"***"}],"name":"n","token":"***"}})"},
        RedactCase{"jsonNullStaysNull", R"({"token":null})", R"({"token":null})"},
        RedactCase{"brokenJsonMember", R"({"token" : "T\"1", "a":"b")", R"({"token" : "***", "a":"b")"},
        RedactCase{"queryInHtml", "<a href=\"/x?mobileNo=1&token=abc&y=2\">", "<a href=\"/x?mobileNo=1&token=***&y=2\">"},
        RedactCase{"caseAndCheckCodes", "Password=abc checkCode=1234 newPassword=x", "Password=*** checkCode=*** newPassword=***"},
        RedactCase{"similarKeysStay", "mytoken=1&tokens=2", "mytoken=1&tokens=2"},
        RedactCase{"plainText", "gateway timeout", "gateway timeout"},
        RedactCase{"asDeepAsAReplyMayBe", nested(ReplyParser::kMaxDepth - 1, R"({"token":"T"})"),
                   nested(ReplyParser::kMaxDepth - 1, R"({"token":"***"})")},
        RedactCase{"tooDeep", nested(ReplyParser::kMaxDepth, R"({"token":"T"})"), "(nested too deeply to log)"},
        RedactCase{"tooDeepAndBroken", std::string(ReplyParser::kMaxDepth + 1, '[') + "token=T", "(nested too deeply to log)"},
        RedactCase{"invalidUtf8", "{\"token\":\"T\",\"a\":\"\xC3\x28\"}", "{\"token\":\"***\",\"a\":\"\xC3\x28\"}"}),
    [](const auto& info) { return std::string(info.param.name); });

// password and client_secret are masked while client_id keeps its value. The second argument adds
// a to the masked keys, and the fragment after # stays.
TEST(Redaction, UrlsKeepEverythingButTheSecretValues) {
    EXPECT_EQ(LogRedactor::redactQuery("https://h:7778/oauth/token?username=1&password=pelk7&client_id=qzv&client_secret=qzv"),
              "https://h:7778/oauth/token?username=1&password=***&client_id=qzv&client_secret=***");
    EXPECT_EQ(LogRedactor::redactQuery("http://h/page?a=1&token=T#top", {"a"}), "http://h/page?a=***&token=***#top");
}

// The mistyped upload time-out and the unknown key are skipped, leaving the 60-second default.
// shopGrantPassword was not given and keeps its default.
TEST(ServiceSettings, AppliesKnownKeysAndIgnoresWrongTypes) {
    ServiceSettings settings;
    settings.apply(Dict{{"serverBase", "https://example.test/backend"},
                        {"requestTimeoutMs", 2500},
                        {"uploadTimeoutMs", "soon"},
                        {"caFile", "/etc/ca.pem"},
                        {"unknown", 1}});
    EXPECT_EQ(settings.serverBase, "https://example.test/backend");
    EXPECT_EQ(settings.requestTimeout, std::chrono::milliseconds(2500));
    EXPECT_EQ(settings.uploadTimeout, std::chrono::milliseconds(60'000));
    EXPECT_EQ(settings.caFile, std::filesystem::path("/etc/ca.pem"));
    EXPECT_EQ(settings.shopGrantPassword, "pelk7");
}

// A time-out of 0 or of 2^64-1 would leave a stalled server holding a worker for ever.
struct TimeoutCase {
    const char* name;
    Dict value;
    std::optional<std::chrono::milliseconds> taken;  // nothing: the default stays
};

class TimeoutSetting : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(TimeoutSetting, OnlyASaneRangeReplacesTheDefault) {
    ServiceSettings settings;
    // Both time-outs get the same value; when no value is expected, each must still equal a fresh
    // ServiceSettings' default.
    settings.apply(Dict{{"requestTimeoutMs", GetParam().value}, {"uploadTimeoutMs", GetParam().value}});
    EXPECT_EQ(settings.requestTimeout, GetParam().taken.value_or(ServiceSettings{}.requestTimeout));
    EXPECT_EQ(settings.uploadTimeout, GetParam().taken.value_or(ServiceSettings{}.uploadTimeout));
}

// The accepted range is 1000 to 300000 milliseconds inclusive: each edge is taken, while 999 and
// 300001, just outside it, are not.
INSTANTIATE_TEST_SUITE_P(
    Values, TimeoutSetting,
    ::testing::Values(TimeoutCase{"zero", 0, std::nullopt},
                      TimeoutCase{"largestUnsigned", Dict(std::numeric_limits<std::uint64_t>::max()),
                                  std::nullopt},
                      TimeoutCase{"justBelowASecond", 999, std::nullopt},
                      TimeoutCase{"overFiveMinutes", 300'001, std::nullopt},
                      TimeoutCase{"negative", -5, std::nullopt},
                      TimeoutCase{"oneSecond", 1000, std::chrono::milliseconds(1000)},
                      TimeoutCase{"fiveMinutes", 300'000, std::chrono::milliseconds(300'000)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyLog, ALongReplyIsCutOnAWholeCharacterWithItsLengthNoted) {
    std::string chinese;
    // 2000 copies of a three-byte character make 6000 bytes. The logged text stays under 4200
    // bytes and notes the full length. Quoted, it still parses as a JSON string, which it could
    // not if the cut split a character.
    for (int i = 0; i < 2000; ++i) {
        chinese += "中";
    }
    const std::string logged = ReplyParser::forLog(chinese);
    EXPECT_LT(logged.size(), 4200u);
    EXPECT_NE(logged.find("(6000 bytes)"), std::string::npos);
    EXPECT_TRUE(Dict::accept("\"" + logged + "\"")) << "the cut keeps the text valid UTF-8";
    EXPECT_EQ(ReplyParser::forLog("short"), "short");
}

}  // namespace
}  // namespace briarton
