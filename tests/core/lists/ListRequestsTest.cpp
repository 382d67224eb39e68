// The notice, news, activity, report, complaint and visitor requests of the server interface, against
// the local community server: what reaches the wire and how the replies become results.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/CommunityServer/ServiceRequestTest.h"

namespace briarton {
namespace {

using Request = test::ServiceRequest;

// The members used below come from test::ServiceRequestTest: service, server, runtime, answered,
// envelope, expectOnTheWire, data, countOf and requestsTo.
class ListRequests : public test::ServiceRequestTest {};

// What each action must look like on the wire, written from the server's side of the contract.
using test::WireCase;

// Each WireCase holds a test name, the service call, the form passed to it (or none), the path it
// must reach, and the field names expected in the body. The field names are listed in alphabetical
// order whatever order the form gives them in.
class ListWire : public ListRequests, public ::testing::WithParamInterface<WireCase> {};

// The call must reach its path, and the local server must reply with a ResultCode of "0". The body
// is dumped on failure to show what came back.
TEST_P(ListWire, ReachesItsPathWithTheTokenAndOnlyItsFields) {
    const auto result = expectOnTheWire(GetParam());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->value("ResultCode", ""), "0") << result->dump();
}

// CALL abbreviates BRIARTON_SERVICE_CALL for the case tables and test calls. It is #undef'd after
// the last test.
#define CALL BRIARTON_SERVICE_CALL

// Fields outside a request's own set must not be sent: "notAFormKey" in the staff complaint and
// "URL" in the report. The report still goes to /ws/matter/createCustomerMatter, not to the path
// given in "URL". The same complaint call reaches the complain module when complainDepartId is the
// text "100000", and reaches the matter module otherwise. Each case's name becomes the test's name
// through the last lambda.
INSTANTIATE_TEST_SUITE_P(
    Actions, ListWire,
    ::testing::Values(
        WireCase{"activities", CALL(requestActivityListWithDic), std::nullopt, "/ws/activity/findActivityList", {}},
        WireCase{"notices",
                 CALL(requestNewsListWithDic),
                 Dict{{"refreshTime", "2015-01-01 00:00:00|N1"}},
                 "/ws/communitybulletin/findSelfCommunityBulletin",
                 {"refreshTime"}},
        WireCase{"communityNews",
                 CALL(requestCommunityNewsListWithDic),
                 Dict{{"pageIndex", "1"}, {"region", "01"}, {"sortCode", "02"}},
                 "/ws/communitynews/findCommunityNewsList",
                 {"pageIndex", "region", "sortCode"}},
        WireCase{"collect",
                 CALL(requestAddCollectWithDic),
                 Dict{{"communityNewsId", "CN1"}},
                 "/ws/communitynews/addCommunityNewsUserFavourite",
                 {"communityNewsId"}},
        WireCase{"uncollect",
                 CALL(requestRemoveCollectWithDic),
                 Dict{{"communityNewsId", "CN1"}},
                 "/ws/communitynews/deleteUserFavourite",
                 {"communityNewsId"}},
        WireCase{"praise",
                 CALL(requestPraiseWithDic),
                 Dict{{"communityNewsId", "CN1"}},
                 "/ws/communitynews/addCommunityNewsBizModulePraise",
                 {"communityNewsId"}},
        WireCase{
            "publicPlaces", CALL(requestPubulicAddressWithDic), std::nullopt, "/ws/appMatter/publicAdressList", {}},
        WireCase{"complaints",
                 CALL(requestComplainListWithDic),
                 Dict{{"moreTime", "x"}},
                 "/ws/complain/getCustomerSelfComplainList",
                 {"moreTime"}},
        WireCase{"employeeComplaint",
                 CALL(requestSubmitComplainInfoWithDic),
                 Dict{{"complainDepartId", "100000"},
                      {"complianEmployId", "E1"},
                      {"complainDetail", "态度差"},
                      {"contactPhone", "13800000001"},
                      {"fileIds", "f1,f2"},
                      {"notAFormKey", "dropped"}},
                 "/ws/complain/createCustomerCoplainEmployee",
                 {"complainDepartId", "complainDetail", "complianEmployId", "contactPhone", "fileIds"}},
        WireCase{"publicComplaint",
                 CALL(requestSubmitComplainInfoWithDic),
                 Dict{{"matterType", "01"}, {"eventDetail", "路灯坏了"}, {"buildingId", "B001"}},
                 "/ws/matter/createPublicCustomerMatter",
                 {"buildingId", "eventDetail", "matterType"}},
        WireCase{"report",
                 CALL(requestSubmitReportInfoWithDic),
                 Dict{{"expireSolveStart", "a"},
                      {"expireSolveEnd", "b"},
                      {"eventDetail", "漏水"},
                      {"contactPhone", "1"},
                      {"houseId", "H001"},
                      {"matterType", "01"},
                      {"URL", "/ws/elsewhere"}},
                 "/ws/matter/createCustomerMatter",
                 {"contactPhone", "eventDetail", "expireSolveEnd", "expireSolveStart", "houseId", "matterType"}},
        WireCase{"reports", CALL(requestReportListWithDic), std::nullopt, "/ws/matter/getCustomerSelfMatterList", {}},
        WireCase{"invitations",
                 CALL(requestVistorListWithDic),
                 Dict{{"moreTime", "x"}},
                 "/ws/visitor/getSelfVisitorInviteList",
                 {"moreTime"}},
        WireCase{"invite",
                 CALL(requestVistorInvitationWithDic),
                 Dict{{"propertyId", "H001"},
                      {"contactPhone", "1"},
                      {"contact", "张伟"},
                      {"startDate", "2016-01-01"},
                      {"endDate", "2016-01-02"},
                      {"canUsedTimes", "3"}},
                 "/ws/visitor/createVisitorInviteRecord",
                 {"canUsedTimes", "contact", "contactPhone", "endDate", "propertyId", "startDate"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The detail, status-path and appraisal requests need a matter of the account on the server.
TEST_F(ListRequests, FlowRequestsOfOneReportReachTheirPaths) {
    // A report is filed first so that the server holds a matter of this account. The later
    // requests need its flowInstanceId, which is read from the server's stored data, taking the
    // last report.
    const auto filed = service.requestSubmitReportInfoWithDic(Dict{{"eventDetail", "漏水"}, {"houseId", "H001"}});
    ASSERT_EQ(filed->value("createResult", ""), "0") << filed->dump();
    const std::string flow = server.data()["reports"].back()["flowInstanceId"];
    const Dict form{{"flowInstanceId", flow}};

    const auto detail = service.requestReportDetailWithDic(form);
    EXPECT_EQ(detail->value("flowInstanceId", ""), flow);
    EXPECT_EQ(detail->value("eventDetail", ""), "漏水");
    const auto path = service.requestStatusPathWithDic(form);
    // A matter that was just filed has one entry in its status path.
    EXPECT_EQ(path->at("ObjectArray").size(), 1u);
    const auto appraisal = service.requestSubmitAppraiseWithDic(
        Dict{{"flowInstanceId", flow}, {"appraiseResult", "01"}, {"appriaseDetail", "好"}});
    // After the appraisal the reply carries statusCode "04".
    EXPECT_EQ(appraisal->value("statusCode", ""), "04");
    // Each of the three flow requests must reach its own path exactly once.
    for (const char* p :
         {"/ws/matter/viewSelfMatterDetail", "/ws/matter/viewFlowDetail", "/ws/matter/createMatterOpinion"}) {
        EXPECT_EQ(server.countOf(p), 1u) << p;
    }
}

// A complaint-detail case: the form sent and the path it must reach.
struct PathCase {
    const char* name;
    Dict form;
    const char* path;
};

class ComplaintDetailPath : public ListRequests, public ::testing::WithParamInterface<PathCase> {};

// The body must be exactly "flowInstanceId=F1". complainType only chooses the module and is not
// sent.
TEST_P(ComplaintDetailPath, ChoosesTheModuleByKindAndSendsOnlyTheFlow) {
    const auto result =
        answered(GetParam().path, envelope(Dict::object()), CALL(requestComplainDetailWithDic), GetParam().form);
    const auto received = server.requestsTo(GetParam().path);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "flowInstanceId=F1");
    EXPECT_EQ(result->value("flowInstanceId", ""), "F1");
}

// complainType "03" goes to the complain module. "01", or no complainType at all, goes to the
// matter module.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ComplaintDetailPath,
    ::testing::Values(PathCase{"staff", Dict{{"flowInstanceId", "F1"}, {"complainType", "03"}},
                               "/ws/complain/viewSelfComplainDetail"},
                      PathCase{"publicMatter", Dict{{"flowInstanceId", "F1"}, {"complainType", "01"}},
                               "/ws/matter/viewSelfMatterDetail"},
                      PathCase{"noKind", Dict{{"flowInstanceId", "F1"}}, "/ws/matter/viewSelfMatterDetail"}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither another department code nor the number 100000 counts as the staff code; only the text
// "100000" in the wire case does. An empty form also goes to the matter module, so all three
// filings land there.
TEST_F(ListRequests, ComplaintFilingGoesToTheMatterModuleUnlessItNamesTheStaffCode) {
    for (const Dict& form :
         {Dict{{"complainDepartId", "100001"}}, Dict{{"complainDepartId", 100000}}, Dict::object()}) {
        service.requestSubmitComplainInfoWithDic(form);
    }
    EXPECT_EQ(server.countOf("/ws/matter/createPublicCustomerMatter"), 3u);
    EXPECT_EQ(server.countOf("/ws/complain/createCustomerCoplainEmployee"), 0u);
}

// Report and complaint lists rename refreshTime and moreTime to TimestampRefresh and TimestampMore
// and drop the old names. Notice, activity and visitor lists keep the old names. In both groups an
// empty matchList becomes an empty ObjectArray.
TEST_F(ListRequests, ListMarksOfReportsAndComplaintsAreRenamedThoseOfNoticesAndVisitorsAreNot) {
    const Dict page{{"refreshTime", "R"}, {"moreTime", "M"}, {"matchList", Dict::array()}};
    // Request wraps each call so that pairs with different calls share one type in the initializer
    // list.
    for (const auto& [path, request] :
         {std::pair{"/ws/matter/getCustomerSelfMatterList", Request(CALL(requestReportListWithDic))},
          std::pair{"/ws/complain/getCustomerSelfComplainList", Request(CALL(requestComplainListWithDic))}}) {
        const auto result = answered(path, envelope(page), request);
        EXPECT_EQ(result->value("TimestampRefresh", ""), "R") << path;
        EXPECT_EQ(result->value("TimestampMore", ""), "M") << path;
        EXPECT_FALSE(result->contains("refreshTime") || result->contains("moreTime")) << path;
    }
    for (const auto& [path, request] :
         {std::pair{"/ws/communitybulletin/findSelfCommunityBulletin", Request(CALL(requestNewsListWithDic))},
          std::pair{"/ws/activity/findActivityList", Request(CALL(requestActivityListWithDic))},
          std::pair{"/ws/visitor/getSelfVisitorInviteList", Request(CALL(requestVistorListWithDic))}}) {
        const auto result = answered(path, envelope(page), request);
        EXPECT_EQ(result->value("refreshTime", ""), "R") << path;
        EXPECT_EQ(result->value("moreTime", ""), "M") << path;
        EXPECT_EQ(result->at("ObjectArray"), Dict::array()) << path;
    }
}

// A community news item keeps only its listed keys: "secret" is dropped, and so is the null
// picUrl. This list sits under "objectArray", written in lower case, not under ObjectArray. A
// report list whose matchList is null still gets an empty ObjectArray.
TEST_F(ListRequests, ListItemsKeepOnlyTheirKeysAndAListIsAlwaysPresent) {
    const Dict article{{"communityNewsId", "CN1"}, {"title", "t"}, {"secret", "s"}, {"picUrl", nullptr}};
    const auto news = answered("/ws/communitynews/findCommunityNewsList",
                               envelope({{"pageIndex", "1"}, {"matchList", Dict::array({article})}}),
                               CALL(requestCommunityNewsListWithDic));
    EXPECT_EQ(news->at("objectArray"), Dict::array({{{"communityNewsId", "CN1"}, {"title", "t"}}}));
    EXPECT_FALSE(news->contains("ObjectArray"));

    const auto noList = answered("/ws/matter/getCustomerSelfMatterList", envelope({{"matchList", nullptr}}),
                                 CALL(requestReportListWithDic));
    EXPECT_EQ(noList->at("ObjectArray"), Dict::array());
}

// The staff detail takes flowInstanceId from the request form ("F1"), not from the reply
// ("OTHER"). The fields of employeeInfo are lifted to the top level and employeeInfo itself is
// removed. Each picture keeps only smallPicUrl and bigPicUrl.
TEST_F(ListRequests, DetailPicturesAndStaffAreShapedAsTheScreensReadThem) {
    const Dict staffDetail{{"flowInstanceId", "OTHER"},
                           {"complainDetail", "d"},
                           {"picList", Dict::array({{{"smallPicUrl", "s"}, {"bigPicUrl", "b"}, {"id", "1"}}})},
                           {"employeeInfo", {{"complianEmployeeName", "王五"}, {"employeeNo", "007"}}}};
    const auto staff =
        answered("/ws/complain/viewSelfComplainDetail", envelope(staffDetail), CALL(requestComplainDetailWithDic),
                 Dict{{"flowInstanceId", "F1"}, {"complainType", "03"}});
    EXPECT_EQ(staff->value("flowInstanceId", ""), "F1") << "the flow asked for, not the reply's";
    EXPECT_EQ(staff->value("complianEmployeeName", ""), "王五");
    EXPECT_EQ(staff->value("employeeNo", ""), "007");
    EXPECT_FALSE(staff->contains("employeeInfo") || staff->contains("emPicUrl"));
    EXPECT_EQ(staff->at("pics"), Dict::array({{{"smallPicUrl", "s"}, {"bigPicUrl", "b"}}}));

    struct PictureCase {
        Dict picList;
        std::optional<Dict> pics;
    };
    // A missing picList gives no "pics" key, an empty list gives an empty one, and a null picList
    // (checked below) also gives none.
    for (const auto& [picList, pics] : {PictureCase{Dict(), std::nullopt}, PictureCase{Dict::array(), Dict::array()}}) {
        Dict data{{"eventDetail", "e"}};
        // A default Dict is null, which marks the case where picList is left out of the reply.
        if (!picList.is_null()) {
            data["picList"] = picList;
        }
        const auto report = answered("/ws/matter/viewSelfMatterDetail", envelope(data),
                                     CALL(requestReportDetailWithDic), Dict{{"flowInstanceId", "F1"}});
        EXPECT_EQ(report->contains("pics"), pics.has_value());
        if (pics) {
            EXPECT_EQ(report->at("pics"), *pics);
        }
    }
    const auto nullPictures = answered("/ws/matter/viewSelfMatterDetail", envelope({{"picList", nullptr}}),
                                       CALL(requestReportDetailWithDic), Dict{{"flowInstanceId", "F1"}});
    EXPECT_FALSE(nullPictures->contains("pics"));
}

// An update or create description that is a string is copied as ResultDesc. A null description
// adds nothing. The results are compared whole, so the original description key must not remain.
// The invitation keeps createDescript under its own name and gets no ResultDesc.
TEST_F(ListRequests, OperationResultsCarryTheirDescriptionAsResultDescOnlyWhenGiven) {
    const auto refused =
        answered("/ws/communitynews/addCommunityNewsUserFavourite",
                 envelope({{"updateResult", "1"}, {"updateDescript", "已收藏"}}), CALL(requestAddCollectWithDic));
    EXPECT_EQ(*refused, (Dict{{"ResultCode", "0"}, {"updateResult", "1"}, {"ResultDesc", "已收藏"}}));
    const auto bare =
        answered("/ws/communitynews/addCommunityNewsBizModulePraise",
                 envelope({{"updateResult", "0"}, {"updateDescript", nullptr}}), CALL(requestPraiseWithDic));
    EXPECT_EQ(*bare, (Dict{{"ResultCode", "0"}, {"updateResult", "0"}}));
    const auto appraisal = answered(
        "/ws/matter/createMatterOpinion",
        envelope({{"createResult", "0"}, {"createDescript", "谢谢"}, {"statusCode", "04"}, {"statusDesc", "已评价"}}),
        CALL(requestSubmitAppraiseWithDic));
    EXPECT_EQ(*appraisal, (Dict{{"ResultCode", "0"},
                                {"createResult", "0"},
                                {"ResultDesc", "谢谢"},
                                {"statusCode", "04"},
                                {"statusDesc", "已评价"}}));
    const auto invitation = answered("/ws/visitor/createVisitorInviteRecord",
                                     envelope({{"inviteId", "V9"}, {"createResult", "1"}, {"createDescript", "满了"}}),
                                     CALL(requestVistorInvitationWithDic));
    EXPECT_EQ(invitation->value("createDescript", ""), "满了") << "under its own name";
    EXPECT_FALSE(invitation->contains("ResultDesc"));
}

TEST_F(ListRequests, PublicPlacesAreTheReplyTextAsReceivedAndAnExpiredLoginThereQueuesNoLogin) {
    // The two trailing spaces show that the reply text is passed on unchanged under "values" and
    // is not parsed and written out again.
    const std::string body = envelope({{"dataList", Dict::array({{{"areaList", Dict::array()}}})}}) + "  ";
    const auto places = answered("/ws/appMatter/publicAdressList", body, CALL(requestPubulicAddressWithDic));
    EXPECT_EQ(places->value("values", ""), body);

    int logins = 0;
    // The starter is replaced by a counter, so each attempt to log in again is counted and
    // reported as started.
    runtime.context().service.reloginGate().setStarter([&] {
        ++logins;
        return true;
    });
    // With code 10004, public places gives back ResultCode and ResultDesc but starts no login. The
    // report list gives only ResultCode and starts the one login counted below.
    const auto expired = answered("/ws/appMatter/publicAdressList", envelope(Dict::object(), "10004", "请重新登录"),
                                  CALL(requestPubulicAddressWithDic));
    EXPECT_EQ(*expired, (Dict{{"ResultCode", "10004"}, {"ResultDesc", "请重新登录"}}));
    const auto listExpired = answered("/ws/matter/getCustomerSelfMatterList",
                                      envelope(Dict::object(), "10004", "请重新登录"), CALL(requestReportListWithDic));
    EXPECT_EQ(*listExpired, (Dict{{"ResultCode", "10004"}}));
    EXPECT_EQ(logins, 1) << "only the list request logs in again";
}

#undef CALL

}  // namespace
}  // namespace briarton
