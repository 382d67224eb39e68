/*
 * Exercises the generic HTTP calls against a local server: URL escaping, JSON and list requests
 * through httpUrl, picture downloads through requestImageWithUrl, and the separate AASInterface
 * login client over a CurlHttpTransport. Each fixture test scripts replies, makes the call and
 * then checks both the result and the requests the server recorded. Failures take fixed shapes: a
 * non-2xx status gives requestStatus with the status as code, an unreachable host gives code 0,
 * and an unreadable reply gives nullopt.
 */
#include <gtest/gtest.h>

#include "Communication/AASInterface.h"
#include "Communication/CurlHttpTransport.h"
#include "support/CommunityServer/ServiceRequestTest.h"

namespace briarton {
namespace {

using test::ScriptedReply;

constexpr const char* kAnyPath = "/ws/any/action";

class GenericRequests : public test::ServiceRequestTest {
protected:
    // Joins the server's base URL with a path so every call reaches the local server.
    std::string url(const char* path = kAnyPath) const { return server.baseUrl() + path; }
};

TEST(GenericRequestUrl, EscapesOnlyWhatAUrlCannotHold) {
    const struct {
        const char* given;
        const char* sent;
    } cases[] = {
        {"http://h:1/a/b?x=1&y=2#f", "http://h:1/a/b?x=1&y=2#f"},
        {"http://h/a b", "http://h/a%20b"},
        {"http://h/?q=小区", "http://h/?q=%E5%B0%8F%E5%8C%BA"},
        {"http://h/%41\"<>", "http://h/%41%22%3C%3E"},
    };
    for (const auto& c : cases) {
        // Reserved delimiters and an existing %41 pass through unchanged. Space, double quote,
        // angle brackets and each UTF-8 byte of non-ASCII text are percent-escaped.
        EXPECT_EQ(briarton::GenericRequests::escapeUrl(c.given), c.sent) << c.given;
    }
}

TEST_F(GenericRequests, AJsonRequestSendsItsBodyAndHeaderAndReadsTheReply) {
    server.scriptReply(kAnyPath, {200, R"({"a":[1,2]})"});
    // Given a body, the request goes out as JSON with the fourth argument as the authorization
    // header, and the reply is parsed into the result.
    const auto result = service.httpUrl(url(), "POST", Dict{{"mine", 1}}, "Bearer X", R"({"q":1})");
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, Dict::parse(R"({"a":[1,2]})"));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].header("content-type"), "application/json; charset=UTF-8");
    EXPECT_EQ(sent[0].header("authorization"), "Bearer X");
    EXPECT_FALSE(sent[0].header("token")) << "the login token is not for other addresses";

    server.clearRequests();
    server.scriptReply(kAnyPath, {200, "{}"});
    // With no body and an empty authorization value, the call must still succeed and send no
    // authorization header.
    ASSERT_TRUE(service.httpUrl(url(), "POST", std::nullopt, "", std::nullopt));
    EXPECT_FALSE(server.requests().at(0).header("authorization")) << "an empty value sends no header";
}

TEST_F(GenericRequests, RepliesBecomeResultsOrNothing) {
    const Dict failed500{{"requestStatus", "请求失败"}, {"code", 500}};
    const struct {
        const char* name;
        // List cases call without a body and accept only an array. Any other case sends "{}" and
        // expects a parsed reply, and an empty or non-JSON reply yields nullopt.
        bool list;
        ScriptedReply reply;
        std::optional<Dict> result;
    } cases[] = {
        {"json: empty reply", false, {200, ""}, std::nullopt},
        {"json: not JSON", false, {200, "<html>busy</html>"}, std::nullopt},
        {"json: failed", false, {500, "oops"}, failed500},
        {"list: a list", true, {200, "[1,\"a\"]"}, Dict::array({1, "a"})},
        {"list: an object", true, {200, "{\"a\":1}"}, std::nullopt},
        {"list: broken list", true, {200, "[1,"}, std::nullopt},
        {"list: failed", true, {500, "[]"}, failed500},
    };
    for (const auto& c : cases) {
        server.scriptReply(kAnyPath, c.reply);
        const auto result =
            c.list ? service.httpUrl(url(), "POST", std::nullopt) : service.httpUrl(url(), "POST", std::nullopt, "", "{}");
        EXPECT_EQ(result, c.result) << c.name << ": " << (result ? result->dump() : "nothing");
    }
    // A second runtime with default settings and its own notification center calls port 1 on the
    // loopback, where the test expects no connection. That failure must come back as code 0.
    ServiceSettings offline;
    NotificationCenter elsewhere;
    BusinessRuntime unreachable(loop, elsewhere, offline);
    EXPECT_EQ(unreachable.context().service.httpUrl("http://127.0.0.1:1/x", "GET", std::nullopt),
              (Dict{{"requestStatus", "请求失败"}, {"code", 0}}));
    unreachable.shutdown();
}

TEST_F(GenericRequests, APictureCountsOnlyWhenItsAnnouncedLengthArrived) {
    const std::string bytes(5000, '\x7f');
    server.addPicture("whole.jpg", bytes);
    // Served without a length header. This must count as a failure, just like a missing file.
    server.addPicture("unannounced.jpg", bytes, /*announceLength=*/false);

    const auto whole = service.requestImageWithUrl("/pictures/whole.jpg");
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->at("ResultCode"), "0");
    ASSERT_TRUE(whole->at("ImageData").is_binary());
    EXPECT_EQ(std::string(whole->at("ImageData").get_binary().begin(), whole->at("ImageData").get_binary().end()),
              bytes);

    for (const char* path : {"/pictures/unannounced.jpg", "/pictures/missing.jpg"}) {
        // Both a picture without an announced length and a missing picture give only ResultCode
        // "-1".
        EXPECT_EQ(service.requestImageWithUrl(path), (Dict{{"ResultCode", "-1"}})) << path;
    }
    // With no URL there is no request and no result.
    EXPECT_EQ(service.requestImageWithUrl(std::nullopt), std::nullopt);
}

TEST_F(GenericRequests, TheOtherLoginClientSendsJsonAndReadsItsOwnReply) {
    constexpr const char* kLogin = "/ws/register/checkLogin";
    ServiceSettings settings = test::settingsFor(server);
    // A separate client with its own transport, using settings aimed at the local server.
    AASInterface client(std::make_unique<CurlHttpTransport>(), settings);
    const Dict asked{{"phoneNum", "13800000001"}, {"password", "123456"}};

    server.scriptReply(kLogin, {200, R"({"Result":{"resultCode":"200001"},"token":"T9","uid":"U7"})"});
    // For the reply scripted with resultCode 200001, the client returns phoneNum as userName,
    // echoes password, copies token, renames uid to userID and adds a fixed status text.
    EXPECT_EQ(client.loginServer(asked), (Dict{{"userName", "13800000001"}, {"password", "123456"}, {"token", "T9"},
                                                {"userID", "U7"}, {"requestStatus", "登陆成功"}}));
    const auto sent = server.requestsTo(kLogin);
    ASSERT_EQ(sent.size(), 1u);
    // The body is JSON keyed username, not phoneNum, and carries no other field.
    EXPECT_EQ(Dict::parse(sent[0].body), (Dict{{"username", "13800000001"}, {"password", "123456"}}));
    EXPECT_EQ(sent[0].header("content-type"), "application/json; charset=UTF-8");

    const struct {
        ScriptedReply reply;
        Dict result;
    } others[] = {
        {{200, R"({"Result":{"resultCode":"200002"}})"}, Dict{{"requestStatus", "用户名密码错误"}}},
        {{200, ""}, Dict{{"requestStatus", "请求网络错误"}}},
        {{502, ""}, Dict{{"requestStatus", "请求失败"}, {"code", 502}}},
    };
    // The other result code, an empty body and a 502 status each map to their own requestStatus,
    // and only the 502 case carries a code.
    for (const auto& c : others) {
        server.scriptReply(kLogin, c.reply);
        EXPECT_EQ(client.loginServer(asked), c.result) << c.reply.body;
    }
    // registerServer gives nullopt for the same input.
    EXPECT_EQ(client.registerServer(asked), std::nullopt);
    // sharedAASInterface returns the same object on every call.
    EXPECT_EQ(&AASInterface::sharedAASInterface(), &AASInterface::sharedAASInterface());
}

}  // namespace
}  // namespace briarton
