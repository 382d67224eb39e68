// A reply reaches the screen that asked: two screens of the home and property tabs that ask the
// same announcement each take only their own reply, and a screen that asks twice quickly drops the
// older reply when it arrives last.

#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Announcements/BillAnnouncements.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/CustomOperationQueue.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/HomeRootViewController.h"
#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/ServiceAppointment/StatusPathViewController.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"
#include "ViewController/Tenement/TenementRootViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// A success with isNew "0". Used for config announcements whose screens display nothing the test
// compares.
const Dict kConfigUnchanged{{"ResultCode", "0"}, {"isNew", "0"}};

// The tag becomes both houseId and houseDetail. offeredHouse reads houseId, so it returns the tag
// of the reply a screen took.
Dict housesOf(const char* houseId) {
    return {{"ResultCode", "0"},
            {"objectArray", Dict::array({Dict{{"houseId", houseId}, {"houseDetail", houseId}}})}};
}

// Adds open, which settles, and deliver, which names the request id explicitly.
class ReplyOwnershipHome : public OwnerNavigationTest {
protected:
    // Shows the screen (its view loads and asks what it asks on loading) and lets the server answer.
    template <class Screen>
    Screen* open(Screen* screen) {
        // Pushed without animation, then settled, so the screen's load-time requests have been
        // sent before the caller reads its desk.
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // answerLatest always targets a desk's latest request. deliver instead lets the test post a
    // reply for an older id or for 0.
    void deliver(const Announcement& announcement, RequestIdentity::Id request, Dict reply) {
        defaultNotificationCenter().post(Notification{announcement.ui(), makeUserInfo(std::move(reply)), request});
        // Pumped so the notification has reached the desks before the caller reads heard.
        pumpPending();
    }

};

ReportDetailViewController* reportDetailOf(const char* id) {
    auto* detail = new ReportDetailViewController;
    // The service id is set before the push. Two details with different ids make two distinct
    // requests.
    detail->setServiceID(QString::fromLatin1(id));
    return detail;
}

StatusPathViewController* statusPathOf(const char* id) {
    auto* path = new StatusPathViewController;
    // The same id is given as serviceID and orderID, so the two paths differ in both.
    path->pushInfo(Dict{{"serviceID", id}, {"orderID", id}});
    return path;
}

AppraiseViewController* appraisalOf(const char* id) {
    auto* appraisal = new AppraiseViewController;
    // Setting the entity is also how the asked-twice test makes an appraisal ask again.
    appraisal->pushEntity(QString::fromLatin1(id));
    return appraisal;
}

// The houses a screen offers, from the house-list reply it took: the first one's id.
std::string offeredHouse(BaseViewController* screen) {
    Dict houses = Dict::array();
    // Each qobject_cast tries one of the three house-offering screens. The visitor's form may be
    // null and is then skipped.
    if (auto* bill = qobject_cast<BillRootViewController*>(screen)) {
        houses = bill->query().houseArray();
    } else if (auto* form = qobject_cast<NewReportViewController*>(screen)) {
        houses = form->form().houseArray();
    } else if (auto* visitor = qobject_cast<VisitorRootViewController*>(screen); visitor && visitor->form()) {
        houses = visitor->form()->houseArray();
    }
    return houses.empty() ? "<none>" : houses[0].value("houseId", "");
}

// Two screens that ask the same announcement.
struct SharedAnnouncement {
    const char* name;
    // A reference is enough because each case names a static announcement.
    const Announcement& announcement;
    // Returns two fresh screens. Both are pushed in order, so the second sits on top of the first.
    std::function<std::pair<BaseViewController*, BaseViewController*>()> make;
    // The reply each screen is answered with, told apart by the tag.
    std::function<Dict(const char* tag)> reply;
    // What the screen shows of a reply it took, compared with the tag; none where it shows nothing cheap.
    std::function<std::string(BaseViewController*)> shown;
};

TEST_F(ReplyOwnershipHome, EachOfTwoScreensAskingTheSameAnnouncementTakesOnlyItsOwnReply) {
    const SharedAnnouncement cases[] = {
        {"two report details", ReportAnnouncements::kDetail,
         [] { return std::pair<BaseViewController*, BaseViewController*>{reportDetailOf("M900"), reportDetailOf("M901")}; },
         [](const char*) { return Dict{{"ResultCode", "0"}}; }, nullptr},
        {"two status paths", ReportAnnouncements::kStatusPath,
         [] { return std::pair<BaseViewController*, BaseViewController*>{statusPathOf("M900"), statusPathOf("M901")}; },
         [](const char* tag) {
             return Dict{{"ResultCode", "0"}, {"ObjectArray", Dict::array({Dict{{"nodeCodeDesc", tag}}})}};
         },
         [](BaseViewController* screen) {
             const Dict& nodes = static_cast<StatusPathViewController*>(screen)->objectArray();
             return nodes.empty() ? std::string("<none>") : nodes[0].value("nodeCodeDesc", "");
         }},
        {"the appraisal levels of two appraisals", ConfigAnnouncements::kDictionary,
         [] { return std::pair<BaseViewController*, BaseViewController*>{appraisalOf("M900"), appraisalOf("C900")}; },
         [](const char*) { return kConfigUnchanged; }, nullptr},
        {"the houses of the bill and of the repair form", AccountAnnouncements::kRegisterHouseList,
         [] { return std::pair<BaseViewController*, BaseViewController*>{new BillRootViewController, new NewReportViewController}; },
         housesOf, offeredHouse},
        {"the houses of the visitor pass and of the bill", AccountAnnouncements::kRegisterHouseList,
         [] { return std::pair<BaseViewController*, BaseViewController*>{new VisitorRootViewController, new BillRootViewController}; },
         housesOf, offeredHouse},
        {"the launcher of the home and property tabs", ConfigAnnouncements::kPageConfig,
         [] { return std::pair<BaseViewController*, BaseViewController*>{new HomeRootViewController, new TenementRootViewController}; },
         [](const char*) { return kConfigUnchanged; }, nullptr},
        {"the ads of the home and property tabs", ConfigAnnouncements::kAdConfig,
         [] { return std::pair<BaseViewController*, BaseViewController*>{new HomeRootViewController, new TenementRootViewController}; },
         [](const char*) { return kConfigUnchanged; }, nullptr},
    };
    // All cases share one fixture. Each case pops back to the root at its end so the next starts
    // clean.
    for (const SharedAnnouncement& c : cases) {
        SCOPED_TRACE(c.name);
        auto [first, second] = c.make();
        open(first);
        open(second);
        // The property tab asks when it has appeared; the home tab asks again as a pull does.
        for (BaseViewController* screen : {first, second}) {
            if (auto* tab = qobject_cast<HomeRootViewController*>(screen)) {
                tab->reloadData();
            }
        }
        // Settled after both opened and any reload was triggered. The requests and the server's
        // answers are then done before the baselines.
        settle();
        ASSERT_NE(first->replies().latestRequest(c.announcement), 0u);
        ASSERT_NE(second->replies().latestRequest(c.announcement), 0u);

        const int firstHeard = first->replies().heard(c.announcement);
        const int secondHeard = second->replies().heard(c.announcement);
        // Only the first desk's latest request gets the "H-first" reply. The second desk must stay
        // at its baseline.
        answerLatest(first->replies(), c.announcement, c.reply("H-first"));
        EXPECT_EQ(first->replies().heard(c.announcement), firstHeard + 1);
        EXPECT_EQ(second->replies().heard(c.announcement), secondHeard);
        answerLatest(second->replies(), c.announcement, c.reply("H-second"));
        // After the second reply, first must still be at +1 and second at +1. A reply taken by
        // both would show as +2.
        EXPECT_EQ(first->replies().heard(c.announcement), firstHeard + 1);
        EXPECT_EQ(second->replies().heard(c.announcement), secondHeard + 1);
        // Only cases with shown compare displays. Those are the status paths and the house lists.
        if (c.shown) {
            EXPECT_EQ(c.shown(first), "H-first");
            EXPECT_EQ(c.shown(second), "H-second");
        }
        // Popping and pumping tears this case's screens down before the next case opens its own.
        navigation->popToRootViewController(false);
        pumpPending();
    }
}

// A screen that asks twice before the first reply is in.
struct HomeScreenAskedTwice {
    const char* name;
    const Announcement& announcement;
    std::function<BaseViewController*()> make;
    // Makes an open screen send a fresh request for the announcement.
    std::function<void(BaseViewController*)> askAgain;
    // The same reply is used for both ids. Only the counts, not the contents, tell which was
    // taken.
    Dict reply;
};

TEST_F(ReplyOwnershipHome, AScreenThatAskedTwiceDropsTheOlderReplyArrivingLast) {
    const HomeScreenAskedTwice cases[] = {
        {"the bill of two months", BillAnnouncements::kBillList, [] { return new BillRootViewController; },
         [](BaseViewController* screen) { static_cast<BillRootViewController*>(screen)->queryBtn(); },
         Dict{{"ResultCode", "0"}, {"wyfy", "1"}}},
        {"the report list pulled twice", ReportAnnouncements::kList, [] { return new ReportListViewController; },
         [](BaseViewController* screen) {
             auto* list = static_cast<ReportListViewController*>(screen);
             list->tableViewDidTriggerRefresh(list->tableView());
         },
         Dict{{"ResultCode", "0"}}},
        {"the appraisal levels asked twice", ConfigAnnouncements::kDictionary, [] { return appraisalOf("M900"); },
         [](BaseViewController* screen) { static_cast<AppraiseViewController*>(screen)->pushEntity(QStringLiteral("M900")); },
         kConfigUnchanged},
        {"the home tab refreshed twice", ConfigAnnouncements::kExpandConfig, [] { return new HomeRootViewController; },
         [](BaseViewController* screen) { static_cast<HomeRootViewController*>(screen)->refresh(); }, kConfigUnchanged},
    };
    for (const HomeScreenAskedTwice& c : cases) {
        SCOPED_TRACE(c.name);
        BaseViewController* screen = open(c.make());
        // The first explicit ask supplies the older id. Both compared ids then come from askAgain,
        // whatever the screen did on opening.
        c.askAgain(screen);
        settle();
        const RequestIdentity::Id older = screen->replies().latestRequest(c.announcement);
        c.askAgain(screen);
        settle();
        const RequestIdentity::Id newer = screen->replies().latestRequest(c.announcement);
        ASSERT_NE(older, 0u);
        // Ids must grow with each request. The drop test depends on older being strictly less than
        // newer.
        ASSERT_LT(older, newer);

        const int heard = screen->replies().heard(c.announcement);
        // The newer reply arrives first and must be taken.
        deliver(c.announcement, newer, c.reply);
        EXPECT_EQ(screen->replies().heard(c.announcement), heard + 1);
        // The older reply arriving last must be dropped, leaving heard at +1.
        deliver(c.announcement, older, c.reply);
        EXPECT_EQ(screen->replies().heard(c.announcement), heard + 1) << "the older reply was taken";
        // Nobody's announcement (no request) is not the screen's either.
        deliver(c.announcement, 0, c.reply);
        EXPECT_EQ(screen->replies().heard(c.announcement), heard + 1);
        navigation->popToRootViewController(false);
        pumpPending();
    }
}

}  // namespace
}  // namespace briarton::test
