// Filing a repair report or a complaint through their managers: the photos go up one by one before the form
// that names them; the processing path and the appraisal reach the screens unchanged.
#include <gtest/gtest.h>

#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/Announcements/ComplainAnnouncements.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/Image/Picture.h"
#include "Business/Processor/PhotoSubmission.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton {
namespace {

constexpr const char* kReportUpload = "/ws/appUpload/appUploadFile";
constexpr const char* kSubmit = "/ws/matter/createCustomerMatter";

// Adds a report manager and a listener for report submissions to a signed-in app fixture.
class ReportOperations : public test::SignedInAppTest {
protected:
    ~ReportOperations() override { runtime.shutdown(); }

    // Each picture is 4×4 with 48 bytes (4 × 4 × 3), and its shade is 40 × i: for three photos, 0,
    // 40 and 80, so no two uploads are equal.
    static Dict photos(int count) {
        Dict list = Dict::array();
        for (int i = 0; i < count; ++i) {
            list.push_back(Picture{4, 4, std::vector<std::uint8_t>(48, static_cast<std::uint8_t>(40 * i))}.toDict());
        }
        return list;
    }

    // Every report uses the same times, description, type, phone and house H001; only the pictures
    // vary, and they are passed through unchanged.
    void fileReport(std::optional<Dict> pictures) {
        reports.requestSubmitReportInfo("2026-12-13 09:00:00", "2026-12-13 09:30:00", "水管漏水", "01", "13800000001",
                                        "H001", std::move(pictures));
    }

    ReportEntityManager reports{runtime.context()};
    test::Announcements submitted{center, ReportAnnouncements::kSubmit.ui()};
};

TEST_F(ReportOperations, AReportWithThreePhotosMakesThreeUploadsAndOneSubmitNamingThemInOrder) {
    fileReport(photos(3));
    ASSERT_TRUE(waitFor(submitted, 1));

    const auto uploads = server.requestsTo(kReportUpload);
    ASSERT_EQ(uploads.size(), 3u);
    for (std::size_t i = 0; i < uploads.size(); ++i) {
        // Report uploads carry "1001" as their first part, where rental uploads carry "1005".
        EXPECT_EQ(uploads[i].parts.at(0).data, "1001");
        EXPECT_EQ(uploads[i].parts.at(1).fileName, std::to_string(i) + ".png");
    }
    const Dict stored = server.data()["uploads"];
    const auto submits = server.requestsTo(kSubmit);
    ASSERT_EQ(submits.size(), 1u);
    EXPECT_EQ(submits[0].field("fileIds"), stored[0]["fileId"].get<std::string>() + "," +
                                               stored[1]["fileId"].get<std::string>() + "," +
                                               stored[2]["fileId"].get<std::string>());
    EXPECT_EQ(submits[0].field("houseId"), "H001");
    EXPECT_EQ(submitted.received[0]->value("createResult", ""), "0");
}

TEST_F(ReportOperations, OneFailingUploadFailsTheReportAndSubmitsNothing) {
    // The HTTP status is 200 and error is "0", but an uploadResult of "1" still counts as a failed
    // upload, so the second photo is never sent.
    server.scriptReply(kReportUpload, {200, R"({"error":"0","data":{"uploadResult":"1","uploadDescript":"太大"}})"});
    fileReport(photos(2));
    ASSERT_TRUE(waitFor(submitted, 1));

    EXPECT_EQ(*submitted.received[0], PhotoSubmission::failureResult());
    EXPECT_EQ(server.countOf(kSubmit), 0u);
    EXPECT_EQ(server.countOf(kReportUpload), 1u);
}

TEST_F(ReportOperations, AReportWithoutPhotosIsSentWithoutFileIds) {
    fileReport(std::nullopt);
    ASSERT_TRUE(waitFor(submitted, 1));

    EXPECT_EQ(server.countOf(kReportUpload), 0u);
    const auto submits = server.requestsTo(kSubmit);
    ASSERT_EQ(submits.size(), 1u);
    // field returns an optional, and it is empty when the request has no fileIds key at all.
    EXPECT_FALSE(submits[0].field("fileIds").has_value());
}

TEST_F(ReportOperations, TheAppraisalAndTheStatusPathOfAFiledReportReachTheScreens) {
    fileReport(std::nullopt);
    ASSERT_TRUE(waitFor(submitted, 1));
    // The last report the server stored is the one just filed; its flow id keys all later calls.
    const std::string flow = server.data()["reports"].back()["flowInstanceId"];
    test::Announcements path{center, ReportAnnouncements::kStatusPath.ui()};
    test::Announcements appraised{center, ReportAnnouncements::kAppraise.ui()};

    reports.requestStatusPath(flow);
    ASSERT_TRUE(waitFor(path, 1));
    reports.requestSubmitAppraise(flow, "01", "很好");
    ASSERT_TRUE(waitFor(appraised, 1));
    reports.requestSubmitAppraise(flow, std::nullopt, "没有等级的评价");
    // The second appraisal is awaited at the server, since only what it sends is checked.
    ASSERT_TRUE(server.waitForRequests("/ws/matter/createMatterOpinion", 2));

    EXPECT_EQ(path.received[0]->at("ResultCode"), "0");
    // A successful appraisal moves the report to status "04".
    EXPECT_EQ(appraised.received[0]->value("statusCode", ""), "04");
    EXPECT_EQ(appraised.received[0]->value("statusDesc", ""), "已评价");
    const auto opinions = server.requestsTo("/ws/matter/createMatterOpinion");
    EXPECT_EQ(opinions[0].field("appriaseDetail"), "很好");
    // With the level left out, the appraisal text is dropped too, and only the flow id is sent.
    EXPECT_EQ(opinions[1].fieldNames(), std::vector<std::string>{"flowInstanceId"});
}

// Fetching a detail writes it into the locally stored report row, which reportEntityWithID reads
// back.
TEST_F(ReportOperations, ADetailIsStoredIntoTheReportsRowWithItsPictures) {
    fileReport(photos(2));
    ASSERT_TRUE(waitFor(submitted, 1));
    const Dict report = server.data()["reports"].back();
    const std::string flow = report["flowInstanceId"];
    test::Announcements detail{center, ReportAnnouncements::kDetail.ui()};

    reports.requestReportDetail(flow);
    ASSERT_TRUE(waitFor(detail, 1));

    const auto row = reports.reportEntityWithID(flow);
    ASSERT_TRUE(row);
    const Dict pictures = report["picList"];
    // Pictures are stored as small=big pairs joined by commas; with two pictures, that is
    // s0=b0,s1=b1.
    EXPECT_EQ(row->imageServerPath(), pictures[0]["smallPicUrl"].get<std::string>() + "=" +
                                          pictures[0]["bigPicUrl"].get<std::string>() + "," +
                                          pictures[1]["smallPicUrl"].get<std::string>() + "=" +
                                          pictures[1]["bigPicUrl"].get<std::string>());
    // The row's order id comes from the server's billsNo.
    EXPECT_EQ(row->orderID(), report["billsNo"].get<std::string>());
    EXPECT_EQ(row->desc(), "水管漏水");
    EXPECT_EQ(row->status(), "01");
    ASSERT_TRUE(row->createDatatime().has_value());
}

TEST_F(ReportOperations, ADetailWithoutTimeOrPicturesKeepsTheStoredOnes) {
    fileReport(photos(1));
    ASSERT_TRUE(waitFor(submitted, 1));
    const std::string flow = server.data()["reports"].back()["flowInstanceId"];
    test::Announcements detail{center, ReportAnnouncements::kDetail.ui()};
    reports.requestReportDetail(flow);
    ASSERT_TRUE(waitFor(detail, 1));
    const auto before = reports.reportEntityWithID(flow);
    ASSERT_TRUE(before);
    const auto time = before->createDatatime();
    const auto pictures = before->imageServerPath();

    // The second detail reply carries only a new status, with no time, pictures or tips.
    server.scriptReply("/ws/matter/viewSelfMatterDetail",
                       {200, R"({"error":"0","data":{"selfStatusCode":"03","selfStatusDesc":"已完成"}})"});
    reports.requestReportDetail(flow);
    ASSERT_TRUE(waitFor(detail, 2));

    // Drains the loop so that any pending main-loop work from the second detail has run before the
    // row is read again.
    loop.runUntilIdle();
    const auto after = reports.reportEntityWithID(flow);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status(), "03");
    EXPECT_EQ(after->createDatatime(), time);
    EXPECT_EQ(after->imageServerPath(), pictures);
    EXPECT_FALSE(after->tips().has_value());
}

// Detail replies whose time cannot be read: each keeps the stored creation time, and the report its
// place in the list.
class UnreadableDetailTime : public ReportOperations, public ::testing::WithParamInterface<const char*> {};

// The first detail stores a creation time; a second detail with an unreadable time must leave that
// stored time unchanged.
TEST_P(UnreadableDetailTime, KeepsTheStoredCreationTime) {
    fileReport(std::nullopt);
    ASSERT_TRUE(waitFor(submitted, 1));
    const std::string flow = server.data()["reports"].back()["flowInstanceId"];
    test::Announcements detail{center, ReportAnnouncements::kDetail.ui()};
    reports.requestReportDetail(flow);
    ASSERT_TRUE(waitFor(detail, 1));
    const auto time = reports.reportEntityWithID(flow)->createDatatime();
    ASSERT_TRUE(time.has_value());

    server.scriptReply("/ws/matter/viewSelfMatterDetail", {200, GetParam()});
    reports.requestReportDetail(flow);
    ASSERT_TRUE(waitFor(detail, 2));
    EXPECT_EQ(reports.reportEntityWithID(flow)->createDatatime(), time);
}

// Three unreadable times: a date without the seconds that the times given in fileReport carry, a
// bare number, and a word.
INSTANTIATE_TEST_SUITE_P(
    Replies, UnreadableDetailTime,
    ::testing::Values(R"({"error":"0","data":{"applyTime":"2015-03-01 08:00"}})",
                      R"({"error":"0","data":{"applyTime":20150301}})",
                      R"({"error":"0","data":{"applyTime":"yesterday"}})"));

// A picture address that is not text is stored as empty: 123 and null each become "", which gives
// "=b.jpg,s.jpg=".
TEST_F(ReportOperations, APictureAddressThatIsNotTextIsStoredAsMissing) {
    fileReport(std::nullopt);
    ASSERT_TRUE(waitFor(submitted, 1));
    const std::string flow = server.data()["reports"].back()["flowInstanceId"];
    server.scriptReply("/ws/matter/viewSelfMatterDetail",
                       {200, R"({"error":"0","data":{"picList":[{"smallPicUrl":123,"bigPicUrl":"b.jpg"},)"
                             R"({"smallPicUrl":"s.jpg","bigPicUrl":null}]}})"});
    test::Announcements detail{center, ReportAnnouncements::kDetail.ui()};
    reports.requestReportDetail(flow);
    ASSERT_TRUE(waitFor(detail, 1));
    EXPECT_EQ(reports.reportEntityWithID(flow)->imageServerPath(), "=b.jpg,s.jpg=");
}

// Adds the complaint manager and its submit listener on top of the report fixture, so photos() and
// the shared server are still available.
class ComplaintOperations : public ReportOperations {
protected:
    ~ComplaintOperations() override { runtime.shutdown(); }

    ComplainEntityManager complaints{runtime.context()};
    test::Announcements complained{center, ComplainAnnouncements::kSubmit.ui()};
};

// Uploads from both complaints build up in the server's record: the first two belong to the staff
// complaint and the third to the public one.
TEST_F(ComplaintOperations, AStaffComplaintAndAPublicOneReachTheirOwnActionsWithTheirPhotos) {
    complaints.requestSubmitComplainWorkerInfo("100000", "E01", "态度不好", "13800000001", photos(2));
    ASSERT_TRUE(waitFor(complained, 1));
    complaints.requestSubmitComplainInfo(Dict{{"matterType", "02"},
                                              {"eventDetail", "路灯坏了"},
                                              {"contactPhone", "13800000001"},
                                              {"buildingId", "B001"},
                                              {"fileIds", photos(1)}});
    ASSERT_TRUE(waitFor(complained, 2));

    const Dict stored = server.data()["uploads"];
    ASSERT_EQ(stored.size(), 3u);
    // Complaint uploads carry "1002" as their type.
    EXPECT_EQ(stored[0]["fileType"], "1002");
    const auto staff = server.requestsTo("/ws/complain/createCustomerCoplainEmployee");
    ASSERT_EQ(staff.size(), 1u);
    EXPECT_EQ(staff[0].field("fileIds"),
              stored[0]["fileId"].get<std::string>() + "," + stored[1]["fileId"].get<std::string>());
    // The request field is checked under the exact name it is sent with.
    EXPECT_EQ(staff[0].field("complianEmployId"), "E01");
    const auto matter = server.requestsTo("/ws/matter/createPublicCustomerMatter");
    ASSERT_EQ(matter.size(), 1u);
    EXPECT_EQ(matter[0].field("fileIds"), stored[2]["fileId"].get<std::string>());
    EXPECT_EQ(matter[0].field("buildingId"), "B001");
    EXPECT_EQ(complained.received[0]->value("createResult", ""), "0");
    EXPECT_EQ(complained.received[1]->value("createResult", ""), "0");
}

TEST_F(ComplaintOperations, TheCommunitysPublicPlacesReachTheScreen) {
    test::Announcements places{center, ComplainAnnouncements::kPublicAddress.ui()};
    complaints.requestPubulicAddress();
    ASSERT_TRUE(waitFor(places, 1));
    EXPECT_EQ(places.received[0]->value("ResultCode", ""), "0");
}

TEST_F(ComplaintOperations, AStaffComplaintsDetailIsStoredWithItsTextAndEmployee) {
    complaints.requestSubmitComplainWorkerInfo("100000", "E01", "态度不好", "13800000001", std::nullopt);
    ASSERT_TRUE(waitFor(complained, 1));
    const std::string flow = server.data()["complaints"].back()["flowInstanceId"];
    test::Announcements detail{center, ComplainAnnouncements::kDetail.ui()};

    // The detail is requested with a second argument of "03", while the stored status checked
    // below stays "01".
    complaints.requestComplainDetail(flow, "03");
    ASSERT_TRUE(waitFor(detail, 1));

    const auto row = complaints.complainEntityWithID(flow);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->desc(), "态度不好");
    EXPECT_EQ(row->employyNo(), "001") << "the staff number of employee E01";
    EXPECT_EQ(row->status(), "01");
    // The complaint was filed without photos, so its picture path is stored as empty text.
    EXPECT_EQ(row->imageServerPath(), "");
}

}  // namespace
}  // namespace briarton
