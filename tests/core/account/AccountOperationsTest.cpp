// The account operations of the account manager against the local community server: the forms
// they send, what reaches the screens, and the personal information and address they keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Business/Announcements/AccountAnnouncements.h"
#include "core/account/AccountFixture.h"

namespace briarton {
namespace {

using test::Announcements;

// Each test starts logged in as the demo account, with the server's request log emptied, so counts
// and fields cover only what the test itself sends.
class AccountOperations : public test::AccountTest {
protected:
    // The local community's state holds an account under this mobile number; personal information
    // is found there by it.
    static constexpr const char* kAccount = "13800000001";

    AccountOperations() { logIn(); }
    // The workers go first: their handlers run on the manager.
    ~AccountOperations() override { runtime.shutdown(); }

    void logIn() {
        manager.requestLoginWithTel(std::string(kAccount), std::string("123456"));
        ASSERT_TRUE(waitFor(loginScreen, 1));
        ASSERT_EQ(manager.curLoginAccountUserID(), kAccount);
        // Without this, the login request would stay in the log, and tests that take every
        // request, such as the house binding one, would see two.
        server.clearRequests();
    }

    // Sorting lets a form compare equal whatever order it was built in; Operation::fields is
    // written sorted to match.
    static std::vector<std::string> sortedFields(const test::RecordedRequest& request) {
        auto names = request.fieldNames();
        std::sort(names.begin(), names.end());
        return names;
    }

    // A picture of one grey pixel.
    static Picture pixel() { return Picture{1, 1, {128, 128, 128}}; }
};

// One request of the family: how the screen calls it, where it goes and what it carries.
struct Operation {
    // Becomes the suffix of the test's name through the naming lambda at the end of the
    // instantiation, so it must be unique and a valid identifier.
    const char* name;
    // Sends the request on the logged-in manager; each case runs in a fresh fixture.
    std::function<void(SystemAccountManager&)> call;
    const char* path;
    // Only the names are compared, not the values sent.
    std::vector<std::string> fields;  // sorted
    const char* screenName;
};

class AccountOperationRoad : public AccountOperations, public ::testing::WithParamInterface<Operation> {};

TEST_P(AccountOperationRoad, SendsItsFormAndAnnouncesTheReplyUnderItsScreenName) {
    const Operation& op = GetParam();
    // Subscribing before the call ensures that a reply announced quickly is not missed.
    Announcements screen(center, op.screenName);
    op.call(manager);
    ASSERT_TRUE(waitFor(screen, 1));
    // Exactly one request must reach the operation's own path; a retry or a second send would fail
    // here.
    const auto sent = server.requestsTo(op.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sortedFields(sent[0]), op.fields);
    // An announcement may carry no user info, as the empty room search reply shows, so null is
    // ruled out before it is read.
    ASSERT_TRUE(screen.received[0]);
    EXPECT_TRUE(screen.received[0]->contains("ResultCode"));
}

using OT = std::optional<std::string>;

// Four operations (bindings, kinds, accounts, communities) send an empty form. The house list
// sends checkCode although it is called with no argument. The added account's number goes out as
// newMobilNo.
INSTANTIATE_TEST_SUITE_P(
    Family, AccountOperationRoad,
    ::testing::Values(Operation{"alterTelCode",
                                [](auto& m) { m.requestAlterTelForCode(OT("13900000009")); },
                                "/ws/completeInfo/sendCheckCodeEdit",
                                {"newMobileNo"},
                                AccountAnnouncements::kAlterTelForCode.ui()},
                      // Stops at the first missing value.
                      Operation{"alterTel",
                                [](auto& m) { m.requestAlterTel(OT("13900000009"), std::nullopt); },
                                "/ws/completeInfo/changeMobileNo",
                                {"newMobileNo"},
                                AccountAnnouncements::kAlterTel.ui()},
                      Operation{"feedback",
                                [](auto& m) { m.requestSuggestionWithDetail(OT("好用")); },
                                "/ws/systemfeedback/createSystemFeedbackInfo",
                                {"content"},
                                AccountAnnouncements::kSuggestion.ui()},
                      Operation{"savePersonal",
                                [](auto& m) {
                                    // Only the keys given in the map become form fields; here the
                                    // form is the single field email.
                                    m.requestModifyPersonalInformation({{"email", "a@b.cn"}});
                                },
                                "/ws/completeInfo/savePersonalInfo",
                                {"email"},
                                AccountAnnouncements::kModifyPersonalInformation.ui()},
                      Operation{"houses",
                                [](auto& m) { m.requestRegisterHouseList(); },
                                "/ws/completeInfo/findAreadlyCheckedHouseList",
                                {"checkCode"},
                                AccountAnnouncements::kRegisterHouseList.ui()},
                      Operation{"bindings",
                                [](auto& m) { m.requestUserAuthentificationList(); },
                                "/ws/completeInfo/findHouseCheckedList",
                                {},
                                AccountAnnouncements::kAuthentificationHouseList.ui()},
                      Operation{"kinds",
                                [](auto& m) { m.requestUserCheckedTypeListList(); },
                                "/ws/completeInfo/userCheckedTypeList",
                                {},
                                AccountAnnouncements::kUserCheckedTypeList.ui()},
                      Operation{"unbind",
                                [](auto& m) { m.requestDeleteRegisterHouse(OT("K1")); },
                                "/ws/completeInfo/deleteAreadlyCheckedHouse",
                                {"checkId"},
                                AccountAnnouncements::kDeleteRegisterHouse.ui()},
                      Operation{"accountDetail",
                                [](auto& m) { m.requestRelevanceMyHouseDetail(OT("K1")); },
                                "/ws/completeInfo/viewCertificateUserCheckHouse",
                                {"checkId"},
                                AccountAnnouncements::kRelevanceDetail.ui()},
                      Operation{"accounts",
                                [](auto& m) { m.requestRelevanceMyHouseList(); },
                                "/ws/completeInfo/findUserAccountList",
                                {},
                                AccountAnnouncements::kRelevanceMyHouseList.ui()},
                      Operation{"addAccount",
                                [](auto& m) { m.requestAddRelevanceMyHouse(OT("13900000002"), OT("H001"), OT("02")); },
                                "/ws/completeInfo/addUserAccount",
                                {"checkedType", "houseId", "newMobilNo"},
                                AccountAnnouncements::kAddRelevanceHouse.ui()},
                      Operation{"removeAccount",
                                [](auto& m) { m.requestDeleteRelevanceMyHouse(OT("K1")); },
                                "/ws/completeInfo/deleteUserAccount",
                                {"checkId"},
                                AccountAnnouncements::kDeleteRelevanceHouse.ui()},
                      Operation{"review",
                                [](auto& m) { m.requestCertificateUserCheckHouse(OT("K1"), OT("04")); },
                                "/ws/completeInfo/certificateUserCheckHouse",
                                {"certificateStatus", "checkId"},
                                AccountAnnouncements::kCertificateUserCheck.ui()},
                      Operation{"communities",
                                [](auto& m) { m.requestMyCommunityList(); },
                                "/ws/completeInfo/attendCommunityList",
                                {},
                                AccountAnnouncements::kMyCommunityList.ui()},
                      Operation{"switch",
                                [](auto& m) { m.requestChangeMyCommunity(OT("C002")); },
                                "/ws/completeInfo/updateCurrentCommunity",
                                {"communityId"},
                                AccountAnnouncements::kChangeMyCommunity.ui()},
                      Operation{"follow",
                                [](auto& m) { m.requestaddMyCommunity(OT("C002")); },
                                "/ws/completeInfo/addAttendCommunity",
                                {"communityId"},
                                AccountAnnouncements::kAddMyCommunity.ui()},
                      Operation{"unfollow",
                                [](auto& m) { m.requestDeleteMyCommunity(OT("C002")); },
                                "/ws/completeInfo/delAttendCommunity",
                                {"communityId"},
                                AccountAnnouncements::kDeleteMyCommunity.ui()}),
    [](const auto& info) { return std::string(info.param.name); });

// A house binding kind and the path its request must reach.
struct BindingCase {
    const char* name;
    HouseBinding binding;
    const char* path;
};

class HouseBindingPath : public AccountOperations, public ::testing::WithParamInterface<BindingCase> {};

TEST_P(HouseBindingPath, GoesToThePathOfItsKindWhateverTheCallersURL) {
    Announcements screen(center, AccountAnnouncements::kCheckedHouse.ui());
    // The caller's dictionary names a URL of another service. The kind alone picks the path, and
    // the URL key is not sent as a field.
    manager.requestuserCheckedHouse(
        GetParam().binding,
        {{"URL", "/ws/register/changePassword"}, {"houseId", "H003"}, {"checkedType", "03"}, {"applyDesc", "租客"}});
    ASSERT_TRUE(waitFor(screen, 1));
    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 1u);
    // Taking every request, and not only those to the expected path, shows that nothing went to
    // the caller's URL either.
    EXPECT_EQ(sent[0].path, GetParam().path);
    EXPECT_EQ(sortedFields(sent[0]), (std::vector<std::string>{"applyDesc", "checkedType", "houseId"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, HouseBindingPath,
    ::testing::Values(BindingCase{"automatic", HouseBinding::Automatic, "/ws/completeInfo/userCheckedHouseAuto"},
                      BindingCase{"staffReview", HouseBinding::StaffReview, "/ws/completeInfo/userCheckedHouseHuman"},
                      BindingCase{"invitation", HouseBinding::Invitation,
                                  "/ws/completeInfo/userCheckedHouseInviteCode"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountOperations, PersonalInformationIsKeptForTheAccountItWasAskedFor) {
    Announcements screen(center, AccountAnnouncements::kPersonalInformation.ui());
    // Edits the server's stored account before asking, so the reply carries this e-mail and small
    // picture path; the small picture path comes back as the portrait path.
    server.withState([](test::CommunityState& state) {
        Dict* account = state.find("accounts", "mobileNo", kAccount);
        (*account)["email"] = "zw@example.cn";
        (*account)["emSmallPicUrl"] = "/files/small/F9";
    });
    manager.requestPersonalInformation();
    ASSERT_TRUE(waitFor(screen, 1));
    auto stored = account(kAccount);
    // The other values come from the demo account's own data on the server.
    EXPECT_EQ(stored->nickName(), "老张");
    EXPECT_EQ(stored->username(), "张伟");
    EXPECT_EQ(stored->email(), "zw@example.cn");
    EXPECT_EQ(stored->birthday(), "1980-05-01");
    EXPECT_EQ(stored->sex(), "01");
    EXPECT_EQ(stored->signature(), "热爱生活");
    EXPECT_EQ(stored->hobby(), "羽毛球");
    EXPECT_EQ(stored->portraitServerPath(), "/files/small/F9");

    // A reply without e-mail clears the kept one.
    server.withState([](test::CommunityState& state) { state.find("accounts", "mobileNo", kAccount)->erase("email"); });
    manager.requestPersonalInformation();
    ASSERT_TRUE(waitFor(screen, 2));
    EXPECT_FALSE(account(kAccount)->email().has_value());

    // A reply about another number changes no stored account, and still reaches the screen.
    server.scriptReply(
        "/ws/completeInfo/personalInfo",
        {200, Dict{{"error", "0"}, {"errorMessage", ""}, {"data", {{"mobileNo", "13800000002"}, {"nickName", "别人"}}}}
                  .dump()});
    // The scripted reply serves this next request to the path. Later personal information replies
    // in other tests come from the stored state again.
    manager.requestPersonalInformation();
    ASSERT_TRUE(waitFor(screen, 3));
    // The screen still gets the other number's data, while no account is created for it and the
    // logged-in account keeps its nickname.
    EXPECT_EQ(screen.received[2]->value("nickName", ""), "别人");
    EXPECT_FALSE(account("13800000002"));
    EXPECT_EQ(account(kAccount)->nickName(), "老张");
}

// The certified houses give the account its address: the default house's text, else the first
// house's. A list that failed keeps it, and so does a login, whose reply carries none.
TEST_F(AccountOperations, TheCertifiedHousesGiveTheAccountItsAddressWhichALoginKeeps) {
    Announcements screen(center, AccountAnnouncements::kRegisterHouseList.ui());
    // Builds a successful reply whose matchList holds one house per pair of text and default flag
    // ("Y" or "N").
    const auto houses = [](std::vector<std::pair<const char*, const char*>> list) {
        Dict matches = Dict::array();
        for (const auto& [detail, isDefault] : list) {
            matches.push_back({{"checkId", "K"}, {"houseId", "H"}, {"houseDetail", detail}, {"isDefault", isDefault}});
        }
        return std::optional<test::ScriptedReply>({200, test::Envelope::success({{"matchList", matches}}).body});
    };
    const struct {
        const char* name;
        // A scripted reply is used once, so the last case reaches the demo server again and gets
        // its default house back.
        std::optional<test::ScriptedReply> reply;  // none: the demo server's own
        std::optional<std::string> address;
    } cases[] = {
        {"the demo owner's default house", std::nullopt, "1栋1单元101"},
        {"the default house wherever it stands", houses({{"2栋2单元201", "N"}, {"3栋1单元301", "Y"}}), "3栋1单元301"},
        {"the first house when none is the default", houses({{"2栋2单元201", "N"}, {"3栋1单元301", "N"}}),
         "2栋2单元201"},
        {"a house without its text is passed over", houses({{"", "Y"}, {"3栋1单元302", "N"}}), "3栋1单元302"},
        {"a refused list keeps the address", test::ScriptedReply{200, test::Envelope::failure("1", "失败").body},
         "3栋1单元302"},
        {"an account without a certified house has none", houses({}), std::nullopt},
        {"the demo owner's default house again", std::nullopt, "1栋1单元101"},
    };
    // Counts the announcements so far, because a refused list still reaches the screen and each
    // wait must be for the next one. For example, the fifth case waits for a fifth reply and keeps
    // 3栋1单元302 from the fourth.
    std::size_t replies = 0;
    for (const auto& c : cases) {
        if (c.reply) {
            server.scriptReply("/ws/completeInfo/findAreadlyCheckedHouseList", *c.reply);
        }
        manager.requestRegisterHouseList();
        ASSERT_TRUE(waitFor(screen, ++replies)) << c.name;
        EXPECT_EQ(account(kAccount)->address(), c.address) << c.name;
    }

    // This is the second login announcement, the fixture's being the first. The address set by the
    // last case must survive it.
    manager.requestLoginWithTel(std::string(kAccount), std::string("123456"));
    ASSERT_TRUE(waitFor(loginScreen, 2));
    EXPECT_EQ(account(kAccount)->address(), "1栋1单元101") << "a login keeps it";
}

TEST_F(AccountOperations, ThePushSwitchReplyCarriesTheChoiceAlsoWithoutAReply) {
    Announcements screen(center, AccountAnnouncements::kPushMessage.ui());
    // The demo server replies with updateResult "0", and the reply also carries the choice that
    // was sent.
    manager.requestIsPushMessage(OT("N"));
    ASSERT_TRUE(waitFor(screen, 1));
    EXPECT_EQ(screen.received[0]->value("updateResult", ""), "0");
    EXPECT_EQ(screen.received[0]->value("canPush", ""), "N");

    // With an empty body, the screen gets a dictionary holding only the choice, built from the
    // request and not from the reply.
    server.scriptReply("/ws/completeInfo/isPushMessage", {200, ""});
    manager.requestIsPushMessage(OT("Y"));
    ASSERT_TRUE(waitFor(screen, 2));
    EXPECT_EQ(*screen.received[1], (Dict{{"canPush", "Y"}}));
}

TEST_F(AccountOperations, EachPortraitPictureIsUploadedUnderItsIndexAndAnnounced) {
    Announcements screen(center, AccountAnnouncements::kUploadPortrait.ui());
    // Two pictures make two uploads, each named by its index in the list and given the file type.
    // Each upload is announced on its own, so the wait is for two.
    manager.requestUploadImage({pixel(), pixel()}, OT("1004"));
    ASSERT_TRUE(waitFor(screen, 2));
    // The server's state keeps the uploads in arrival order; the names 0.png and 1.png pin the
    // index to the list position.
    const auto uploads = server.data()["uploads"];
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0]["fileName"], "0.png");
    EXPECT_EQ(uploads[1]["fileName"], "1.png");
    EXPECT_EQ(uploads[0]["fileType"], "1004");
    for (const UserInfo& reply : screen.received) {
        EXPECT_EQ(reply->value("uploadResult", ""), "0");
        EXPECT_TRUE(reply->contains("imageServerPath"));
    }

    // An empty picture list sends no upload and announces nothing.
    manager.requestUploadImage({}, OT("1004"));
    manager.requestPersonalInformation();  // a later request, to know the empty one has run
    // Subscribed after the request; the wait still sees the reply.
    Announcements personal(center, AccountAnnouncements::kPersonalInformation.ui());
    ASSERT_TRUE(waitFor(personal, 1));
    // Both counts stay at two from the first call, so the empty call added neither an announcement
    // nor an upload.
    EXPECT_EQ(screen.received.size(), 2u);
    EXPECT_EQ(server.countOf("/ws/appUpload/appUploadFile"), 2u);
}

TEST_F(AccountOperations, PushRegistrationSendsTheDeviceTokenOnlyWhenThereIsOne) {
    // With a token the form carries pushSignature; without one, only the device type and the
    // prohibit flag go out.
    manager.requestApnsNotification(OT("0"), OT("device-token"));
    manager.requestApnsNotification(OT("0"), std::nullopt);
    ASSERT_TRUE(server.waitForRequests("/ws/register/updatePushInfo", 2));
    // The two run on two workers: either may arrive first.
    auto sent = server.requestsTo("/ws/register/updatePushInfo");
    // Ordering by field count puts the request that carries the token first, since it has one
    // field more.
    std::sort(sent.begin(), sent.end(), [](const auto& a, const auto& b) { return a.fields.size() > b.fields.size(); });
    EXPECT_EQ(sent[0].field("pushSignature"), "device-token");
    EXPECT_EQ(sent[0].field("deviceType"), "02");
    EXPECT_EQ(sortedFields(sent[1]), (std::vector<std::string>{"deviceType", "prohibitPushFlag"}));
}

TEST_F(AccountOperations, TheRoomSearchAnnouncesOnlyItsOwnRepliesOnce) {
    Announcements screen(center, AccountAnnouncements::kHouseList.ui());
    // A reply of another request under the shared name, as the public rental list may post it.
    center.post(AccountAnnouncements::kHouseList.raw(), makeUserInfo({{"ResultCode", "0"}, {"objectArray", Dict::array()}}));
    manager.requestHouseListWithSearchKey(OT("1"), OT("C001"), OT("B001"));
    ASSERT_TRUE(waitFor(screen, 1));
    // Running the loop dry lets any late or repeated delivery arrive before the count is checked.
    loop.runUntilIdle();
    ASSERT_EQ(screen.received.size(), 1u);
    EXPECT_EQ(screen.received[0]->value(AccountAnnouncements::kRequestTagKey, ""),
              AccountAnnouncements::kRoomSearchTag);
    // Both houses of the demo building reach the screen under ObjectArray.
    EXPECT_EQ(screen.received[0]->at("ObjectArray").size(), 2u);
}

// An empty reply reaches the screens with no user info, as every other empty reply does; the tag
// that routes it stays between the processor and the manager.
TEST_F(AccountOperations, AnEmptyRoomSearchReplyIsAnnouncedWithoutUserInfo) {
    Announcements screen(center, AccountAnnouncements::kHouseList.ui());
    // An empty body for the house search makes the processor yield no dictionary at all.
    server.scriptReply("/ws/house/find", {200, ""});
    manager.requestHouseListWithSearchKey(OT("1"), OT("C001"), OT("B001"));
    ASSERT_TRUE(waitFor(screen, 1));
    // The screen receives a null pointer, with no tag and no ResultCode.
    EXPECT_EQ(screen.received[0], nullptr);
}

}  // namespace
}  // namespace briarton
