// The activity list against the demo community: stored rows first, the first page or a refresh
// as the list has rows, and a row that opens the activity's page with the token only where the
// page may have it.
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/TokenOrigins.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/ActivityListViewController.h"
#include "ViewController/Routing/ModuleLinkSource.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

constexpr const char* kActivityPath = "/ws/activity/findActivityList";

class ActivityList : public BusinessScreenTest {
protected:
    ActivityList() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        ImageDownloader::setShared(&downloader);
        const TokenOrigins origins({server.baseUrl()});
        setModuleLinkSource({"", [origins](const std::string& url) { return origins.mayReceiveToken(url); }, {}, {}, {}, {}});
        screen = new ActivityListViewController;
        screen->setTitle(QStringLiteral("社区活动"));
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        navigation->pushViewController(screen, false);
    }
    ~ActivityList() override {
        setModuleLinkSource({});
        window.setRootViewController(nullptr);
        pumpPending();
        ImageDownloader::setShared(nullptr);
    }

    CurlHttpTransport transport;
    TemporaryDirectory caches;
    ImageDownloader downloader{caches.path(), transport};
    uikit::NavigationController* navigation;
    ActivityListViewController* screen;
};

TEST_F(ActivityList, AsksForTheFirstPageThenRefreshesAndARowOpensItsPageWithTheToken) {
    ASSERT_TRUE(pumpUntil([&] { return screen->objectArray().size() == 3; }));
    ASSERT_EQ(server.countOf(kActivityPath), 1u);
    EXPECT_FALSE(server.requestsTo(kActivityPath).front().field("refreshTime")) << "nothing stored: the first page";
    // The rows on screen show their photos once the downloader brings them.
    ASSERT_TRUE(server.waitForRequests("/pictures/playground.png", 1));
    ASSERT_TRUE(server.waitForRequests("/pictures/pool.png", 1));
    QTest::qWait(500);
    saveScreenshot(&window, "activity-list");

    // Back on the list with rows: a refresh from the newest mark.
    navigation->pushViewController(new BaseViewController, false);
    navigation->popViewController(false);
    ASSERT_TRUE(server.waitForRequests(kActivityPath, 2));
    EXPECT_TRUE(server.requestsTo(kActivityPath).at(1).field("refreshTime"));

    screen->tableView()->tapRowAtIndexPath({0, 0});
    auto* page = qobject_cast<WebViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("活动详情"));
    const std::string token = business.systemAccountManager().curLoginAccountToken();
    EXPECT_EQ(page->webURL().toStdString(),
              server.origin() + "/backend/pages/activity/A1?access_token=" + token);
}

}  // namespace
}  // namespace briarton::test
