// How the list managers turn the items of a reply into stored rows.
#include <gtest/gtest.h>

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

// Wraps the items in the reply envelope the managers parse: error "0", an empty errorMessage, and
// the items under data.matchList. It carries no refreshTime or moreTime, so these replies test
// only how items become rows.
std::string page(const Dict& items) {
    return Dict{{"error", "0"}, {"errorMessage", ""}, {"data", {{"matchList", items}}}}.dump();
}

// Each test scripts one list reply for a manager, then reads the stored rows back through the
// accessors in the fixture's own account and community.
class ListRows : public test::ListsFixture {
protected:
    // Sends the list request of a manager with that reply scripted, and waits for its announcement.
    void answerList(const char* path, const char* screenName, const Dict& items, const std::function<void()>& request) {
        // The log listens before the request goes out, so waitFor counts the announcement this
        // request produces.
        Announcements log(center, screenName);
        // The reply is scripted for the same path that request() calls; a request to another path
        // would not get these items.
        server.scriptReply(path, {200, page(items)});
        request();
        // A failed ASSERT here returns only from this helper, so the calling test carries on and
        // its later checks may fail as well.
        ASSERT_TRUE(waitFor(log, 1));
        // ResultCode "0" shows that the manager took the reply as a success.
        ASSERT_EQ(log.received[0]->value("ResultCode", ""), "0");
    }

    // The account and community the rows are read under. The checks at the end of the first test
    // show that rows take these values, because the items themselves carry neither.
    const FixedRecordScope scope{std::string(kAccount), std::string(kCommunity)};
};

// Each manager's item keys map to its own attribute names. For example, eventDetail becomes a
// report's title and complainDetail a complaint's title. Each row is found by the id key of its
// item.
TEST_F(ListRows, EachMemberStoresItsItemKeysUnderItsAttributes) {
    // Every item's createTime or sendTime is this one string, so each parsed date attribute must
    // equal this one Date.
    const Date morning = *StringExtra::dateValue("2015-03-01 08:00:00");

    answerList("/ws/matter/getCustomerSelfMatterList", ReportAnnouncements::kList.ui(),
               Dict::array({{{"flowInstanceId", "F1"},
                             {"eventDetail", "水管漏水"},
                             {"createTime", "2015-03-01 08:00:00"},
                             {"selfStatusCode", "01"},
                             {"selfStatusDesc", "待受理"}}}),
               [&] { reports.requestReportList(); });
    // Reports are looked up by flowInstanceId. The later lookups use flowInstanceId,
    // communityBulletinId, activityId and inviteId.
    const auto report = ReportEntityAccessor(scope).reportEntityWithID("F1");
    ASSERT_TRUE(report);
    EXPECT_EQ(report->title(), "水管漏水");
    EXPECT_EQ(report->createDatatime(), morning);
    EXPECT_EQ(report->status(), "01");
    EXPECT_EQ(report->statusName(), "待受理");
    // The item has no account or community key, so these two values come from the scope the reply
    // was stored under.
    EXPECT_EQ(report->systemAccountID(), kAccount);
    EXPECT_EQ(report->communityID(), kCommunity);

    answerList("/ws/complain/getCustomerSelfComplainList", ComplainAnnouncements::kList.ui(),
               Dict::array({{{"flowInstanceId", "F2"},
                             {"complainDetail", "噪音"},
                             {"createTime", "2015-03-01 08:00:00"},
                             {"complainType", "03"},
                             {"selfStatusCode", "02"},
                             {"selfStatusDesc", "处理中"}}}),
               [&] { complaints.requestComplainList(); });
    const auto complaint = ComplainEntityAccessor(scope).complainEntityWithID("F2");
    ASSERT_TRUE(complaint);
    EXPECT_EQ(complaint->title(), "噪音");
    EXPECT_EQ(complaint->createDatatime(), morning);
    EXPECT_EQ(complaint->complainType(), "03");
    EXPECT_EQ(complaint->status(), "02");
    EXPECT_EQ(complaint->statusName(), "处理中");

    answerList("/ws/communitybulletin/findSelfCommunityBulletin", NewsAnnouncements::kList.ui(),
               Dict::array({{{"communityBulletinId", "N1"},
                             {"title", "停水通知"},
                             {"sendTime", "2015-03-01 08:00:00"},
                             {"importantLevelCode", "01"},
                             {"url", "http://notice/1"},
                             {"introduction", "明日停水"}}}),
               [&] { notices.requestNewsList(); });
    const auto notice = NewsEntityAccessor(scope).newsEntityWithID("N1");
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->title(), "停水通知");
    EXPECT_EQ(notice->sendTime(), morning);
    EXPECT_EQ(notice->importantLevelCode(), "01");
    EXPECT_EQ(notice->url(), "http://notice/1");
    EXPECT_EQ(notice->introduction(), "明日停水");

    answerList("/ws/activity/findActivityList", ActivityAnnouncements::kList.ui(),
               Dict::array({{{"activityId", "A1"},
                             {"title", "亲子活动"},
                             {"status", "01"},
                             {"createTime", "2015-03-01 08:00:00"},
                             {"smallPicUrl", "s"},
                             {"bigPicUrl", "b"},
                             {"detailUrl", "d"}}}),
               [&] { activities.requestActivityList(); });
    const auto activity = ActivityEntityAccessor(scope).aActivityEntityWithID("A1");
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->title(), "亲子活动");
    EXPECT_EQ(activity->status(), "01");
    EXPECT_EQ(activity->createTime(), morning);
    EXPECT_EQ(activity->smallPicUrl(), "s");
    EXPECT_EQ(activity->bigPicUrl(), "b");
    EXPECT_EQ(activity->detailUrl(), "d");

    // canUsedTimes is sent as the JSON number 3. startDate and endDate have no time part.
    answerList("/ws/visitor/getSelfVisitorInviteList", VistorAnnouncements::kList.ui(),
               Dict::array({{{"inviteId", "V1"},
                             {"propertyName", "1栋1单元101"},
                             {"startDate", "2015-03-01"},
                             {"endDate", "2015-03-02"},
                             {"canUsedTimes", 3},
                             {"isEffect", "Y"},
                             {"createTime", "2015-03-01 08:00:00"}}}),
               [&] { visitors.requestVistorList(); });
    const auto pass = VistorEntityAccessor(scope).vistorEntityWithID("V1");
    ASSERT_TRUE(pass);
    EXPECT_EQ(pass->propertyName(), "1栋1单元101");
    // Unlike createTime, the pass dates are not parsed into Date; the stored text is compared as
    // it was sent.
    EXPECT_EQ(pass->startDate(), "2015-03-01") << "kept as text";
    EXPECT_EQ(pass->endDate(), "2015-03-02");
    // The number 3 from the reply is read back as the text "3".
    EXPECT_EQ(pass->canUsedTimes(), "3") << "a number is kept as its text";
    EXPECT_EQ(pass->isEffect(), "Y");
    EXPECT_EQ(pass->createTime(), morning);
}

// The second reply names F1 again, drops selfStatusDesc, blanks createTime and adds an item
// without flowInstanceId. The result must be one updated row: status "03", no status name and no
// date.
TEST_F(ListRows, AListedItemUpdatesItsRowInPlaceAndAMissingKeyClearsItsAttribute) {
    const char* path = "/ws/matter/getCustomerSelfMatterList";
    answerList(path, ReportAnnouncements::kList.ui(),
               Dict::array({{{"flowInstanceId", "F1"},
                             {"eventDetail", "漏水"},
                             {"createTime", "2015-03-01 08:00:00"},
                             {"selfStatusCode", "01"},
                             {"selfStatusDesc", "待受理"}}}),
               [&] { reports.requestReportList(); });
    // The refresh request is used here instead of the first-page request, and it still writes into
    // the same F1 row.
    answerList(
        path, ReportAnnouncements::kList.ui(),
        Dict::array({{{"flowInstanceId", "F1"}, {"eventDetail", "漏水"}, {"createTime", ""}, {"selfStatusCode", "03"}},
                     {{"eventDetail", "no id: not stored"}}}),
        [&] { reports.requestRefreshReportList(); });

    const auto stored = ReportEntityAccessor(scope).reportEntitys();
    // There is one row because F1 was updated in place and the item without an id made no row.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->status(), "03");
    // The refresh item has no selfStatusDesc key, so the earlier name is cleared rather than kept.
    EXPECT_FALSE(stored[0]->statusName().has_value());
    EXPECT_FALSE(stored[0]->createDatatime().has_value()) << "\"\" is no date";
}

// Creating an invitation answers on its own announcement name and writes nothing to the store. The
// pass shows up in the store only after a list request brings it back from the server.
TEST_F(ListRows, TheInvitationReplyReachesTheScreenUnchangedAndIsNotStored) {
    Announcements log(center, VistorAnnouncements::kInvitation.ui());
    visitors.requestVistorInvitation({{"propertyId", "H001"},
                                      {"contactPhone", kAccount},
                                      {"contact", "张伟"},
                                      {"startDate", "2015-03-01"},
                                      {"endDate", "2015-03-02"},
                                      {"canUsedTimes", "3"}});
    ASSERT_TRUE(waitFor(log, 1));
    // createResult and inviteId come from the server's reply as it was sent.
    EXPECT_EQ(log.received[0]->value("createResult", ""), "0");
    EXPECT_TRUE(log.received[0]->contains("inviteId"));
    // The server now holds the invitation, yet the store is still empty.
    EXPECT_TRUE(VistorEntityAccessor(scope).vistorEntitys().empty());

    Announcements list(center, VistorAnnouncements::kList.ui());
    visitors.requestVistorList();
    ASSERT_TRUE(waitFor(list, 1));
    // vistorEntitys() on the manager reads the current account and community, which here are the
    // same as the fixture's scope.
    EXPECT_EQ(visitors.vistorEntitys().size(), 1u) << "the new pass comes with the next list";
}

}  // namespace
}  // namespace briarton
