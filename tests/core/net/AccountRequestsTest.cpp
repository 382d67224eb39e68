/*
 * Checks the account family of AccountRequests against a local community server from two sides.
 * The AccountWire cases call each action through a member pointer and inspect the single request
 * the server recorded: verb, path, token header, content type and form field names. The
 * AccountCopy cases script an envelope reply and compare what the action copies out of its data
 * member. A last test scripts an error reply for every action that sends no token and counts how
 * often the re-login gate starts. All cases share the service, server and runtime of
 * LocalCommunityTest, and the Method alias lets one table drive every action.
 */
#include <gtest/gtest.h>

#include "support/CommunityServer/LocalCommunity.h"

namespace briarton {
namespace {

using Method = std::optional<Dict> (AccountRequests::*)(const RequestDictionary&);

// What each action must look like on the wire, written from the server's side of the contract.
struct AccountWireCase {
    // Used as the gtest instance suffix by the name generator at the end of the instantiation, so
    // it must be unique in the suite and hold only letters, digits and underscores.
    const char* name;
    // Called on the fixture's service through ->*. Every action has the Method signature, which is
    // what lets one table cover them all.
    Method method;
    // Passed as the request dictionary. It is nullopt for an action that takes no input, as in the
    // unread case.
    std::optional<Dict> form;
    // Compared with the path the server recorded, without scheme or host.
    const char* path;
    // When true, the header named token must carry exactly the session token. When false, the
    // header must be absent altogether, not merely empty.
    bool token;
    // Both lists are sorted before comparing, so order does not matter, but a missing, extra or
    // repeated name fails the case.
    std::vector<std::string> fields;
};

// Also reused by the plain TEST_F further down, which reads no parameter.
class AccountWire : public test::LocalCommunityTest, public ::testing::WithParamInterface<AccountWireCase> {};

TEST_P(AccountWire, ReachesItsPathWithTheTokenOnlyWhereDue) {
    // A token is set before every call, so a case with token false proves the action leaves the
    // header out rather than having nothing to send.
    runtime.context().session.update([](SessionValues& v) { v.token = "tok-1"; });
    const AccountWireCase& c = GetParam();
    (service.*c.method)(c.form);

    // The requests are read right after the call returns, so the action must finish synchronously.
    // A count of exactly one rules out retries or extra calls.
    const auto received = server.requests();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].path, c.path);
    EXPECT_EQ(received[0].header("token"), c.token ? std::optional<std::string>("tok-1") : std::nullopt);
    EXPECT_EQ(received[0].header("Content-Type"), "application/x-www-form-urlencoded; charset=utf-8");
    // Field names come from the body the server parsed. The expected names equal the form keys in
    // every case, so keys must be sent as given; for example, register sends communityID with a
    // capital D while the others send communityId.
    std::vector<std::string> names = received[0].fieldNames();
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = c.fields;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// Six of the fourteen actions send the token: building, house, push, modify, callCenter and
// unread. The other eight are the ones the re-login test below also lists.
INSTANTIATE_TEST_SUITE_P(
    Actions, AccountWire,
    ::testing::Values(
        AccountWireCase{"community", &AccountRequests::requestCommunityListWithDic, Dict{{"communityName", "翠"}},
                 "/ws/community/find", false, {"communityName"}},
        AccountWireCase{"building", &AccountRequests::requestBuildingListWithDic,
                 Dict{{"buildingName", "1"}, {"communityId", "C001"}}, "/ws/building/find", true,
                 {"buildingName", "communityId"}},
        AccountWireCase{"house", &AccountRequests::requestHouseListWithDic,
                 Dict{{"roomName", "1"}, {"communityId", "C001"}, {"buildingId", "B001"}}, "/ws/house/find", true,
                 {"roomName", "communityId", "buildingId"}},
        AccountWireCase{"owner", &AccountRequests::requestVerifyOwnerWithDic,
                 Dict{{"ownerMobileNo", "1"}, {"propertyId", "H001"}}, "/ws/register/checkOwner", false,
                 {"ownerMobileNo", "propertyId"}},
        AccountWireCase{"checkCode", &AccountRequests::requestVerifyCodeWithDic, Dict{{"registerMobile", "1"}},
                 "/ws/register/sendCheckCode", false, {"registerMobile"}},
        AccountWireCase{"register", &AccountRequests::requestRegisterInfoWithDic,
                 Dict{{"registerMobile", "1"}, {"communityID", "C001"}, {"checkCode", "2"}, {"userPassword", "3"}},
                 "/ws/register/registerUser", false, {"registerMobile", "communityID", "checkCode", "userPassword"}},
        AccountWireCase{"login", &AccountRequests::requestLoginWithDic, Dict{{"mobileNo", "1"}, {"password", "2"}},
                 "/ws/register/checkLogin", false, {"mobileNo", "password"}},
        AccountWireCase{"visitor", &AccountRequests::requestFastVisitWithCommunityIdWithDic, Dict{{"communityId", "C001"}},
                 "/ws/register/fastVisit", false, {"communityId"}},
        AccountWireCase{"push", &AccountRequests::requestApnsNotificationWithDic,
                 Dict{{"prohibitPushFlag", "0"}, {"deviceType", "02"}, {"pushSignature", "p"}},
                 "/ws/register/updatePushInfo", true, {"prohibitPushFlag", "deviceType", "pushSignature"}},
        AccountWireCase{"forgetCode", &AccountRequests::requestForgetPassWordForCodeWithDic, Dict{{"registerMobile", "1"}},
                 "/ws/register/sendCheckCodeForget", false, {"registerMobile"}},
        AccountWireCase{"forget", &AccountRequests::requestForgetPassWordWithDic,
                 Dict{{"registerMobile", "1"}, {"checkCode", "2"}, {"newPassword", "3"}},
                 "/ws/register/updatePasswordForget", false, {"registerMobile", "checkCode", "newPassword"}},
        AccountWireCase{"modify", &AccountRequests::requestModifyPassWordWithDic,
                 Dict{{"oldPassword", "1"}, {"newPassword", "2"}}, "/ws/register/changePassword", true,
                 {"oldPassword", "newPassword"}},
        AccountWireCase{"callCenter", &AccountRequests::requestCallCenterListWithDic, Dict{{"communityId", "C001"}},
                 "/ws/register/getServicePhone", true, {"communityId"}},
        AccountWireCase{"unread", &AccountRequests::requestUnReadCountListWithDic, std::nullopt,
                 "/ws/register/noDealInfoList", true, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The copy rules of the account family, fed with scripted replies.
struct CopyCase {
    // Becomes the instance suffix, with the same uniqueness rule as in AccountWireCase.
    const char* name;
    Method method;
    // The route whose reply is scripted. It must be the path the method posts to, or the scripted
    // reply is never used.
    const char* path;
    // Raw JSON spliced in unchecked as the data member of an envelope whose error is "0". A typo
    // here hands the action broken JSON.
    const char* data;
    // The whole expected result after ResultCode is removed, so any extra key the action copies
    // fails the comparison.
    Dict expected;
};

class AccountCopy : public test::LocalCommunityTest, public ::testing::WithParamInterface<CopyCase> {};

// Besides login, the cases pin down list renames: dataList becomes cityList, with each city's
// matchList under sunArray; building matchList becomes ObjectArray, keeping null members;
// childDealInfo becomes objectArray. Unknown keys such as z, q, x and k are dropped at every
// level.
TEST_P(AccountCopy, KeepsExactlyTheNamedFields) {
    const CopyCase& c = GetParam();
    server.scriptReply(c.path, {200, std::string(R"({"error":"0","errorMessage":"","data":)") + c.data + "}"});
    // An empty object is sent because only the reply handling matters here.
    auto result = (service.*c.method)(Dict::object());
    ASSERT_TRUE(result);
    // ResultCode is removed so that expected lists only what the action took from data.
    result->erase("ResultCode");
    EXPECT_EQ(*result, c.expected);
}

// A login reply with every copied section filled and one unknown key per level (extra, other, x,
// y) that must not reach the result. It is shared by the login and visitor cases.
constexpr const char* kFullLogin = R"({
  "loginResult":"0","loginDescript":"登录成功","token":"T","extra":1,
  "registerUserInfo":{"username":"u","nickname":"n","sex":"01","birthday":"b","personalMark":"p","favorite":"f",
                      "lastLoginTime":"2026-01-02 03:04:05","canPush":"Y","userAccount":"V9","other":1},
  "currCommunityInfo":{"communityName":"cn","communityId":"C1","checkType":"01","checkTypeDesc":"业主","x":2},
  "accessControlInfo":{"accessTermEnd":"2016-03-31","accessList":[{"accessName":"东门","deviceId":"0a1b2c3d","y":3}]}})";

// Login flattens registerUserInfo and currCommunityInfo into the top level, renames loginDescript
// to ResultDesc and accessList to accessArray, and leaves out userAccount. Visitor puts
// userAccount under mobileNo and copies no door data. A missing section adds nothing, but
// accessControlInfo without a list still yields an empty accessArray. Login drops null fields,
// whereas sendResult and sendDescript keep their nulls, and registerDescript keeps its own name
// instead of becoming ResultDesc.
INSTANTIATE_TEST_SUITE_P(
    Rules, AccountCopy,
    ::testing::Values(
        CopyCase{"fullLogin", &AccountRequests::requestLoginWithDic, "/ws/register/checkLogin", kFullLogin,
                 Dict{{"loginResult", "0"}, {"ResultDesc", "登录成功"}, {"token", "T"}, {"username", "u"},
                      {"nickname", "n"}, {"sex", "01"}, {"birthday", "b"}, {"personalMark", "p"}, {"favorite", "f"},
                      {"lastLoginTime", "2026-01-02 03:04:05"}, {"canPush", "Y"}, {"communityName", "cn"},
                      {"communityId", "C1"}, {"checkType", "01"}, {"checkTypeDesc", "业主"},
                      {"accessTermEnd", "2016-03-31"},
                      {"accessArray", Dict::array({{{"accessName", "东门"}, {"deviceId", "0a1b2c3d"}}})}}},
        CopyCase{"loginWithoutAccessControl", &AccountRequests::requestLoginWithDic, "/ws/register/checkLogin",
                 R"({"loginResult":"0","token":"T","registerUserInfo":{"nickname":null}})",
                 Dict{{"loginResult", "0"}, {"token", "T"}}},
        CopyCase{"loginWithoutDoorList", &AccountRequests::requestLoginWithDic, "/ws/register/checkLogin",
                 R"({"loginResult":"0","token":"T","accessControlInfo":{}})",
                 Dict{{"loginResult", "0"}, {"token", "T"}, {"accessArray", Dict::array()}}},
        CopyCase{"refusedLoginNullDescription", &AccountRequests::requestLoginWithDic, "/ws/register/checkLogin",
                 R"({"loginResult":"1","loginDescript":null})", Dict{{"loginResult", "1"}}},
        CopyCase{"visitorTakesTheAccountIdAndNoDoors", &AccountRequests::requestFastVisitWithCommunityIdWithDic,
                 "/ws/register/fastVisit", kFullLogin,
                 Dict{{"mobileNo", "V9"}, {"loginResult", "0"}, {"ResultDesc", "登录成功"}, {"token", "T"},
                      {"username", "u"}, {"nickname", "n"}, {"sex", "01"}, {"birthday", "b"}, {"personalMark", "p"},
                      {"favorite", "f"}, {"lastLoginTime", "2026-01-02 03:04:05"}, {"canPush", "Y"},
                      {"communityName", "cn"}, {"communityId", "C1"}, {"checkType", "01"},
                      {"checkTypeDesc", "业主"}}},
        CopyCase{"communitySearchNests", &AccountRequests::requestCommunityListWithDic, "/ws/community/find",
                 R"({"dataList":[{"cityId":"1","cityName":"c","matchTotal":"1","z":0,
                     "matchList":[{"id":"C","name":"n","cityArea":"a","cityAreaName":"an","q":1}]},{"cityId":"2"}]})",
                 Dict{{"cityList",
                       Dict::array({{{"cityId", "1"}, {"cityName", "c"}, {"matchTotal", "1"},
                                     {"sunArray", Dict::array({{{"id", "C"}, {"name", "n"}, {"cityArea", "a"},
                                                                {"cityAreaName", "an"}}})}},
                                    {{"cityId", "2"}}})}}},
        CopyCase{"buildingItemsKeepNulls", &AccountRequests::requestBuildingListWithDic, "/ws/building/find",
                 R"({"matchList":[{"id":null,"name":"A","x":1}]})",
                 Dict{{"ObjectArray", Dict::array({{{"id", nullptr}, {"name", "A"}}})}}},
        CopyCase{"operationResultAndDescriptionNullsKept", &AccountRequests::requestForgetPassWordForCodeWithDic,
                 "/ws/register/sendCheckCodeForget", R"({"sendResult":null,"sendDescript":null})",
                 Dict{{"sendResult", nullptr}, {"ResultDesc", nullptr}}},
        CopyCase{"descriptionUnderItsOwnName", &AccountRequests::requestRegisterInfoWithDic,
                 "/ws/register/registerUser", R"({"registerResult":"1","registerDescript":"验证码错误"})",
                 Dict{{"registerResult", "1"}, {"registerDescript", "验证码错误"}}},
        CopyCase{"unreadCounts", &AccountRequests::requestUnReadCountListWithDic, "/ws/register/noDealInfoList",
                 R"({"dealCount":"2","noDealFlag":"Y","childDealInfo":[{"childDealCode":"01","childDealCount":"2","k":0}]})",
                 Dict{{"dealCount", "2"}, {"noDealFlag", "Y"},
                      {"objectArray", Dict::array({{{"childDealCode", "01"}, {"childDealCount", "2"}}})}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The login-less actions never ask for a re-login, whatever the server says.
TEST_F(AccountWire, ActionsWithoutTheTokenNeverRelogin) {
    // Counts calls to the starter. Because the starter returns true, any attempt would count as a
    // started re-login.
    int started = 0;
    service.reloginGate().setStarter([&] {
        ++started;
        return true;
    });
    // These are the eight actions the wire table marks as sending no token.
    const std::vector<std::pair<Method, const char*>> actions = {
        {&AccountRequests::requestCommunityListWithDic, "/ws/community/find"},
        {&AccountRequests::requestVerifyOwnerWithDic, "/ws/register/checkOwner"},
        {&AccountRequests::requestVerifyCodeWithDic, "/ws/register/sendCheckCode"},
        {&AccountRequests::requestRegisterInfoWithDic, "/ws/register/registerUser"},
        {&AccountRequests::requestLoginWithDic, "/ws/register/checkLogin"},
        {&AccountRequests::requestFastVisitWithCommunityIdWithDic, "/ws/register/fastVisit"},
        {&AccountRequests::requestForgetPassWordForCodeWithDic, "/ws/register/sendCheckCodeForget"},
        {&AccountRequests::requestForgetPassWordWithDic, "/ws/register/updatePasswordForget"}};
    for (const auto& [method, path] : actions) {
        // The error code is scripted for each path in turn. The expected result is that code as
        // ResultCode and errorMessage as ResultDesc, with the empty data adding nothing.
        server.scriptReply(path, {200, R"({"error":"10004","errorMessage":"过期","data":{}})"});
        EXPECT_EQ((service.*method)(Dict::object()), (Dict{{"ResultCode", "10004"}, {"ResultDesc", "过期"}})) << path;
    }
    // The count must still be zero after all eight error replies.
    EXPECT_EQ(started, 0);
}

}  // namespace
}  // namespace briarton
