// Opening a list asks the server for its rows once: no second lifecycle hook, reply or dictionary
// asks for the same first page again while the screen comes into view.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "ViewController/Account/AccountListRootViewController.h"
#include "ViewController/Account/CommunitySwitchRootViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Account/UserPermissonRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Home/ActivityListViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalListViewController.h"
#include "ViewController/Home/HouseRental/MyHouseListViewController.h"
#include "ViewController/Home/News/CommunityNewsListViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/visitor/VisitorHistoryListViewController.h"
#include "ViewController/Service/CallCenterViewController.h"
#include "ViewController/Service/YellowViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

using ListOpening = OwnerNavigationTest;

// Each case pushes one list screen, waits until it is on top, lets its replies run, and counts
// requests to that screen's own path; the difference must be exactly 1, so a hook, reply handler
// or dictionary setter that asks again would make it 2.
TEST_F(ListOpening, EveryListAsksForItsRowsOnceAsItOpens) {
    const struct {
        const char* name;
        const char* path;
        std::function<BaseViewController*()> make;
    } cases[] = {
        {"community news", "/ws/communitynews/findCommunityNewsList", [] { return new CommunityNewsListViewController; }},
        {"notices", "/ws/communitybulletin/findSelfCommunityBulletin", [] { return new NewsListViewController; }},
        {"activities", "/ws/activity/findActivityList", [] { return new ActivityListViewController; }},
        {"visitor history", "/ws/visitor/getSelfVisitorInviteList", [] { return new VisitorHistoryListViewController; }},
        {"repair reports", "/ws/matter/getCustomerSelfMatterList", [] { return new ReportListViewController; }},
        {"complaints", "/ws/complain/getCustomerSelfComplainList", [] { return new ComplainListViewController; }},
        {"service desk", "/ws/register/getServicePhone", [] { return new CallCenterViewController; }},
        {"yellow pages", "/ws/appconfig/findSelfYelloPageList",
         [] {
             // The dictionary is set while the screen is built inside make(), which runs after the
             // count is taken, so a setter that itself asked for rows would show up here as an
             // extra request.
             auto* yellow = new YellowViewController;
             yellow->setDataDic({{"sortId", "S01"}});
             return yellow;
         }},
        {"rental listing", "/ws/rent/rentIntegratedQueryList", [] { return new HouseRentalListViewController; }},
        {"my listings", "/ws/rent/findSelfRentHouseList", [] { return new MyHouseListViewController; }},
        {"certified houses", "/ws/completeInfo/findAreadlyCheckedHouseList",
         [] { return new AccountListRootViewController; }},
        {"house bindings", "/ws/completeInfo/findHouseCheckedList", [] { return new UserPermissonRootViewController; }},
        {"accounts under my houses", "/ws/completeInfo/findUserAccountList",
         [] { return new UserHouseListViewController; }},
        {"followed communities", "/ws/completeInfo/attendCommunityList",
         [] { return new CommunitySwitchRootViewController; }},
    };
    for (const auto& c : cases) {
        // Counted per path and before make(), so requests sent while the screen is built or
        // configured fall inside the window, and earlier cases' requests to other paths never
        // shift this count.
        const std::size_t before = server.countOf(c.path);
        BaseViewController* screen = c.make();
        navigation->pushViewController(screen, false);
        // The case's name is streamed with each assertion so a failure names the list that broke.
        ASSERT_EQ(waitForTopScreen<BaseViewController>(navigation), screen) << c.name;
        settle();
        // settle() runs first so a late second ask, sent from a reply or a later lifecycle hook,
        // is already in the server's log when the difference is read.
        EXPECT_EQ(server.countOf(c.path) - before, 1u) << c.name;
        // Popping back to the root between cases means every screen opens over the same root, and
        // settle() lets the popped screen wind down before the next count starts.
        navigation->popToRootViewController(false);
        settle();
    }
}

}  // namespace
}  // namespace briarton::test
