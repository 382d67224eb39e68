// The community news page against the demo community: collecting, praising once however quickly
// tapped, and sharing the article's address without the token; a visitor is asked to register.
#include <functional>
#include <utility>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/NavigationBar.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "app/BusinessScreenTest.h"

namespace briarton::test {
namespace {

// In milliseconds; used as the page timeout handed to the page source and as the limit of every
// qWaitFor, so the page never gives up before the test stops waiting.
constexpr int kPageWait = 60000;
// Service paths whose request counts on the test server show how many collect and praise requests
// went out.
constexpr const char* kCollectPath = "/ws/communitynews/addCommunityNewsUserFavourite";
constexpr const char* kPraisePath = "/ws/communitynews/addCommunityNewsBizModulePraise";

// Signs in the demo owner, installs a page source that records shares without sending them, and
// shows a navigation controller with a bare root, so each test can push an article onto it.
class NewsPage : public BusinessScreenTest {
protected:
    NewsPage() {
        signIn(server, runtime.context().session, kDemoOwner, kDemoCommunity);
        origin = server.origin();
        WebPageSource source;
        // The share hook keeps the content and reports success at once, so a test can read the
        // URL, title, text and image and then see the success alert.
        source.share = [this](QWidget*, const ShareContent& content, std::function<void(const ShareResult&)> done) {
            shared.push_back(content);
            done({ShareResult::State::Success, {}});
        };
        // A page gives up only after the wait of these tests: the first page of a loaded machine
        // is slow. The time-out's own test shortens it.
        source.pageTimeout = std::chrono::milliseconds(kPageWait);
        // The page source is global state; the destructor resets it to an empty one so later tests
        // get the default.
        setWebPageSource(std::move(source));
        navigation = new CMTNavigationController(new BaseViewController);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
    }
    ~NewsPage() override { setWebPageSource({}); }

    // Builds the address the way the app would, with the current login token in the query, so the
    // share test can check that the token is taken out.
    NewsWebViewController* open(std::shared_ptr<Dict> record) {
        const std::string token = business.systemAccountManager().curLoginAccountToken();
        return open(std::move(record), QString::fromStdString(origin + "/backend/pages/news/CN2?id=CN2&token=" + token));
    }
    // The push is unanimated, so the article is on the stack at once; the page is given the same
    // shared record, so collect and praise changes it makes show up in the caller's Dict.
    NewsWebViewController* open(std::shared_ptr<Dict> record, const QString& address) {
        auto* page = new NewsWebViewController;
        page->setHidesBottomBarWhenPushed(true);
        page->setNetWorkDic(std::move(record));
        page->setWebURL(address);
        navigation->pushViewController(page, false);
        return page;
    }
    // An article whose page never loads: the bar works all the same.
    NewsWebViewController* openUnloadable(std::shared_ptr<Dict> record) {
        // The ftp address cannot load, so the page goes straight to its not-found state.
        return open(std::move(record), QStringLiteral("ftp://example.invalid/article"));
    }
    // Finds the page's button by object name and clicks it; the object names used by the tests
    // must match the page's widgets.
    void tap(NewsWebViewController* page, const char* button) {
        QTest::mouseClick(page->findChild<QAbstractButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    std::string origin;
    std::vector<ShareContent> shared;
    uikit::NavigationController* navigation;
};

// Favourite and praise start at "N" and "0", so each change the page makes is visible; every value
// in the record is a string.
TEST_F(NewsPage, CollectsPraisesOnceAndSharesTheAddressWithoutTheToken) {
    auto record = std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"},
                                              {"picUrl", origin + "/backend/pictures/garden.png"},
                                              {"isFavourite", "N"},
                                              {"isPraise", "N"},
                                              {"praise", "0"}});
    NewsWebViewController* page = open(record);
    // The test waits for the real page, not just the push, before it uses the article's own bar.
    ASSERT_TRUE(QTest::qWaitFor([page] { return page->pageView()->isShowingPage(); }, kPageWait));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    auto* count = page->findChild<QLabel*>(QStringLiteral("praiseCountLabel"));
    // The praise count label is hidden while the count is zero.
    EXPECT_FALSE(count->isVisible()) << "no praise yet";

    tap(page, "collectButton");
    // The test waits for the record to change rather than for the request, because the record
    // change happens after the reply.
    ASSERT_TRUE(pumpUntil([&] { return (*record)["isFavourite"] == "Y"; })) << "the list's own record changes";
    EXPECT_EQ(server.countOf(kCollectPath), 1u);

    // Two taps before any reply: the server must see one request, and the count must rise from "0"
    // to "1", not "2".
    tap(page, "praiseButton");
    tap(page, "praiseButton");
    ASSERT_TRUE(pumpUntil([&] { return (*record)["isPraise"] == "Y"; }));
    pumpPending();
    EXPECT_EQ(server.countOf(kPraisePath), 1u) << "a double tap praises once";
    EXPECT_EQ((*record)["praise"], "1");
    EXPECT_TRUE(count->isVisible());
    EXPECT_EQ(count->text(), QStringLiteral("1"));
    // A third tap after praising sends nothing, so the server count stays at one.
    tap(page, "praiseButton");
    pumpPending();
    EXPECT_EQ(server.countOf(kPraisePath), 1u) << "a praised article ignores the tap";
    // Gives animations time to settle before the screenshot.
    QTest::qWait(400);
    saveScreenshot(&window, QStringLiteral("news-page"));

    tap(page, "shareButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shared.empty(); }, kPageWait));
    // The shared address is the opened one with the "&token=" part removed; the id stays.
    EXPECT_EQ(shared[0].url.toStdString(), origin + "/backend/pages/news/CN2?id=CN2");
    EXPECT_EQ(shared[0].title, QStringLiteral("社区新闻"));
    EXPECT_TRUE(shared[0].text.contains(QStringLiteral("邻里节")));
    EXPECT_EQ(shared[0].imageUrl.toStdString(), origin + "/backend/pictures/garden.png");
    // The success alert appears only after the share hook calls back.
    ASSERT_TRUE(pumpUntil([&] { return window.findChild<uikit::AlertView*>() != nullptr; }));
    EXPECT_EQ(window.findChild<uikit::AlertView*>()->title(), QStringLiteral("分享成功"));
}

// The page never loads, so no web view is created and the not-found picture shows.
TEST_F(NewsPage, SharesAnArticleWhosePageCannotLoad) {
    auto record = std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}, {"isFavourite", "N"}, {"isPraise", "N"}, {"praise", "0"}});
    auto* page = openUnloadable(record);
    pumpPending();
    EXPECT_TRUE(page->pageView()->notFoundImageView()->isVisible());
    EXPECT_EQ(page->pageView()->webView(), nullptr);
    // The page answers its scripts as an empty page would, and the share still goes out.
    tap(page, "shareButton");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shared.empty(); }, kPageWait)) << "the share button did nothing";
}

// An article whose server never answers shows that it waits, then gives up as a failed page does,
// once the time-out has passed on virtual time.
TEST_F(NewsPage, AnArticleThatNeverAnswersShowsTheSpinnerThenTheNotFoundPicture) {
    // Copies the current source so only the timeout and timer source change; the test's virtual
    // clock then decides when the 1500 ms timeout fires.
    WebPageSource source = webPageSource();
    source.pageTimeout = std::chrono::milliseconds(1500);
    source.timers = &clock;
    setWebPageSource(std::move(source));
    const std::string held = "/pages/news/CN2";
    // The server holds this path's reply for 60 s, long past the timeout, so only the timeout can
    // end the wait.
    server.scriptReply(held, ScriptedReply{200, "<html><body>late</body></html>", std::chrono::seconds(60)});
    auto record = std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}, {"isFavourite", "N"}, {"isPraise", "N"}, {"praise", "0"}});
    NewsWebViewController* page = open(record);
    // The test waits until the page's request has reached the server, so the page is loading
    // before virtual time moves.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.countOf(held) == 1; }, kPageWait));
    // 1499 ms is one short of the 1500 ms timeout, so the spinner must still run; the next 1 ms
    // crosses it, and the page shows the not-found picture.
    clock.advance(std::chrono::milliseconds(1499));
    pumpPending();
    EXPECT_TRUE(page->pageView()->loadWebWaiting()->isAnimating());
    EXPECT_TRUE(page->pageView()->loadWebWaiting()->isVisible()) << "a white page with no sign";
    saveScreenshot(&window, QStringLiteral("news-article-waiting"));
    clock.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->pageView()->notFoundImageView()->isVisible(); }, kPageWait));
    EXPECT_FALSE(page->pageView()->loadWebWaiting()->isAnimating());
    EXPECT_TRUE(page->findChild<QAbstractButton*>(QStringLiteral("backButton"))->isVisible()) << "a way back";
}

// The article hides the navigation bar; whichever way the navigation leaves it, the screen shown
// next has its bar again: the news list hides it for itself, the launcher's screen does not.
TEST_F(NewsPage, TheBarComesBackWhenTheArticleIsLeft) {
    // The article is left in two ways: the page's own back button, and popping to the root from
    // outside the page.
    const std::pair<const char*, std::function<void(NewsWebViewController*)>> ways[] = {
        {"its own back button", [this](NewsWebViewController* page) { tap(page, "backButton"); }},
        {"back to the root", [this](NewsWebViewController*) { navigation->popToRootViewController(false); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        auto* page = openUnloadable(std::make_shared<Dict>(Dict{{"communityNewsId", "CN2"}}));
        pumpPending();
        ASSERT_TRUE(navigation->isNavigationBarHidden());
        leave(page);
        // The test waits until only the root remains, so the bar check reads the root's own state.
        ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 1; }));
        EXPECT_FALSE(navigation->isNavigationBarHidden());
    }
}

// A visitor who answers "确定" to the registration question gets the registration with its bar and
// back button, and back on the article the page is as it was, bar hidden again.
TEST_F(NewsPage, AVisitorAskedToRegisterCanComeBackFromTheRegistration) {
    // Listens for the login announcement before the visitor login starts, so the reply cannot be
    // missed; its loginResult must be "0" before the loop runs.
    Announcements entered(defaultNotificationCenter(), AccountAnnouncements::kLogin.ui());
    business.systemAccountManager().requestFastVisitWithCommunityId(std::string(kDemoCommunity));
    ASSERT_TRUE(pumpUntil([&] { return !entered.received.empty(); }));
    ASSERT_EQ(entered.received[0]->value("loginResult", ""), "0");
    // Both bar buttons ask a visitor to register, so the same round trip runs for each.
    for (const char* button : {"collectButton", "praiseButton"}) {
        SCOPED_TRACE(button);
        auto* page = openUnloadable(std::make_shared<Dict>(
            Dict{{"communityNewsId", "CN2"}, {"isFavourite", "N"}, {"isPraise", "N"}, {"praise", "0"}}));
        pumpPending();
        ASSERT_TRUE(navigation->isNavigationBarHidden());

        tap(page, button);
        // Button index 1 is the first button after the cancel button at index 0.
        auto* yes = window.findChild<QAbstractButton*>(QStringLiteral("alertButton1"));
        ASSERT_NE(yes, nullptr) << "no registration question";
        EXPECT_EQ(yes->text(), QStringLiteral("确定"));
        QTest::mouseClick(yes, Qt::LeftButton);
        RegiterViewController* registration = nullptr;
        // Polls until the top screen is the registration and has fully appeared, and keeps the
        // pointer for the checks after.
        ASSERT_TRUE(pumpUntil([&] {
            registration = qobject_cast<RegiterViewController*>(navigation->topViewController());
            return registration && registration->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
        })) << "no registration";
        pumpPending();
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the registration shows its bar";
        // The back button belongs to the navigation bar, not to the article page.
        auto* back = navigation->navigationBar()->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        saveScreenshot(&window, QStringLiteral("news-page-visitor-registration"));

        QTest::mouseClick(back, Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] {
            return navigation->topViewController() == page &&
                   page->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
        })) << "no way back";
        pumpPending();
        EXPECT_TRUE(navigation->isNavigationBarHidden()) << "the article hides the bar again";
        // Neither button sent a request for the visitor.
        EXPECT_EQ(server.countOf(kCollectPath) + server.countOf(kPraisePath), 0u);
        // Pops the article, so the next round starts again from the bare root.
        navigation->popViewController(false);
        pumpPending();
    }
}

}  // namespace
}  // namespace briarton::test
