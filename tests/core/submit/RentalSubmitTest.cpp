// Publishing a rental listing through the rental manager: its photos go up one by one before the
// form that names them, and a listing whose photos could not all be uploaded is not sent at all.
#include <gtest/gtest.h>

#include <algorithm>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Business/Processor/PhotoSubmission.h"
#include "SubmitFixture.h"

namespace briarton {
namespace {

// Each photo is sent to this path on its own; the form goes to the publish path only after every
// upload has succeeded.
constexpr const char* kUpload = "/ws/appUpload/appUploadFile";
constexpr const char* kPublish = "/ws/rent/createRentHouseInfo";
// The name the screen listens on for the publish result, whether it succeeded or failed.
constexpr const char* kPublished = HouseRentalAnnouncements::kIssue.ui();

class RentalSubmit : public test::LoggedInCommunityTest {
protected:
    ~RentalSubmit() override { runtime.shutdown(); }

    // A null photos value leaves fileIds out of the form entirely, instead of sending an empty
    // array.
    static Dict listing(Dict photos) {
        Dict form{{"rentType", "01"}, {"houseId", "H001"}, {"rentFree", "2500"}, {"layoutRooms", "2"},
                  {"contactPerson", "张伟"}, {"contactPhone", "13800000001"}};
        if (!photos.is_null()) {
            form["fileIds"] = std::move(photos);
        }
        return form;
    }

    HouseRentalManager manager{runtime.context()};
    // The listener is built with the fixture, so it exists before any test makes its request.
    test::Announcements screen{center, kPublished};
};

TEST_F(RentalSubmit, ThreePhotosGoUpInOrderAndTheFormNamesTheirIdsInThatOrder) {
    manager.requestIssueHouseRental(listing(Dict::array({photo(10), photo(20), photo(30)})));
    ASSERT_TRUE(waitFor(screen, 1));

    const auto uploads = server.requestsTo(kUpload);
    ASSERT_EQ(uploads.size(), 3u);
    // The server's own record of stored uploads, in the order they arrived; the file ids come from
    // here.
    const Dict stored = server.data()["uploads"];
    ASSERT_EQ(stored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each upload's first part carries "1005", and the file names follow the photo index:
        // "0.png", "1.png", "2.png".
        EXPECT_EQ(uploads[i].parts.at(0).data, "1005");
        EXPECT_EQ(uploads[i].parts.at(1).fileName, std::to_string(i) + ".png");
    }
    const auto publish = server.requestsTo(kPublish);
    ASSERT_EQ(publish.size(), 1u);
    // The form names the stored ids joined by commas in upload order, in the form id0,id1,id2.
    EXPECT_EQ(publish[0].field("fileIds"), stored[0]["fileId"].get<std::string>() + "," +
                                               stored[1]["fileId"].get<std::string>() + "," +
                                               stored[2]["fileId"].get<std::string>());
    EXPECT_EQ(textOf(screen.received[0], "createResult"), "0");
}

TEST_F(RentalSubmit, OneFailedUploadFailsTheListingAndSendsNothingMore) {
    // The first upload succeeds and the second gets HTTP 500, so the third photo is never sent and
    // two uploads are counted.
    server.scriptReply(kUpload, {200, R"({"error":"0","data":{"uploadResult":"0","fileId":"F1"}})"});
    server.scriptReply(kUpload, {500, "busy"});
    manager.requestIssueHouseRental(listing(Dict::array({photo(10), photo(20), photo(30)})));
    ASSERT_TRUE(waitFor(screen, 1));

    // The screen receives exactly the PhotoSubmission failure result, with nothing from the server
    // mixed in.
    EXPECT_EQ(*screen.received[0], PhotoSubmission::failureResult());
    EXPECT_EQ(textOf(screen.received[0], "ResultDesc"), "上传照片失败,请重新提交");
    EXPECT_EQ(server.countOf(kPublish), 0u);
    EXPECT_EQ(server.countOf(kUpload), 2u);
}

TEST_F(RentalSubmit, AnExpiredLoginStopsTheUploadsAtTheFirstPhoto) {
    // With the login expired, the first upload is rejected; the screen gets ResultCode -1, and no
    // further upload or publish follows.
    server.expireTokens();
    manager.requestIssueHouseRental(listing(Dict::array({photo(10), photo(20), photo(30)})));
    ASSERT_TRUE(waitFor(screen, 1));

    EXPECT_EQ(textOf(screen.received[0], "ResultCode"), "-1");
    EXPECT_EQ(server.countOf(kUpload), 1u);
    EXPECT_EQ(server.countOf(kPublish), 0u);
}

TEST_F(RentalSubmit, APhotoThatCannotBeEncodedFailsTheListing) {
    // The second entry has only a width, so it cannot be encoded as a photo, and the whole listing
    // fails before anything is published.
    manager.requestIssueHouseRental(listing(Dict::array({photo(10), Dict{{"width", 4}}})));
    ASSERT_TRUE(waitFor(screen, 1));

    EXPECT_EQ(textOf(screen.received[0], "ResultDesc"), PhotoSubmission::kUploadFailedText);
    EXPECT_EQ(server.countOf(kPublish), 0u);
}

TEST_F(RentalSubmit, WithoutPhotosTheFormCarriesOnlyTheGivenKnownKeys) {
    Dict form = listing(nullptr);
    // An unknown key and a known key set to null are both left out of the form that is sent.
    form["notAFormKey"] = "x";
    form["remark"] = nullptr;
    manager.requestIssueHouseRental(form);
    ASSERT_TRUE(waitFor(screen, 1));

    EXPECT_EQ(server.countOf(kUpload), 0u);
    const auto publish = server.requestsTo(kPublish);
    ASSERT_EQ(publish.size(), 1u);
    auto names = publish[0].fieldNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"contactPerson", "contactPhone", "houseId", "layoutRooms", "rentFree",
                                               "rentType"}));
    EXPECT_EQ(textOf(screen.received[0], "createResult"), "0");
}

}  // namespace
}  // namespace briarton
