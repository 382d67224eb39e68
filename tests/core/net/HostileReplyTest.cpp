/*
 * Feeds the service replies that are deeply nested, huge, endless, badly encoded or built from
 * wrong JSON types. Each request must still end with a result, within the request time-out plus
 * two seconds, with the expected ResultCode, without reporting a successful login, and with under
 * 64 KiB logged. For each case the HostileReply fixture adds an ostream sink to the default spdlog
 * logger at trace level, so verbose logging of the reply is part of what runs, and its destructor
 * undoes both changes. A last test checks ReplyParser's nesting limit directly.
 */
#include <chrono>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "Communication/ReplyParser.h"
#include "support/CommunityServer/ServiceRequestTest.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;
using test::ScriptedReply;

// Wraps inside in depth pairs of array brackets; for example, nested(2) gives [[0]] and
// nested(100'000) gives 200,001 characters.
std::string nested(std::size_t depth, const std::string& inside = "0") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// A reply a hostile or broken server may send, for one request of the server interface.
struct HostileCase {
    const char* name;
    const char* path;
    test::ServiceRequest request;
    // Built only when the case runs, so bodies such as the fifty-megabyte one are not held by
    // every case in the table.
    std::function<ScriptedReply()> reply;
    // Most cases expect "-1". The "0" cases have a valid envelope whose wrong-typed fields are
    // skipped rather than failing the request.
    const char* expectedCode;
};

// Every verbose line is written while the case runs, so that masking and cutting the logged reply
// are part of what must hold up.
class HostileReply : public test::ServiceRequestTest, public ::testing::WithParamInterface<HostileCase> {
protected:
    // The sink goes to the end of the default logger's sinks, and the old level is saved so the
    // destructor can restore it.
    HostileReply() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(log_)) {
        spdlog::default_logger()->sinks().push_back(sink_);
        level_ = spdlog::default_logger()->level();
        spdlog::set_level(spdlog::level::trace);
    }
    // Removes the last sink, which is the one added in the constructor as long as nothing else has
    // appended a sink since.
    ~HostileReply() override {
        spdlog::set_level(level_);
        spdlog::default_logger()->sinks().pop_back();
    }

    std::ostringstream log_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
    spdlog::level::level_enum level_;
};

TEST_P(HostileReply, IsAFailureWithinTheTimeOutAndKeepsTheLogShort) {
    const HostileCase& c = GetParam();
    server.scriptReply(c.path, c.reply());
    const auto started = std::chrono::steady_clock::now();

    // The same form goes to every action, whichever of the three calls the case uses.
    const auto result = c.request(service, Dict{{"communityId", "C001"}, {"mobileNo", "1"}, {"password", "2"}});

    // Ended by the size limit or at the latest by the time-out (a slow machine may take that long to
    // hand over fifty megabytes), never later.
    EXPECT_LT(std::chrono::steady_clock::now() - started, ServiceSettings{}.requestTimeout + 2s);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value("ResultCode", ""), c.expectedCode) << result->dump();
    // Even the login cases must never report loginResult "0", whatever the reply claimed.
    EXPECT_FALSE(result->contains("loginResult") && result->at("loginResult") == "0") << "a login reported as success";
    // A single deep body is over 200,000 characters, so staying under 64 KiB means the logged
    // reply was masked or cut.
    EXPECT_LT(log_.str().size(), 64u * 1024) << "a hostile reply reached the log whole";
}

// Each callable takes the service and a dictionary and returns the action's result, as called in
// the test above.
const auto kPhones = BRIARTON_SERVICE_CALL(requestCallCenterListWithDic);
const auto kLogin = BRIARTON_SERVICE_CALL(requestLoginWithDic);
const auto kActivities = BRIARTON_SERVICE_CALL(requestActivityListWithDic);

// Every scripted reply here has status 200, so only the body decides the outcome.
ScriptedReply body(std::string text) { return ScriptedReply{200, std::move(text)}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileReply,
    ::testing::Values(
        HostileCase{"deepData", "/ws/register/getServicePhone", kPhones,
                    [] { return body(R"({"error":"0","data":{"matchList":)" + nested(100'000) + "}}"); }, "-1"},
        HostileCase{"deepErrorMessage", "/ws/register/getServicePhone", kPhones,
                    [] { return body(R"({"error":"7","data":{},"errorMessage":)" + nested(100'000) + "}"); }, "-1"},
        HostileCase{"deepLoginField", "/ws/register/checkLogin", kLogin,
                    [] {
                        // Even with loginResult "0" and a token present, one over-deep nickname
                        // must fail the whole login with "-1".
                        return body(R"({"error":"0","data":{"loginResult":"0","token":"t","registerUserInfo":{"nickname":)" +
                                    nested(100'000) + "}}}");
                    },
                    "-1"},
        HostileCase{"deepButBrokenText", "/ws/register/getServicePhone", kPhones,
                    [] { return body(std::string(200'000, '{')); }, "-1"},
        HostileCase{"fiftyMegabytes", "/ws/register/getServicePhone", kPhones,
                    [] {
                        // 50 << 20 is 52,428,800 spaces, so the body is over fifty megabytes once
                        // the envelope is added.
                        return body(R"({"error":"0","data":{"matchList":[)" + std::string(50 << 20, ' ') + "]}}");
                    },
                    "-1"},
        HostileCase{"neverEndingBody", "/ws/register/getServicePhone", kPhones,
                    [] {
                        ScriptedReply reply = body(R"({"error":"0","data":{"matchList":[{"phoneName":"x"},)");
                        // After this unfinished prefix the body never ends, so only a size limit
                        // or the time-out can finish the request.
                        reply.endless = true;
                        return reply;
                    },
                    "-1"},
        HostileCase{"invalidUtf8InTheMessage", "/ws/register/getServicePhone", kPhones,
                    [] { return body("{\"error\":\"7\",\"errorMessage\":\"\xc3\x28\",\"data\":{}}"); }, "-1"},
        HostileCase{"wrongTypesInTheEnvelope", "/ws/register/getServicePhone", kPhones,
                    [] { return body(R"({"error":["0"],"errorMessage":{"a":[1]},"data":"x"})"); }, "-1"},
        HostileCase{"wrongTypesInTheLogin", "/ws/register/checkLogin", kLogin,
                    [] {
                        // loginResult is the number 0 rather than the text "0", so no success is
                        // claimed and the envelope's "0" stands as ResultCode.
                        return body(R"({"error":"0","data":{"loginResult":0,"token":["t"],"registerUserInfo":"x",)"
                                    R"("currCommunityInfo":7,"accessControlInfo":{"accessList":{"a":1}}}})");
                    },
                    "0"},
        HostileCase{"loginSuccessWithoutToken", "/ws/register/checkLogin", kLogin,
                    [] { return body(R"({"error":"0","data":{"loginResult":"0","registerUserInfo":{}}})"); }, "-1"},
        HostileCase{"loginSuccessWithATokenThatIsNoText", "/ws/register/checkLogin", kLogin,
                    [] { return body(R"({"error":"0","data":{"loginResult":"0","token":12345}})"); }, "-1"},
        HostileCase{"visitorSuccessWithAnEmptyToken", "/ws/register/fastVisit",
                    BRIARTON_SERVICE_CALL(requestFastVisitWithCommunityIdWithDic),
                    [] { return body(R"({"error":"0","data":{"loginResult":"0","token":""}})"); }, "-1"},
        HostileCase{"wrongTypesInAList", "/ws/activity/findActivityList", kActivities,
                    [] { return body(R"({"error":"0","data":{"matchList":[1,"x",null,[],{"title":{}}],"pageIndex":[]}})"); },
                    "0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReplyParser, RefusesNestingPastTheLimitAndCountsNoBracketInsideText) {
    // Exactly kMaxDepth levels parse, and one more level makes the parse discarded.
    EXPECT_FALSE(ReplyParser::parse(nested(ReplyParser::kMaxDepth)).is_discarded());
    EXPECT_TRUE(ReplyParser::parse(nested(ReplyParser::kMaxDepth + 1)).is_discarded());
    // The 200 brackets sit inside a string that ends after an escaped quote, so none of them count
    // toward the depth.
    EXPECT_FALSE(ReplyParser::parse("[\"" + std::string(200, '[') + "\\\"\"]").is_discarded());
}

}  // namespace
}  // namespace briarton
