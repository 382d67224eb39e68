/*
 * Drives the service's requests against a local community server with scripted replies and checks
 * the result dictionaries they become. The reply cases cover HTTP failures, bodies that are no
 * usable envelope, server error codes and list items. The transport tests cover an address with no
 * server, a stalled reply, a token replaced while a request was under way, and which expired-login
 * replies start a relogin.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Communication/CurlHttpTransport.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton {
namespace {

using test::ScriptedReply;

// The call-center list request goes to this path; its replies are scripted or held per path.
constexpr const char* kPhonesPath = "/ws/register/getServicePhone";

struct ReplyCase {
    const char* name;
    ScriptedReply reply;
    std::optional<Dict> expected;  // nothing: no result dictionary at all
};

class ReplyEnvelope : public test::LocalCommunityTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyEnvelope, BecomesTheResultDictionary) {
    // Each case scripts the reply for the call-center list request and compares the whole optional
    // result, so an extra or missing key fails.
    server.scriptReply(kPhonesPath, GetParam().reply);
    EXPECT_EQ(service.requestCallCenterListWithDic(Dict{{"communityId", "C001"}}), GetParam().expected);
}

// A status other than 200 gives its code and status line, whatever the body. An empty body gives
// no result at all. Text that is not a JSON object in valid UTF-8 gives the fixed failure. Success
// needs error to be the text 0 and data not to be null; the number 0 or a null data fails with the
// server's message. List items keep only known, non-null keys, and 7, which is no object, is
// dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyEnvelope,
    ::testing::Values(
        ReplyCase{"status500", {500, "oops"}, Dict{{"ResultCode", "500"}, {"ResultDesc", "HTTP/1.1 500 Internal Server Error"}}},
        ReplyCase{"status404", {404, ""}, Dict{{"ResultCode", "404"}, {"ResultDesc", "HTTP/1.1 404 Not Found"}}},
        ReplyCase{"emptyBody", {200, ""}, std::nullopt},
        ReplyCase{"html", {200, "<html><body>gateway</body></html>"}, Dict{{"ResultCode", "-1"}, {"ResultDesc", "请求服务器失败"}}},
        ReplyCase{"invalidUtf8", {200, "{\"error\":\"0\",\"data\":{\"x\":\"\xff\xfe\"}}"},
                  Dict{{"ResultCode", "-1"}, {"ResultDesc", "请求服务器失败"}}},
        ReplyCase{"jsonList", {200, "[1,2]"}, Dict{{"ResultCode", "-1"}, {"ResultDesc", "请求服务器失败"}}},
        ReplyCase{"successWithNullData", {200, R"({"error":"0","errorMessage":"无数据","data":null})"},
                  Dict{{"ResultCode", "-1"}, {"ResultDesc", "无数据"}}},
        ReplyCase{"errorAsNumber", {200, R"({"error":0,"errorMessage":"m","data":{}})"},
                  Dict{{"ResultCode", "-1"}, {"ResultDesc", "m"}}},
        ReplyCase{"serverCode", {200, R"({"error":"7","errorMessage":"小区已停用","data":{"matchList":[]}})"},
                  Dict{{"ResultCode", "7"}, {"ResultDesc", "小区已停用"}}},
        ReplyCase{"nullMessageIsNoDescription", {200, R"({"error":"7","errorMessage":null,"data":{}})"},
                  Dict{{"ResultCode", "7"}}},
        ReplyCase{"successWithoutDataHasAnEmptyList", {200, R"({"error":"0"})"},
                  Dict{{"ResultCode", "0"}, {"objectArray", Dict::array()}}},
        ReplyCase{"listItemsKeepOnlyTheirKeys",
                  {200, R"({"error":"0","data":{"matchList":[{"phoneName":"a","phoneNo":"1","phoneDesc":null,"x":1},7]}})"},
                  Dict{{"ResultCode", "0"}, {"objectArray", Dict::array({{{"phoneName", "a"}, {"phoneNo", "1"}}})}}}),
    [](const auto& info) { return std::string(info.param.name); });

class Transport : public test::LocalCommunityTest {};

TEST_F(Transport, NoServerAtAllIsANetworkFailure) {
    // The server is made and destroyed inside the block, so its base URL has nothing behind it.
    // The service below is built apart from the fixture's so that it uses that URL.
    std::string deadBase;
    {
        test::CommunityServer gone(Dict::object());
        deadBase = gone.baseUrl();
    }
    ServiceSettings settings;
    settings.serverBase = deadBase;
    Session session;
    ReloginGate gate;
    CurlHttpTransport transport;
    ServiceInterface offline(transport, settings, session, gate);
    EXPECT_EQ(offline.requestLoginWithDic(Dict{{"mobileNo", "1"}, {"password", "2"}}),
              (Dict{{"ResultCode", "-1"}, {"ResultDesc", "网络请求失败，请重试"}}));
}

TEST_F(Transport, AStalledServerTimesOutOnceWithoutRetry) {
    ServiceSettings settings = test::settingsFor(server);
    // Long enough for the request to reach the server on a loaded machine (a sanitizer build beside
    // other builds), far shorter than the stall.
    settings.requestTimeout = std::chrono::seconds(3);
    Session session;
    ReloginGate gate;
    CurlHttpTransport transport;
    ServiceInterface impatient(transport, settings, session, gate);
    // The reply is scripted to come after 8 seconds, past the 3-second time-out; a count of one
    // request shows there was no retry.
    server.scriptReply("/ws/register/checkLogin", {200, R"({"error":"0","data":{}})", std::chrono::seconds(8)});

    EXPECT_EQ(impatient.requestLoginWithDic(Dict{{"mobileNo", "1"}}),
              (Dict{{"ResultCode", "-1"}, {"ResultDesc", "网络请求失败，请重试"}}));
    EXPECT_EQ(server.countOf("/ws/register/checkLogin"), 1u);
}

// A request that was on its way when a newer login replaced the token is refused by the server;
// it goes once more with the new token instead of starting yet another login.
TEST_F(Transport, ARequestRefusedForAReplacedTokenGoesAgainWithTheNewOneAndStartsNoLogin) {
    // Atomic because the caller thread below may start the relogin.
    std::atomic<int> started = 0;
    service.reloginGate().setStarter([&] {
        ++started;
        return true;
    });
    useTokenOf(test::kDemoOwner);
    server.holdReplies(kPhonesPath);
    std::optional<Dict> result;
    std::thread caller([&] { result = service.requestCallCenterListWithDic(Dict{{"communityId", "C001"}}); });
    // Waits until the first request, sent with the first token, has reached the server. Only then
    // does a second login replace the token and the held replies get released.
    ASSERT_TRUE(server.waitForRequests(kPhonesPath, 1));
    useTokenOf(test::kDemoOwner);
    const std::string newer = runtime.context().session.snapshot()->token;
    server.releaseReplies(kPhonesPath);
    caller.join();

    ASSERT_TRUE(result);
    EXPECT_EQ(result->value("ResultCode", ""), "0");
    EXPECT_EQ(started, 0);
    // Two requests: the refused one and the resend, whose token header must be the newer token
    // read from the session.
    ASSERT_EQ(server.countOf(kPhonesPath), 2u);
    EXPECT_EQ(server.requestsTo(kPhonesPath)[1].header("token"), newer);
}

// "10004" with data asks for a re-login only on the actions that have one, and the result then
// holds the code alone; with a null data it is a plain failure.
struct ExpiredCase {
    const char* name;
    // reloginAction picks changePassword, which has a relogin, over updatePushInfo, which has
    // none. relogins is the expected number of starts.
    bool reloginAction;
    const char* body;
    Dict expected;
    int relogins;
};

class ExpiredLogin : public test::LocalCommunityTest, public ::testing::WithParamInterface<ExpiredCase> {};

TEST_P(ExpiredLogin, ReloginsOnlyWhereTheActionSaysSo) {
    std::atomic<int> started = 0;
    service.reloginGate().setStarter([&] {
        ++started;
        return true;
    });
    const ExpiredCase& c = GetParam();
    const std::string path = c.reloginAction ? "/ws/register/changePassword" : "/ws/register/updatePushInfo";
    server.scriptReply(path, {200, c.body});
    const Dict form{{"oldPassword", "a"}, {"newPassword", "b"}};
    const auto result = c.reloginAction ? service.requestModifyPassWordWithDic(form)
                                        : service.requestApnsNotificationWithDic(form);
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(started, c.relogins);
}

// A reply without a data member asks for a relogin just like one with data. Only an explicit null
// data makes it a plain failure with code -1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpiredLogin,
    ::testing::Values(
        ExpiredCase{"withData", true, R"({"error":"10004","errorMessage":"过期","data":{}})", {{"ResultCode", "10004"}}, 1},
        ExpiredCase{"withoutDataMember", true, R"({"error":"10004","errorMessage":"过期"})", {{"ResultCode", "10004"}}, 1},
        ExpiredCase{"nullData", true, R"({"error":"10004","errorMessage":"过期","data":null})",
                    {{"ResultCode", "-1"}, {"ResultDesc", "过期"}}, 0},
        ExpiredCase{"actionWithoutRelogin", false, R"({"error":"10004","errorMessage":"过期","data":{}})",
                    {{"ResultCode", "10004"}, {"ResultDesc", "过期"}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton
