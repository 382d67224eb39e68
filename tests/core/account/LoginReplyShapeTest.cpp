/*
 * Logs in against scripted login replies of odd, wrong or broken JSON and checks the whole
 * dictionary that reaches the login screen, in both value and type. Each case scripts the reply on
 * the login path and logs in once. Before comparing, it adds the sign-out generation key with
 * value zero to the expected dictionary. A reply that fails to parse comes out as kRefused. A
 * reply with no usable object under data comes out as kNoFields: only the result code plus the
 * request's mobile number and password.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "support/SameTypes.h"

namespace briarton {
namespace {

using test::AccountTest;
using test::ScriptedReply;

// A login reply of an unusual shape, and the whole dictionary the login screen must receive for
// it (the request's fields included; the sign-out generation, none here, is added below).
struct ShapeCase {
    const char* name;
    std::string body;
    // The expected dictionary as JSON text, parsed only inside the test.
    const char* received;
};

class LoginReplyShape : public AccountTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(LoginReplyShape, ReachesTheScreenAsTheRulesSay) {
    // The scripted reply serves only this login, the sole request of the test.
    server.scriptReply(test::kLoginPath, {200, GetParam().body});
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));

    Dict expected = Dict::parse(GetParam().received);
    // The generation is an unsigned 64-bit zero, so the type check below also holds for that key.
    expected[AccountAnnouncements::kLoginGenerationKey] = std::uint64_t{0};
    const UserInfo& received = loginScreen.received[0];
    ASSERT_TRUE(received);
    EXPECT_EQ(*received, expected) << received->dump();
    // Equality alone can let values of different JSON types compare equal, so the types are
    // checked on their own.
    EXPECT_TRUE(test::sameTypes(*received, expected)) << received->dump();
}

// Wraps data in the success envelope of the community server, with error "0".
std::string envelope(const std::string& data) { return R"({"error":"0","errorMessage":"","data":)" + data + "}"; }

// Parse failures give a result code of -1 with the failure text, plus the request's own fields.
constexpr const char* kRefused = R"({"ResultCode":"-1","ResultDesc":"请求服务器失败","mobileNo":"13800000001","password":"123456"})";
constexpr const char* kNoFields = R"({"ResultCode":"0","mobileNo":"13800000001","password":"123456"})";

// From the door list, only objects are kept: the nested array, null, 7 and the bare string are
// dropped, as are unknown keys and null names. The list is renamed accessArray, and accessTermEnd
// moves up beside it. Numbers keep their kind: 2.50 becomes 2.5, 12345678901234567890123 becomes a
// double, and 18446744073709551615 still fits an unsigned integer. Null values are dropped, and
// loginDescript becomes ResultDesc. Parts of the wrong shape are ignored without refusing the
// reply.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoginReplyShape,
    ::testing::Values(
        ShapeCase{"noData", R"({"error":"0"})", kNoFields},
        ShapeCase{"dataAList", envelope(R"([{"loginResult":"0","token":"T"}])"), kNoFields},
        ShapeCase{"dataAText", envelope(R"("登录成功")"), kNoFields},
        ShapeCase{"nestedArraysAndStrayItemsInTheDoorList",
                  envelope(R"({"loginResult":"0","token":"T","accessControlInfo":{"accessTermEnd":"2030-12-31",
                      "accessList":[[{"accessName":"x","deviceId":"0a"}],{"accessName":"东门","deviceId":"0a1b2c3d",
                      "extra":[1,[2,[3]]]},null,7,"0a1b2c3e",{"accessName":null,"deviceId":"0a1b2c3e"},{}]}})"),
                  R"({"ResultCode":"0","loginResult":"0","token":"T","accessTermEnd":"2030-12-31",
                      "accessArray":[{"accessName":"东门","deviceId":"0a1b2c3d"},{"deviceId":"0a1b2c3e"},{}],
                      "mobileNo":"13800000001","password":"123456"})"},
        ShapeCase{"partsOfTheWrongShape",
                  envelope(R"({"loginResult":"1","loginDescript":"停用","registerUserInfo":["nickname","n"],
                      "currCommunityInfo":"C001","accessControlInfo":[{"accessList":[]}]})"),
                  R"({"ResultCode":"0","loginResult":"1","ResultDesc":"停用","mobileNo":"13800000001",
                      "password":"123456"})"},
        ShapeCase{"escapedAndRawUnicode",
                  envelope(R"({"loginResult":"1","loginDescript":"\u5bc6\u7801\u9519\u8bef \ud83d\ude00\n\t\"\\\/",
                      "registerUserInfo":{"nickname":"老张😀","username":"\u0041\u00e9"}})"),
                  R"({"ResultCode":"0","loginResult":"1","ResultDesc":"密码错误 😀\n\t\"\\/","nickname":"老张😀",
                      "username":"Aé","mobileNo":"13800000001","password":"123456"})"},
        ShapeCase{"numbersAndBooleansKeepTheirTypes",
                  envelope(R"({"loginResult":1,"registerUserInfo":{"sex":-3,"birthday":0,"favorite":2.50,
                      "personalMark":12345678901234567890123,"canPush":true,"lastLoginTime":null,
                      "nickname":18446744073709551615}})"),
                  R"({"ResultCode":"0","loginResult":1,"sex":-3,"birthday":0,"favorite":2.5,
                      "personalMark":1.2345678901234568e22,"canPush":true,"nickname":18446744073709551615,
                      "mobileNo":"13800000001","password":"123456"})"},
        ShapeCase{"aRepeatedKeyKeepsTheLastValue",
                  envelope(R"({"loginResult":"0","loginResult":"1","loginDescript":"a","loginDescript":"b"})"),
                  R"({"ResultCode":"0","loginResult":"1","ResultDesc":"b","mobileNo":"13800000001",
                      "password":"123456"})"},
        ShapeCase{"byteOrderMarkAndWhitespace", "\xEF\xBB\xBF \r\n\t" + envelope(R"({"loginResult":"1"})") + " \n",
                  R"({"ResultCode":"0","loginResult":"1","mobileNo":"13800000001","password":"123456"})"},
        ShapeCase{"aNumberPastADouble", envelope(R"({"loginResult":"1","sex":1e400})"), kRefused},
        ShapeCase{"aLoneSurrogate", envelope(R"({"loginResult":"1","nickname":"\ud800"})"), kRefused},
        ShapeCase{"aControlCharacterInAText", envelope("{\"loginResult\":\"1\",\"nickname\":\"a\x01\"}"), kRefused},
        ShapeCase{"anOverlongUtf8Sequence", envelope("{\"loginResult\":\"1\",\"nickname\":\"\xC0\xAF\"}"), kRefused},
        ShapeCase{"aLeadingZero", envelope(R"({"loginResult":"1","sex":01})"), kRefused},
        ShapeCase{"aTrailingComma", envelope(R"({"loginResult":"1",})"), kRefused},
        ShapeCase{"textAfterTheReply", envelope(R"({"loginResult":"1"})") + "x", kRefused}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton
