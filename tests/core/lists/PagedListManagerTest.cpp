// The paged list managers against the local community server: the pages they ask for, the marks
// and rows they keep, and what reaches the screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include "Business/Announcements/VistorAnnouncements.h"
#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/Announcements/NewsAnnouncements.h"
#include "Business/Announcements/ComplainAnnouncements.h"
#include "Business/Announcements/ActivityAnnouncements.h"
#include "Foundation/StringExtra.h"
#include "core/lists/ListsFixture.h"

namespace briarton {
namespace {

using test::Announcements;

// The report list path, used to script, hold, release and count the requests of the report
// manager.
constexpr const char* kReportPath = "/ws/matter/getCustomerSelfMatterList";

// Builds a reply with any data object, unlike page() in the row tests. This lets a test send
// refreshTime and moreTime marks. The error code is "0" unless the caller passes another.
std::string envelope(const Dict& data, const std::string& code = "0") {
    return Dict{{"error", code}, {"errorMessage", ""}, {"data", data}}.dump();
}

// Returns the ids of the items an announcement carries under ObjectArray, in the order it lists
// them. The key defaults to the report id.
std::vector<std::string> ids(const UserInfo& reply, const char* key = "flowInstanceId") {
    std::vector<std::string> found;
    for (const Dict& item : reply->at("ObjectArray")) {
        found.push_back(item.at(key));
    }
    return found;
}

// Paged tests fill the local server's report list directly and then compare what the screens
// receive with what the store holds.
class PagedLists : public test::ListsFixture {
protected:
    // A report of the account on the server.
    void addReport(const std::string& id, const std::string& createTime, const std::string& account = kAccount,
                   const std::string& community = kCommunity) {
        // Each report carries account and communityId. The first test shows that the server
        // returns only the reports whose account and community match the signed-in user.
        server.withState([&](test::CommunityState& state) {
            state.data["reports"].push_back({{"flowInstanceId", id},
                                             {"account", account},
                                             {"communityId", community},
                                             {"eventDetail", "报修 " + id},
                                             {"createTime", createTime},
                                             {"selfStatusCode", "01"},
                                             {"selfStatusDesc", "待受理"}});
        });
    }

    // The stored reports of the scope, read page by page as the list screen does: newest first; those
    // of one time in the store's own order.
    std::vector<std::string> storedReports(const std::string& account = kAccount,
                                           const std::string& community = kCommunity) {
        const FixedRecordScope scope(account, community);
        const ReportEntityAccessor accessor(scope);
        std::vector<std::string> walked;
        std::optional<Date> previous;
        // The store is walked as the screen walks it: the first page, then the page after the last
        // row of the page before, until a page comes back empty.
        for (auto page = accessor.reportEntitys(); !page.empty();
             page = accessor.moreReportEntitysWithUpdateTime(*page.back())) {
            for (const auto& report : page) {
                // Both dates are optionals, and an empty one compares below any date. So a row
                // without a date may only come after every dated row, and the first row is checked
                // against nothing.
                EXPECT_TRUE(!previous || report->createDatatime() <= previous) << *report->reportID();
                previous = report->createDatatime();
                walked.push_back(*report->reportID());
            }
        }
        return walked;
    }

    // Sorting makes the comparison ignore the store's order among rows that share a time.
    static std::vector<std::string> sorted(std::vector<std::string> ids) {
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_F(PagedLists, RefreshThenMoreWalksFortyFiveReportsWithoutLosingOrRepeatingOne) {
    // Four reports share each minute, so pages end in the middle of a group of equal times.
    std::vector<std::string> newestFirst;
    // With minute (i - 1) / 4, R01–R04 get 08:00 and so on up to R41–R44 at 08:10, while R45 is
    // alone at 08:11. The first page of 20 runs from R45 to R26. R26 is at 08:06, so R25 of that
    // same minute starts page two.
    for (int i = 1; i <= 45; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "R%02d", i);
        char time[32];
        std::snprintf(time, sizeof time, "2015-03-01 08:%02d:00", (i - 1) / 4);
        addReport(id, time);
        // Inserting at the front gives R45 first. Within a minute the later-added id comes first,
        // which is the order the test expects from the server.
        newestFirst.insert(newestFirst.begin(), id);
    }
    // Both of these are newer than every report of the account, so a server that ignored account
    // or community would put them on the first page.
    addReport("OTHER-ACCOUNT", "2015-03-01 09:00:00", "13800000002");
    addReport("OTHER-COMMUNITY", "2015-03-01 09:00:00", kAccount, "C002");

    Announcements list(center, ReportAnnouncements::kList.ui());
    Announcements more(center, ReportAnnouncements::kMoreList.ui());
    reports.requestRefreshReportList();  // no mark yet: the first page
    ASSERT_TRUE(waitFor(list, 1));
    std::vector<std::string> shown = ids(list.received[0]);
    // Four requests for more return 20 items (R25 to R06), then 5 (R05 to R01), then two empty
    // pages.
    for (std::size_t page = 1; page <= 4; ++page) {
        reports.requestMoreReportList();
        ASSERT_TRUE(waitFor(more, page));
        const auto next = ids(more.received[page - 1]);
        shown.insert(shown.end(), next.begin(), next.end());
    }
    EXPECT_EQ(shown, newestFirst) << "pages of 20, 20, 5, then empty ones, in order";

    // Each more sends the mark of the page before; an empty page leaves it as it was.
    const auto sent = server.requestsTo(kReportPath);
    ASSERT_EQ(sent.size(), 5u);
    // The first refresh found no stored mark and so sent an empty form.
    EXPECT_TRUE(sent[0].fields.empty());
    EXPECT_EQ(sent[1].field("moreTime"), list.received[0]->at("TimestampMore").get<std::string>());
    EXPECT_EQ(sent[2].field("moreTime"), more.received[0]->at("TimestampMore").get<std::string>());
    EXPECT_EQ(sent[3].field("moreTime"), more.received[1]->at("TimestampMore").get<std::string>());
    // The fourth page was empty, so the stored more mark stayed the one from the five-item page,
    // and the fifth request sent it again.
    EXPECT_EQ(sent[4].field("moreTime"), sent[3].field("moreTime"));
    // The reports are stored once each even though a page boundary fell inside the 08:06 group.
    EXPECT_EQ(sorted(storedReports()), sorted(newestFirst)) << "each report once";

    // Three new reports, one of them at the same second as the newest one held.
    addReport("R46", "2015-03-01 08:11:00");
    addReport("R47", "2015-03-01 08:12:00");
    addReport("R48", "2015-03-01 08:12:00");
    // The refresh mark is read before the refresh, because the reply can replace it.
    const auto refreshMark = mark("KEY_REPORT_LIST_TIMESTAMP_REFRESH");
    reports.requestRefreshReportList();
    ASSERT_TRUE(waitFor(list, 2));
    EXPECT_EQ(server.requestsTo(kReportPath).back().field("refreshTime"), refreshMark);
    // The refresh returns only the three new reports, newest first, with R48 ahead of R47 at the
    // same time.
    EXPECT_EQ(ids(list.received[1]), (std::vector<std::string>{"R48", "R47", "R46"}));
    newestFirst.insert(newestFirst.begin(), {"R48", "R47", "R46"});
    EXPECT_EQ(sorted(storedReports()), sorted(newestFirst));
}

TEST_F(PagedLists, AReplyWithEmptyMarksKeepsTheStoredOnesForTheNextRefresh) {
    addReport("R1", "2015-03-01 08:00:00");
    Announcements list(center, ReportAnnouncements::kList.ui());
    reports.requestReportList();
    ASSERT_TRUE(waitFor(list, 1));
    const auto refreshMark = mark("KEY_REPORT_LIST_TIMESTAMP_REFRESH");
    const auto moreMark = mark("KEY_REPORT_LIST_TIMESTAMP_MORE");
    // The first load must have stored both marks, or the comparisons below would prove nothing.
    ASSERT_TRUE(refreshMark && moreMark);

    // A success reply whose marks are empty strings and whose list is empty.
    server.scriptReply(kReportPath,
                       {200, envelope({{"refreshTime", ""}, {"moreTime", ""}, {"matchList", Dict::array()}})});
    reports.requestRefreshReportList();
    ASSERT_TRUE(waitFor(list, 2));
    // Empty marks in a reply do not overwrite the stored ones.
    EXPECT_EQ(mark("KEY_REPORT_LIST_TIMESTAMP_REFRESH"), refreshMark);
    EXPECT_EQ(mark("KEY_REPORT_LIST_TIMESTAMP_MORE"), moreMark);

    reports.requestRefreshReportList();
    ASSERT_TRUE(waitFor(list, 3));
    // The next refresh still sends the mark from the first load.
    EXPECT_EQ(server.requestsTo(kReportPath).back().field("refreshTime"), refreshMark);
}

TEST_F(PagedLists, AFailedOrEmptyReplyStoresNothingAndStillReachesTheScreen) {
    addReport("R1", "2015-03-01 08:00:00");
    Announcements list(center, ReportAnnouncements::kList.ui());
    // With expired tokens the request fails. The announcement carries only a ResultCode, and
    // nothing is stored.
    server.expireTokens();
    reports.requestReportList();
    ASSERT_TRUE(waitFor(list, 1));
    EXPECT_EQ(*list.received[0], (Dict{{"ResultCode", "10004"}}));

    // A 200 reply with an empty body reaches the screen as a null announcement.
    server.scriptReply(kReportPath, {200, ""});
    reports.requestReportList();
    ASSERT_TRUE(waitFor(list, 2));
    EXPECT_EQ(list.received[1], nullptr);

    EXPECT_TRUE(storedReports().empty());
    // Neither reply stored a row or a refresh mark.
    EXPECT_FALSE(mark("KEY_REPORT_LIST_TIMESTAMP_REFRESH"));
}

// The reply is held until the community has switched to C002. Its rows and marks still go to C001,
// the community in force when the request was sent.
TEST_F(PagedLists, RowsAndMarksGoToTheCommunityOfTheRequestWhenItChangesBeforeTheReply) {
    addReport("R1", "2015-03-01 08:00:00");
    Announcements list(center, ReportAnnouncements::kList.ui());
    server.holdReplies(kReportPath);
    reports.requestReportList();
    ASSERT_TRUE(server.waitForRequests(kReportPath, 1));
    switchCommunity("C002");
    server.releaseReplies(kReportPath);
    ASSERT_TRUE(waitFor(list, 1));

    EXPECT_EQ(storedReports(kAccount, "C001"), std::vector<std::string>{"R1"});
    EXPECT_TRUE(mark("KEY_REPORT_LIST_TIMESTAMP_MORE", kAccount, "C001").has_value());
    EXPECT_TRUE(storedReports(kAccount, "C002").empty());
    EXPECT_FALSE(mark("KEY_REPORT_LIST_TIMESTAMP_MORE", kAccount, "C002").has_value());
    // The manager reads the current community, which is now C002, so it sees none of the rows just
    // stored.
    EXPECT_TRUE(reports.reportEntitys().empty()) << "the screens read the current community";
}

// A second account signs in to the same community. Each account's reply is stored under that
// account, and the manager then reads only the second account's rows.
TEST_F(PagedLists, EachAccountKeepsItsOwnRowsAndMarks) {
    addReport("R1", "2015-03-01 08:00:00");
    addReport("R2", "2015-03-01 08:00:00", "13800000002");
    Announcements list(center, ReportAnnouncements::kList.ui());
    reports.requestReportList();
    ASSERT_TRUE(waitFor(list, 1));
    signIn("13800000002", kCommunity);
    reports.requestReportList();
    ASSERT_TRUE(waitFor(list, 2));

    EXPECT_EQ(storedReports(kAccount), std::vector<std::string>{"R1"});
    EXPECT_EQ(storedReports("13800000002"), std::vector<std::string>{"R2"});
    // Both accounts must hold a more mark, and the two marks must differ.
    EXPECT_NE(mark("KEY_REPORT_LIST_TIMESTAMP_MORE", kAccount), mark("KEY_REPORT_LIST_TIMESTAMP_MORE", "13800000002"));
    ASSERT_EQ(reports.reportEntitys().size(), 1u);
    EXPECT_EQ(reports.reportEntitys()[0]->reportID(), "R2");
}

// Twenty reports share one time. The first-page request and a request for more without a mark both
// fetch those same 20, and both replies are released together.
TEST_F(PagedLists, TwoRepliesHandledAtOnceGiveEveryIdOneRow) {
    for (int i = 1; i <= 20; ++i) {
        addReport("R" + std::to_string(i), "2015-03-01 08:00:00");
    }
    Announcements list(center, ReportAnnouncements::kList.ui());
    Announcements more(center, ReportAnnouncements::kMoreList.ui());
    server.holdReplies(kReportPath);
    reports.requestReportList();
    reports.requestMoreReportList();  // without a mark: the same first page
    ASSERT_TRUE(server.waitForRequests(kReportPath, 2));
    server.releaseReplies(kReportPath);
    ASSERT_TRUE(waitFor(list, 1));
    ASSERT_TRUE(waitFor(more, 1));

    const auto stored = storedReports();
    EXPECT_EQ(stored.size(), 20u);
    // Duplicate ids would show up as a set smaller than the list, so both counts must be 20.
    EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), 20u);
}

// What sets each list apart on the wire and in the names it answers under.
struct Member {
    const char* name;
    const char* path;
    const char* listName;
    const char* moreName;
    const char* refreshMarkKey;
    // Used only in the failure message of the mark check.
    const char* replyRefreshKey;
    std::function<void(test::ListsFixture&)> first, refresh, more;
    // False for complaints, whose refresh sends no refreshTime even when a mark is stored.
    bool refreshSendsMark;
};

// Runs the same mark checks once for each of the five list managers, driving them through the
// functions in Member.
class ListMembers : public test::ListsFixture, public ::testing::WithParamInterface<Member> {
protected:
    void first() { GetParam().first(*this); }
    void refresh() { GetParam().refresh(*this); }
    void more() { GetParam().more(*this); }
};

TEST_P(ListMembers, AsksForPagesByTheStoredMarksAndAnswersUnderItsNames) {
    const Member& m = GetParam();
    Announcements list(center, m.listName);
    Announcements moreLog(center, m.moreName);

    // With no stored marks, both requests must go out with an empty form. The request for more is
    // still answered under the more name.
    refresh();  // no mark row: the first page
    ASSERT_TRUE(waitFor(list, 1));
    more();  // no more mark: an empty form, answered as more
    ASSERT_TRUE(waitFor(moreLog, 1));
    auto sent = server.requestsTo(m.path);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].fields.empty());
    EXPECT_TRUE(sent[1].fields.empty());

    // A reply carrying both marks, to be stored by the first-page request and sent by the next two
    // requests.
    server.scriptReply(m.path, {200, envelope({{"refreshTime", "mark-r"}, {"moreTime", "mark-m"}})});
    first();
    ASSERT_TRUE(waitFor(list, 2));
    // Checks that the refresh mark from the reply is stored under the manager's own system-config
    // key.
    EXPECT_EQ(mark(m.refreshMarkKey), "mark-r") << "from the reply key " << m.replyRefreshKey;

    // Refresh and more are sent together.
    refresh();
    more();
    ASSERT_TRUE(waitFor(list, 3));
    ASSERT_TRUE(waitFor(moreLog, 2));
    sent = server.requestsTo(m.path);
    ASSERT_EQ(sent.size(), 5u);
    // The two requests may reach the server in either order, so each is told apart by the field it
    // carries.
    const auto refreshSent = sent[3].field("refreshTime").has_value() ? sent[3] : sent[4];
    const auto moreSent = sent[3].field("moreTime").has_value() ? sent[3] : sent[4];
    EXPECT_EQ(moreSent.field("moreTime"), "mark-m");
    if (m.refreshSendsMark) {
        EXPECT_EQ(refreshSent.field("refreshTime"), "mark-r");
    } else {
        // Both requests are checked, since it is not known which one is the refresh.
        EXPECT_FALSE(sent[3].field("refreshTime") || sent[4].field("refreshTime"))
            << "the complaint refresh asks for the first page again";
    }
}

// Each member's name becomes the suffix of its test name. Only complaints sets refreshSendsMark to
// false.
INSTANTIATE_TEST_SUITE_P(
    Members, ListMembers,
    ::testing::Values(Member{"reports", kReportPath, ReportAnnouncements::kList.ui(),
                             ReportAnnouncements::kMoreList.ui(), "KEY_REPORT_LIST_TIMESTAMP_REFRESH",
                             "TimestampRefresh", [](test::ListsFixture& f) { f.reports.requestReportList(); },
                             [](test::ListsFixture& f) { f.reports.requestRefreshReportList(); },
                             [](test::ListsFixture& f) { f.reports.requestMoreReportList(); }, true},
                      Member{"complaints", "/ws/complain/getCustomerSelfComplainList",
                             ComplainAnnouncements::kList.ui(), ComplainAnnouncements::kMoreList.ui(),
                             "KEY_COMPLAIN_LIST_TIMESTAMP_REFRESH", "TimestampRefresh",
                             [](test::ListsFixture& f) { f.complaints.requestComplainList(); },
                             [](test::ListsFixture& f) { f.complaints.requestRefreshComplainList(); },
                             [](test::ListsFixture& f) { f.complaints.requestMoreComplainList(); }, false},
                      Member{"notices", "/ws/communitybulletin/findSelfCommunityBulletin",
                             NewsAnnouncements::kList.ui(), NewsAnnouncements::kMoreList.ui(),
                             "KEY_NEWS_LIST_TIMESTAMP_REFRESH", "refreshTime",
                             [](test::ListsFixture& f) { f.notices.requestNewsList(); },
                             [](test::ListsFixture& f) { f.notices.requestRefreshNewsList(); },
                             [](test::ListsFixture& f) { f.notices.requestMoreNewsList(); }, true},
                      Member{"activities", "/ws/activity/findActivityList", ActivityAnnouncements::kList.ui(),
                             ActivityAnnouncements::kMoreList.ui(), "KEY_ACTIVITY_LIST_TIMESTAMP_REFRESH",
                             "refreshTime", [](test::ListsFixture& f) { f.activities.requestActivityList(); },
                             [](test::ListsFixture& f) { f.activities.requestRefreshActivityList(); },
                             [](test::ListsFixture& f) { f.activities.requestMoreActivityList(); }, true},
                      Member{"visitors", "/ws/visitor/getSelfVisitorInviteList", VistorAnnouncements::kList.ui(),
                             VistorAnnouncements::kMoreList.ui(), "KEY_VISTOR_LIST_TIMESTAMP_REFRESH", "refreshTime",
                             [](test::ListsFixture& f) { f.visitors.requestVistorList(); },
                             [](test::ListsFixture& f) { f.visitors.requestRefreshVistorList(); },
                             [](test::ListsFixture& f) { f.visitors.requestMoreVistorList(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton
