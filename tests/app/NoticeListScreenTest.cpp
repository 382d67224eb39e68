// The notice list against the demo community: the first page, then every older notice by
// scrolling past the end, a refresh on the next appearance, cards as tall as their summaries, and
// a card that opens its notice's page with the token.
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/Announcements/NewsAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/TokenOrigins.h"
#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// Server path for pages of notices; the tests count its requests and read their fields.
constexpr const char* kNoticePath = "/ws/communitybulletin/findSelfCommunityBulletin";
// The number of notices the demo community holds, which is more than one page.
constexpr std::size_t kDemoNotices = 24;

// Signs in, lets only the test server's origin receive the token, and pushes the notice list onto
// a controller already in the visible window. The list's first request therefore starts during
// setup.
class NoticeList : public BusinessScreenTest {
protected:
    NoticeList() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        const TokenOrigins origins({server.baseUrl()});
        WebPageSource source;
        // The TokenOrigins is copied into the lambda, so the hook stays valid after the
        // constructor returns.
        source.mayReceiveToken = [origins](const std::string& url) { return origins.mayReceiveToken(url); };
        setWebPageSource(std::move(source));
        screen = new NewsListViewController;
        screen->setTitle(QStringLiteral("通知公告"));
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        navigation->pushViewController(screen, false);
    }
    ~NoticeList() override { setWebPageSource({}); }

    uikit::NavigationController* navigation;
    NewsListViewController* screen;
};

TEST_F(NoticeList, PagesThroughEveryNoticeRefreshesOnReturnAndOpensANoticeWithTheToken) {
    ASSERT_TRUE(pumpUntil([&] { return !screen->objectArray().empty(); }));
    const std::size_t firstPage = screen->objectArray().size();
    EXPECT_LT(firstPage, kDemoNotices) << "the demo has more notices than one page";
    // The first request carries no refreshTime field.
    EXPECT_FALSE(server.requestsTo(kNoticePath).front().field("refreshTime")) << "nothing stored: the first page";
    pumpPending();
    saveScreenshot(&window, QStringLiteral("notice-list"));

    // Past the end, one request at a time, until the server has nothing older.
    QScrollBar* bar = screen->tableView()->verticalScrollBar();
    // At most five rounds, ending early once all 24 notices are held. Each round sets the bar to
    // its maximum twice and waits for loading to finish. The count must grow by exactly one, so
    // reaching the end again while loading asks for nothing more.
    for (int round = 0; round < 5 && screen->objectArray().size() < kDemoNotices; ++round) {
        const std::size_t before = server.countOf(kNoticePath);
        bar->setValue(bar->maximum());
        bar->setValue(bar->maximum());
        ASSERT_TRUE(pumpUntil([&] { return !screen->tableView()->isLoadingMore(); }));
        EXPECT_EQ(server.countOf(kNoticePath), before + 1) << "one request per end reached";
    }
    EXPECT_EQ(screen->objectArray().size(), kDemoNotices);
    // Older pages are asked for with a moreTime field.
    EXPECT_TRUE(server.requestsTo(kNoticePath).back().field("moreTime"));

    // Back on the list: a refresh from the newest mark.
    const std::size_t before = server.countOf(kNoticePath);
    // Pushing and popping a plain screen makes the list appear again, which sends a refresh with
    // refreshTime.
    navigation->pushViewController(new BaseViewController, false);
    navigation->popViewController(false);
    ASSERT_TRUE(server.waitForRequests(kNoticePath, before + 1));
    EXPECT_TRUE(server.requestsTo(kNoticePath).back().field("refreshTime"));

    // Tapping row 0 pushes a web page titled as the list. Its address is the notice's url with
    // "&token=" and the current token appended, since the url already has a query.
    screen->tableView()->tapRowAtIndexPath({0, 0});
    auto* page = qobject_cast<WebViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("通知公告"));
    const std::string token = business.systemAccountManager().curLoginAccountToken();
    EXPECT_EQ(page->webURL().toStdString(),
              *screen->objectArray()[0]->url() + "&token=" + token);
}

// A drag with the mouse scrolls the notices and opens none of them.
TEST_F(NoticeList, ADragScrollsTheNoticesAndOpensNone) {
    ASSERT_TRUE(pumpUntil([&] { return !screen->objectArray().empty(); }));
    pumpPending();
    QWidget* viewport = screen->tableView()->viewport();
    ASSERT_GT(screen->tableView()->verticalScrollBar()->maximum(), 0);
    // The drag runs from near the bottom to near the top of the viewport, which moves the notices
    // up.
    dragAsAMouseWould(viewport, QPoint(viewport->width() / 2, viewport->height() - 30), QPoint(viewport->width() / 2, 30));
    EXPECT_GT(screen->tableView()->verticalScrollBar()->value(), 0);
    // Once the follower stops, the list is still on top, so the drag opened no notice.
    ASSERT_TRUE(pumpUntil([&] { return !uikit::DragFollower::of(screen->tableView())->isScrolling(); }));
    pumpPending();
    EXPECT_EQ(navigation->topViewController(), screen);
}

// Shown again, the list asks for newer notices: a reply with nothing new leaves its cards as they
// are, and one with a new notice builds them again, the new one first.
TEST_F(NoticeList, ShownAgainItBuildsItsCardsAgainOnlyForNewNotices) {
    // Counts list replies announced to the UI, so each showing can wait for its own reply.
    Announcements replies{defaultNotificationCenter(), NewsAnnouncements::kList.ui()};
    ASSERT_TRUE(pumpUntil([&] { return !screen->objectArray().empty(); }));
    pumpPending();
    // Pushing and popping a plain screen shows the list again; the helper returns after the reply
    // arrives and is pumped through.
    const auto showAgain = [&] {
        const std::size_t before = replies.received.size();
        navigation->pushViewController(new BaseViewController, false);
        navigation->popViewController(false);
        EXPECT_TRUE(pumpUntil([&] { return replies.received.size() > before; }));
        pumpPending();
    };
    const auto firstTitle = [&] {
        QWidget* row = screen->tableView()->rowWidget({0, 0});
        auto* title = row ? row->findChild<QLabel*>(QStringLiteral("noticeTitle")) : nullptr;
        return title ? title->text() : QString();
    };
    const std::size_t notices = screen->objectArray().size();
    // A QPointer to the first card stays non-null while that widget lives, so its survival shows
    // the rows were not rebuilt.
    const QPointer<QWidget> card = screen->tableView()->rowWidget({0, 0});
    ASSERT_TRUE(card);

    showAgain();
    EXPECT_TRUE(card) << "built again with nothing new";
    EXPECT_EQ(screen->tableView()->rowWidget({0, 0}), card.data());
    EXPECT_EQ(screen->objectArray().size(), notices);

    const std::string address = server.baseUrl() + "/pages/notice/N99?id=N99";
    // Adds one notice to the server's data, so the next refresh returns something new.
    server.withState([&address](CommunityState& state) {
        state.data["notices"].push_back(Dict{{"communityBulletinId", "N99"},
                                             {"communityId", kDemoCommunity},
                                             {"title", "新的通知"},
                                             {"sendTime", "2030-01-01 08:00:00"},
                                             {"importantLevelCode", "02"},
                                             {"url", address},
                                             {"introduction", "新的通知的内容"}});
    });
    showAgain();
    // The old card was destroyed because the rows were rebuilt.
    EXPECT_FALSE(card) << "not built again with a new notice";
    EXPECT_EQ(screen->objectArray().size(), notices + 1);
    EXPECT_EQ(firstTitle(), QStringLiteral("新的通知"));
}

// The summary drives row height: even an empty one measures one line, and a 200-character summary
// at width 320 needs more than twice that height.
TEST(NoticeCard, IsAsTallAsItsSummaryAndTheTokenJoinsTheAddressProperly) {
    const int oneLine = NewsListViewController::rowHeightFor(QString(), 320);
    EXPECT_GT(oneLine, 70) << "the six spaces measure one line";
    EXPECT_LT(oneLine, 100);
    const int long_ = NewsListViewController::rowHeightFor(QString(200, QChar(0x6C34)), 320);
    EXPECT_GT(long_, oneLine * 2);

    // The address joins the token with "&" when the url has a query and with "?" when it has none,
    // and it leaves urls outside the allowed origin unchanged.
    const TokenOrigins origins({"http://127.0.0.1:8080"});
    WebPageSource source;
    source.mayReceiveToken = [origins](const std::string& url) { return origins.mayReceiveToken(url); };
    setWebPageSource(std::move(source));
    const struct {
        const char* url;
        const char* expected;
    } cases[] = {
        {"http://127.0.0.1:8080/n?id=1", "http://127.0.0.1:8080/n?id=1&token=T"},
        {"http://127.0.0.1:8080/n", "http://127.0.0.1:8080/n?token=T"},
        {"http://elsewhere.example/n?id=1", "http://elsewhere.example/n?id=1"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewsListViewController::noticeAddress(c.url, "T").toStdString(), c.expected) << c.url;
    }
    // The page source is global, so the test resets it before returning.
    setWebPageSource({});
}

}  // namespace
}  // namespace briarton::test
