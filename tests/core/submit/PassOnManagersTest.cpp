// The community-news, bill and rental managers: what each request sends, and that every reply
// reaches the screens unchanged under its own name, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/Announcements/BillAnnouncements.h"
#include "Business/BusinessManager/BillManager.h"
#include "Business/BusinessManager/CommunityNewsManager.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "SubmitFixture.h"

namespace briarton {
namespace {

// Each test drives one of the three managers against the local community server and reads the
// results from the notification center through Announcements listeners, which record every
// user-info dictionary posted under one name.
class PassOnManagers : public test::LoggedInCommunityTest {
protected:
    // The runtime is shut down in the destructor body, and that body runs before the three manager
    // members are destroyed, so the managers still exist while the runtime stops.
    ~PassOnManagers() override { runtime.shutdown(); }

    // Publishes a listing with no photo and returns its id, as the owner's list shows it.
    std::string publishedListing() {
        // The listener is created before the request is made, so the publish announcement is
        // recorded and the wait below counts it.
        test::Announcements published{center, HouseRentalAnnouncements::kIssue.ui()};
        rental.requestIssueHouseRental(
            Dict{{"rentType", "01"}, {"houseId", "H001"}, {"rentFree", "2500"}, {"layoutRooms", "2"}});
        EXPECT_TRUE(waitFor(published, 1));
        test::Announcements own{center, HouseRentalAnnouncements::kOwnList.ui()};
        // Asks for the first page of the owner's listings, because the id the server gave the new
        // listing is only learned from that list.
        rental.requestIssueMyHouseRentalList("1");
        EXPECT_TRUE(waitFor(own, 1));
        // The newest of the owner's listings comes first.
        const Dict& rows = own.received.at(0)->at("objectArray");
        // When the list is empty the helper returns "" instead of indexing into it, so callers
        // check the id before using it.
        EXPECT_FALSE(rows.empty());
        // Forgets the publish and list requests, so a test that calls this helper sees only the
        // requests it makes itself in requestsTo and countOf.
        server.clearRequests();
        return rows.empty() ? "" : rows[0].value("rentInfoId", "");
    }

    // Sorts the names so that the comparison does not depend on the order in which the manager
    // added the fields.
    static std::vector<std::string> sortedFields(const test::RecordedRequest& request) {
        auto names = request.fieldNames();
        std::sort(names.begin(), names.end());
        return names;
    }

    // The managers are members of the derived class, so they are built after the base fixture and
    // can take its runtime's context.
    CommunityNewsManager news{runtime.context()};
    BillManager bills{runtime.context()};
    HouseRentalManager rental{runtime.context()};
};

// One row of the table below: a label for the generated test, a request made on one of the three
// managers, the path it must reach, and the exact fields it must carry.
struct FormCase {
    const char* name;
    std::function<void(CommunityNewsManager&, BillManager&, HouseRentalManager&)> request;
    const char* path;
    // Must be sorted, because the test sorts the sent pairs and compares whole vectors; for
    // example, pageIndex comes before region.
    std::vector<std::pair<std::string, std::string>> fields;  // sorted by name
};

// Each FormCase runs on a fresh fixture, with its own server, login and managers.
class RequestForms : public PassOnManagers, public ::testing::WithParamInterface<FormCase> {};

// The whole-vector equality checks both directions: every expected field is sent with its value,
// and no other field is, so an optional argument left empty must leave its field out.
TEST_P(RequestForms, SendOnlyTheGivenFields) {
    GetParam().request(news, bills, rental);
    // The request is sent off the test thread, so the test waits until the server has recorded it
    // before reading it.
    ASSERT_TRUE(server.waitForRequests(GetParam().path, 1));
    const auto sent = server.requestsTo(GetParam().path).at(0);
    auto fields = sent.fields;
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields, GetParam().fields);
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The cases show how optional arguments become fields: nullopt drops the field, and an empty
// string is sent as an empty value. In newsPageWithoutRegionStopsThere the category "03" is
// dropped as well, because the region before it is missing. The last lambda names each generated
// test after its FormCase.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestForms,
    ::testing::Values(
        FormCase{"newsPageWithoutCategory",
                 [](auto& n, auto&, auto&) { n.requestCommunityNewsList("1", "01", std::nullopt); },
                 "/ws/communitynews/findCommunityNewsList", Fields{{"pageIndex", "1"}, {"region", "01"}}},
        FormCase{"newsPageWithoutRegionStopsThere",
                 [](auto& n, auto&, auto&) { n.requestCommunityNewsMoreList("2", std::nullopt, "03"); },
                 "/ws/communitynews/findCommunityNewsList", Fields{{"pageIndex", "2"}}},
        FormCase{"praise", [](auto& n, auto&, auto&) { n.requestPraise("N7"); },
                 "/ws/communitynews/addCommunityNewsBizModulePraise", Fields{{"communityNewsId", "N7"}}},
        FormCase{"bill", [](auto&, auto& b, auto&) { b.requestBillList("H001", "2026-11"); },
                 "/ws/customerbillimport/findSelfCustomerBillImport",
                 Fields{{"monthImport", "2026-11"}, {"propertyId", "H001"}}},
        FormCase{"rentalListWithEmptyPriceSendsItEmpty",
                 [](auto&, auto&, auto& r) { r.requestHouseRentalList("1", std::nullopt, "", "2"); },
                 "/ws/rent/rentIntegratedQueryList", Fields{{"hallType", "2"}, {"pageIndex", "1"}, {"rentFeeType", ""}}},
        FormCase{"rentalListWithOnlyAPage",
                 [](auto&, auto&, auto& r) {
                     // Every filter is nullopt, so only pageIndex "3" goes out.
                     r.requestMoreHouseRentalList("3", std::nullopt, std::nullopt, std::nullopt);
                 },
                 "/ws/rent/rentIntegratedQueryList", Fields{{"pageIndex", "3"}}},
        FormCase{"undoWithoutCodeSendsTheIdOnly",
                 [](auto&, auto&, auto& r) { r.requestUndoMyHouseRental("R1", std::nullopt); },
                 "/ws/rent/personalRentProcess", Fields{{"rentInfoId", "R1"}}},
        FormCase{"commission", [](auto&, auto&, auto& r) { r.requestGetRentCommissionSetting("02"); },
                 "/ws/rent/getRentCommissionSetting", Fields{{"commissionType", "02"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A bill reply reaches the screen with its result code, its total, and its items as text and value
// pairs.
TEST_F(PassOnManagers, ABillQueryAnnouncesItsItems) {
    test::Announcements screen{center, BillAnnouncements::kBillList.ui()};
    bills.requestBillList("H001", "2026-11");
    ASSERT_TRUE(waitFor(screen, 1));

    const UserInfo& bill = screen.received[0];
    // textOf yields "" for a missing or non-text key, so a wrong reply shows up as a mismatch
    // instead of an exception.
    EXPECT_EQ(textOf(bill, "ResultCode"), "0");
    EXPECT_EQ(textOf(bill, "byfyhj"), "155.50");
    ASSERT_TRUE(bill->contains("objectArray"));
    // The two items add up to the total checked above: 120.00 + 35.50 = 155.50.
    EXPECT_EQ(bill->at("objectArray"),
              (Dict{{{"text", "物业管理费"}, {"value", "120.00"}}, {{"text", "公共水电费"}, {"value", "35.50"}}}));
}

TEST_F(PassOnManagers, FailedAndEmptyRepliesReachTheScreenUnchanged) {
    test::Announcements screen{center, BillAnnouncements::kBillList.ui()};
    const char* path = "/ws/customerbillimport/findSelfCustomerBillImport";
    // Scripted replies for a path are used in order: the first request gets the error reply and
    // the second gets an empty body.
    server.scriptReply(path, {200, R"({"error":"-1","errorMessage":"账单未出","data":{}})"});
    server.scriptReply(path, {200, ""});
    bills.requestBillList("H001", "2026-11");
    ASSERT_TRUE(waitFor(screen, 1));
    bills.requestBillList("H001", "2026-12");
    ASSERT_TRUE(waitFor(screen, 2));

    // The error reply's error and errorMessage arrive as ResultCode and ResultDesc, and its empty
    // data adds no keys.
    EXPECT_EQ(*screen.received[0], (Dict{{"ResultCode", "-1"}, {"ResultDesc", "账单未出"}}));
    // An empty body still produces an announcement, but one without user info.
    EXPECT_EQ(screen.received[1], nullptr);
}

TEST_F(PassOnManagers, RevokeAndWithdrawReachTheServerWithTheirCodes) {
    const std::string id = publishedListing();
    ASSERT_FALSE(id.empty());
    test::Announcements screen{center, HouseRentalAnnouncements::kUndo.ui()};

    // Each call waits for its own announcement, so the withdraw request is recorded first and the
    // revoke request second.
    rental.requestUndoMyHouseRental(id, HouseRentalManager::kWithdrawCode);
    ASSERT_TRUE(waitFor(screen, 1));
    rental.requestUndoMyHouseRental(id, HouseRentalManager::kRevokeCode);
    ASSERT_TRUE(waitFor(screen, 2));

    const auto sent = server.requestsTo("/ws/rent/personalRentProcess");
    ASSERT_EQ(sent.size(), 2u);
    // Only the code and the listing id are sent.
    EXPECT_EQ(sortedFields(sent[0]), (std::vector<std::string>{"operateCode", "rentInfoId"}));
    // kWithdrawCode is sent as "1005" and kRevokeCode as "1004".
    EXPECT_EQ(sent[0].field("operateCode"), "1005");
    EXPECT_EQ(sent[1].field("operateCode"), "1004");
    EXPECT_EQ(sent[1].field("rentInfoId"), id);
    EXPECT_EQ(textOf(screen.received[0], "updateResult"), "0");
    EXPECT_EQ(textOf(screen.received[0], "statusDesc"), "已撤回");
    EXPECT_EQ(textOf(screen.received[1], "statusDesc"), "已撤销");
    EXPECT_EQ(textOf(screen.received[1], "ResultDesc"), "操作成功");
}

// The listing is published without photos, so its detail has an empty pics array rather than no
// pics key.
TEST_F(PassOnManagers, TheDetailOfAListingCarriesItsRentAndPictures) {
    const std::string id = publishedListing();
    test::Announcements screen{center, HouseRentalAnnouncements::kOwnDetail.ui()};
    rental.requestIssueMyHouseRentalDetail(id);
    ASSERT_TRUE(waitFor(screen, 1));

    EXPECT_EQ(textOf(screen.received[0], "rentInfoId"), id);
    EXPECT_EQ(textOf(screen.received[0], "rentFee"), "2500");
    EXPECT_EQ(screen.received[0]->at("pics"), Dict::array());
}

// The public list is announced under the same name as another search, and only replies from the
// rental manager carry the houseRentalList tag.
TEST_F(PassOnManagers, ThePublicListSharesTheRoomSearchNameButOnlyItsOwnRepliesCarryItsTag) {
    publishedListing();
    test::Announcements sharedName{center, HouseRentalAnnouncements::kPublicList.ui()};
    test::Announcements nextPages{center, HouseRentalAnnouncements::kPublicMoreList.ui()};

    rental.requestHouseRentalList("1", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(sharedName, 1));
    rental.requestMoreHouseRentalList("2", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(nextPages, 1));
    // Drains any work still posted to the loop, so a second announcement under the shared name
    // would be counted by the check below.
    loop.runUntilIdle();

    ASSERT_EQ(sharedName.received.size(), 1u) << "announced once, by the rental manager only";
    EXPECT_EQ(textOf(sharedName.received[0], "requestTag"), "houseRentalList");
    EXPECT_EQ(nextPages.received.size(), 1u);
    // The demo's approved listings fill three pages; a new one waits for review.
    EXPECT_EQ(sharedName.received[0]->at("objectArray").size(), 8u);
    EXPECT_EQ(textOf(sharedName.received[0], "totalPage"), "3");
    // The next page's reply echoes the page index that was asked for.
    EXPECT_EQ(textOf(nextPages.received[0], "pageIndex"), "2");
    EXPECT_EQ(nextPages.received[0]->at("objectArray").size(), 8u);
}

// As with bills, an empty body still produces an announcement, and its user info is null.
TEST_F(PassOnManagers, AnEmptyPublicListReplyIsAnnouncedWithoutUserInfo) {
    test::Announcements sharedName{center, HouseRentalAnnouncements::kPublicList.ui()};
    server.scriptReply("/ws/rent/rentIntegratedQueryList", {200, ""});
    rental.requestHouseRentalList("1", std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(waitFor(sharedName, 1));
    EXPECT_EQ(sharedName.received[0], nullptr);
}

}  // namespace
}  // namespace briarton
