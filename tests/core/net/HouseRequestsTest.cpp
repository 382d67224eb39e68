// The house, community and personal-information requests against the local community server: what
// reaches the wire and how the replies become results.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/CommunityServer/ServiceRequestTest.h"

namespace briarton {
namespace {

using Request = test::ServiceRequest;

// Adds nothing to the shared service-request fixture; every test below works through its service,
// its local server and its answered, envelope and expectOnTheWire helpers.
class HouseRequestsTest : public test::ServiceRequestTest {};

// Shortens the case tables below; it is undefined again before the namespaces close, so the short
// name reaches no other file.
#define CALL BRIARTON_SERVICE_CALL

using test::WireCase;

// Runs one test per WireCase: the request to make, the form it gets or none, the path it must
// reach, and the form fields that must arrive, listed in alphabetical order.
class HouseWire : public HouseRequestsTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(HouseWire, ReachesItsPathWithTheTokenAndOnlyItsFields) {
    // expectOnTheWire makes the case's request and checks what the server received. Its optional
    // result is asserted present before it is read, and a reply without a ResultCode fails the
    // case.
    const auto result = expectOnTheWire(GetParam());
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->contains("ResultCode"));
}

// Forms shared by several cases below: one check record id and one community id.
const Dict kCheck{{"checkId", "K1"}};
const Dict kCommunity{{"communityId", "C002"}};

// Cases whose form has only an ignored key expect no fields, so that key never reaches the server.
// The three binding cases share one request and let the form's URL pick the path, and URL itself
// is not among the fields sent. The last argument names each instantiation after its case.
INSTANTIATE_TEST_SUITE_P(
    Actions, HouseWire,
    ::testing::Values(
        WireCase{"alterTelCode",
                 CALL(requestAlterTelForCodeWithDic),
                 Dict{{"newMobileNo", "13900000001"}},
                 "/ws/completeInfo/sendCheckCodeEdit",
                 {"newMobileNo"}},
        WireCase{"alterTel",
                 CALL(requestAlterTelWithDic),
                 Dict{{"newMobileNo", "1"}, {"checkCode", "2"}},
                 "/ws/completeInfo/changeMobileNo",
                 {"checkCode", "newMobileNo"}},
        WireCase{"push",
                 CALL(requestIsPushMessageWithDic),
                 Dict{{"canPush", "N"}},
                 "/ws/completeInfo/isPushMessage",
                 {"canPush"}},
        WireCase{
            "personal", CALL(requestPersonalInformationWithDic), std::nullopt, "/ws/completeInfo/personalInfo", {}},
        WireCase{"savePersonal",
                 CALL(requestModifyPersonalInformationWithDic),
                 Dict{{"nickName", "阿伟"}},
                 "/ws/completeInfo/savePersonalInfo",
                 {"nickName"}},
        WireCase{"houses",
                 CALL(requestRegisterHouseListWithDic),
                 Dict{{"checkCode", "02"}},
                 "/ws/completeInfo/findAreadlyCheckedHouseList",
                 {"checkCode"}},
        WireCase{"bindings",
                 CALL(requestUserAuthentificationListWithDic),
                 Dict{{"ignored", "x"}},
                 "/ws/completeInfo/findHouseCheckedList",
                 {}},
        WireCase{"kinds",
                 CALL(requestUserCheckedTypeListListWithDic),
                 Dict{{"ignored", "x"}},
                 "/ws/completeInfo/userCheckedTypeList",
                 {}},
        WireCase{"bindAutomatically",
                 CALL(requestuserCheckedHouseWithDic),
                 Dict{{"URL", "/ws/completeInfo/userCheckedHouseAuto"},
                      {"houseId", "H001"},
                      {"checkedType", "01"},
                      {"contactPhone", "13800000001"}},
                 "/ws/completeInfo/userCheckedHouseAuto",
                 {"checkedType", "contactPhone", "houseId"}},
        WireCase{"bindByReview",
                 CALL(requestuserCheckedHouseWithDic),
                 Dict{{"URL", "/ws/completeInfo/userCheckedHouseHuman"},
                      {"houseId", "H003"},
                      {"checkedType", "03"},
                      {"applyDesc", "租户"}},
                 "/ws/completeInfo/userCheckedHouseHuman",
                 {"applyDesc", "checkedType", "houseId"}},
        WireCase{"bindByInvitation",
                 CALL(requestuserCheckedHouseWithDic),
                 Dict{{"URL", "/ws/completeInfo/userCheckedHouseInviteCode"},
                      {"houseId", "H002"},
                      {"checkedType", "02"},
                      {"ownerName", "李娜"}},
                 "/ws/completeInfo/userCheckedHouseInviteCode",
                 {"checkedType", "houseId", "ownerName"}},
        WireCase{"unbind",
                 CALL(requestDeleteRegisterHouseWithDic),
                 kCheck,
                 "/ws/completeInfo/deleteAreadlyCheckedHouse",
                 {"checkId"}},
        WireCase{"review",
                 CALL(requestCertificateUserCheckHouseWithDic),
                 Dict{{"checkId", "K1"}, {"certificateStatus", "03"}},
                 "/ws/completeInfo/certificateUserCheckHouse",
                 {"certificateStatus", "checkId"}},
        WireCase{"accounts",
                 CALL(requestRelevanceMyHouseListWithDic),
                 Dict{{"ignored", "x"}},
                 "/ws/completeInfo/findUserAccountList",
                 {}},
        WireCase{"addAccount",
                 CALL(requestAddRelevanceMyHouseWithDic),
                 Dict{{"newMobilNo", "13900000002"}, {"houseId", "H001"}, {"checkedType", "02"}},
                 "/ws/completeInfo/addUserAccount",
                 {"checkedType", "houseId", "newMobilNo"}},
        WireCase{"removeAccount",
                 CALL(requestDeleteRelevanceMyHouseWithDic),
                 kCheck,
                 "/ws/completeInfo/deleteUserAccount",
                 {"checkId"}},
        WireCase{"accountDetail",
                 CALL(requestRelevanceMyHouseDetailWithDic),
                 kCheck,
                 "/ws/completeInfo/viewCertificateUserCheckHouse",
                 {"checkId"}},
        WireCase{"communities",
                 CALL(requestMyCommunityListWithDic),
                 std::nullopt,
                 "/ws/completeInfo/attendCommunityList",
                 {}},
        WireCase{"switch",
                 CALL(requestChangeMyCommunityWithDic),
                 kCommunity,
                 "/ws/completeInfo/updateCurrentCommunity",
                 {"communityId"}},
        WireCase{"follow",
                 CALL(requestaddMyCommunityWithDic),
                 kCommunity,
                 "/ws/completeInfo/addAttendCommunity",
                 {"communityId"}},
        WireCase{"unfollow",
                 CALL(requestDeleteMyCommunityWithDic),
                 kCommunity,
                 "/ws/completeInfo/delAttendCommunity",
                 {"communityId"}},
        WireCase{"feedback",
                 CALL(requestSuggestionWithDic),
                 Dict{{"content", "很好用"}},
                 "/ws/systemfeedback/createSystemFeedbackInfo",
                 {"content"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The binding request takes only the three completeInfo paths used above. Another path on the
// server, the right path on another host, and no URL at all each come back with ResultCode -1.
TEST_F(HouseRequestsTest, ABindingPathOtherThanTheThreeSendsNothing) {
    for (const Dict& form :
         {Dict{{"URL", "/ws/register/changePassword"}, {"newPassword", "x"}},
          Dict{{"URL", "http://elsewhere.example/ws/completeInfo/userCheckedHouseAuto"}}, Dict{{"houseId", "H001"}}}) {
        // A refused form still yields a result dictionary; dumping the form shows which one
        // failed.
        const auto result = service.requestuserCheckedHouseWithDic(form);
        EXPECT_EQ(result->value("ResultCode", ""), "-1") << form.dump();
    }
    // Checked after the loop, so it proves that none of the three forms produced a request.
    EXPECT_TRUE(server.requests().empty());
}

// The reply nests communities, their dataList of houses and each house's matchList of accounts.
// The result flattens this into one objectArray entry per house, carrying its community's id and
// name. C2 has no dataList and adds nothing, so 2 houses in C1 plus 2 in C3 give 4 entries. Only
// H1 has accounts, kept under objectArray2. A missing or null matchList leaves that key out, and
// the extra keys are dropped at both levels.
TEST_F(HouseRequestsTest, AccountsUnderTheHousesAreOneListOfHousesWithTheirCommunity) {
    const Dict reply{
        {"communityList",
         Dict::array({{{"communityId", "C1"},
                       {"communityName", "甲"},
                       {"extra", "x"},
                       {"dataList", Dict::array({{{"houseId", "H1"},
                                                  {"houseName", "101"},
                                                  {"matchList", Dict::array({{{"checkId", "K1"},
                                                                              {"userAccount", "139"},
                                                                              {"checkType", "02"},
                                                                              {"certificateStatus", "02"},
                                                                              {"extra", "x"}}})}},
                                                 {{"houseId", "H2"}, {"houseName", "102"}}})}},
                      {{"communityId", "C2"}, {"communityName", "乙"}},
                      {{"communityId", "C3"},
                       {"communityName", "丙"},
                       {"dataList", Dict::array({{{"houseId", "H3"}, {"houseName", "201"}, {"matchList", nullptr}},
                                                 {{"houseId", "H4"}, {"houseName", "202"}}})}}})}};
    const auto result =
        answered("/ws/completeInfo/findUserAccountList", envelope(reply), CALL(requestRelevanceMyHouseListWithDic));
    const Dict expected = Dict::array(
        {{{"communityId", "C1"},
          {"communityName", "甲"},
          {"houseId", "H1"},
          {"houseName", "101"},
          {"objectArray2",
           Dict::array(
               {{{"checkId", "K1"}, {"userAccount", "139"}, {"checkType", "02"}, {"certificateStatus", "02"}}})}},
         {{"communityId", "C1"}, {"communityName", "甲"}, {"houseId", "H2"}, {"houseName", "102"}},
         {{"communityId", "C3"}, {"communityName", "丙"}, {"houseId", "H3"}, {"houseName", "201"}},
         {{"communityId", "C3"}, {"communityName", "丙"}, {"houseId", "H4"}, {"houseName", "202"}}});
    EXPECT_EQ(result->at("objectArray"), expected);
}

// Unlike the house list, a community with no matchList stays in communityList with no empty list
// added. Match items keep only their known keys, so x is dropped.
TEST_F(HouseRequestsTest, TheBindingListKeepsCommunitiesWithoutHousesWithoutAList) {
    const Dict reply{{"communityList",
                      Dict::array({{{"communityId", "C1"}, {"communityName", "甲"}},
                                   {{"communityId", "C2"},
                                    {"communityName", "乙"},
                                    {"matchList", Dict::array({{{"checkId", "K1"}, {"houseId", "H1"}, {"x", 1}}})}}})}};
    const auto result = answered("/ws/completeInfo/findHouseCheckedList", envelope(reply),
                                 CALL(requestUserAuthentificationListWithDic));
    EXPECT_EQ(result->at("communityList"),
              Dict::array({{{"communityId", "C1"}, {"communityName", "甲"}},
                           {{"communityId", "C2"},
                            {"communityName", "乙"},
                            {"matchList", Dict::array({{{"checkId", "K1"}, {"houseId", "H1"}}})}}}));
}

// email is null and other is unknown, so neither appears; ResultCode 0 is added beside the two
// kept fields.
TEST_F(HouseRequestsTest, PersonalInformationLeavesOutWhatIsNull) {
    const auto result =
        answered("/ws/completeInfo/personalInfo",
                 envelope({{"mobileNo", "13800000001"}, {"email", nullptr}, {"nickName", "老张"}, {"other", "x"}}),
                 CALL(requestPersonalInformationWithDic));
    EXPECT_EQ(*result, (Dict{{"ResultCode", "0"}, {"mobileNo", "13800000001"}, {"nickName", "老张"}}));
}

TEST_F(HouseRequestsTest, ThePhoneChangeAndThePushSwitchNeverLogInAgain) {
    // Counts relogins instead of starting one; the starter reports success.
    int logins = 0;
    runtime.context().service.reloginGate().setStarter([&] {
        ++logins;
        return true;
    });
    // An expired-login reply whose data is an empty object, the form that can ask for a relogin.
    const std::string expired = envelope(Dict::object(), "10004", "登录已失效");
    // These three calls keep the server's code and description and start no relogin. The personal
    // information request below differs: its result holds the code alone, and its relogin brings
    // the count to one.
    for (const auto& [path, request] :
         {std::pair{"/ws/completeInfo/sendCheckCodeEdit", Request(CALL(requestAlterTelForCodeWithDic))},
          std::pair{"/ws/completeInfo/changeMobileNo", Request(CALL(requestAlterTelWithDic))},
          std::pair{"/ws/completeInfo/isPushMessage", Request(CALL(requestIsPushMessageWithDic))}}) {
        EXPECT_EQ(*answered(path, expired, request), (Dict{{"ResultCode", "10004"}, {"ResultDesc", "登录已失效"}}))
            << path;
    }
    // Checked before the last call, so the single relogin counted after it belongs to that call
    // alone.
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(*answered("/ws/completeInfo/personalInfo", expired, CALL(requestPersonalInformationWithDic)),
              (Dict{{"ResultCode", "10004"}}));
    EXPECT_EQ(logins, 1);
}

#undef CALL

}  // namespace
}  // namespace briarton
