#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Business/Announcements/CommunityNewsAnnouncements.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/AppDoorServices.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ActivityIndicatorView.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/DragFollower.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Account/MyRootViewController.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Account/SettingRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/ShoppingWebViewController.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Guide/WaitingViewController.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/Home/DoorOpeningOverlay.h"
#include "ViewController/Home/HomeRootViewController.h"
#include "ViewController/Home/News/CommunityNewsListViewController.h"
#include "ViewController/Home/News/NewsWebViewController.h"
#include "ViewController/Home/SESpringBoard.h"
#include "ViewController/Home/ScrollImageViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "ViewController/Service/CallCenterViewController.h"
#include "ViewController/TabBar/CMTabBar.h"
#include "ViewController/TabBar/CMTabBarButton.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "ViewController/Tenement/TenementRootViewController.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/CommunityServer.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

constexpr const char* kOwner = "13800000001";
constexpr const char* kOwnerPassword = "123456";
constexpr const char* kDoorOne = "0a1b2c3d";
constexpr const char* kDoorTwo = "0a1b2c3e";
constexpr const char* kNewsListPath = "/ws/communitynews/findCommunityNewsList";
constexpr int kLauncherItems = 13;
constexpr int kModuleRows = 5;
constexpr int kAds = 3;

// The app against the demo community, with the demo's doors among simulated controllers.
class HomeTab : public ::testing::Test {
protected:
    ~HomeTab() override {
        app.reset();
        pumpPending();
    }

    void launch() {
        app.reset();
        pumpPending();
        AppSettings settings;
        settings.service.serverBase = server.baseUrl();
        settings.doorFrameKey = "00112233445566778899aabbccddeeff";
        settings.doorDevicePassword = "0x12345678";
        settings.simulatedDoors = {SimulatedDoor{kDoorOne, std::string("DH") + kDoorOne},
                                   SimulatedDoor{kDoorTwo, std::string("DH") + kDoorTwo}};
        app = std::make_unique<AppDelegate>(AppFolders{directory.path(), directory.path(), directory / "cache", {}},
                                            settings, secrets);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        // The launch ends behind the waiting page: on the login screen, or on the tabs once logged in.
        ASSERT_TRUE(pumpUntil(
            [&] { return !qobject_cast<WaitingViewController*>(app->window()->rootViewController()); }));
    }

    void logInAsTheOwner() {
        auto* navigation = qobject_cast<CMTNavigationController*>(app->window()->rootViewController());
        ASSERT_NE(navigation, nullptr);
        auto* login = qobject_cast<LoginRootViewController*>(navigation->topViewController());
        ASSERT_NE(login, nullptr);
        logInThroughTheLoginScreen(app->window(), *login, QString::fromLatin1(kOwner),
                                   QString::fromLatin1(kOwnerPassword));
        ASSERT_TRUE(waitForHome());
    }

    ::testing::AssertionResult waitForHome() {
        if (pumpUntil([&] { return app->tabCtl() && app->window()->rootViewController() == app->tabCtl() && home(); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no home tab";
    }
    uikit::NavigationController* homeNavigation() const {
        return qobject_cast<uikit::NavigationController*>(app->tabCtl()->viewControllers().at(0));
    }
    HomeRootViewController* home() const {
        return app->tabCtl() ? qobject_cast<HomeRootViewController*>(homeNavigation()->viewControllers().value(0))
                             : nullptr;
    }
    // The home tab filled from the server's configuration.
    ::testing::AssertionResult waitForFilledHome() {
        const bool filled = pumpUntil([&] {
            HomeRootViewController* screen = home();
            return screen && screen->springBoard() && screen->springBoard()->items().size() == kLauncherItems &&
                   screen->findChildren<QWidget*>(QStringLiteral("moduleRow")).size() == kModuleRows &&
                   screen->scrollImageCtl() && screen->scrollImageCtl()->imageCount() == kAds;
        });
        return filled ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "the home tab stays empty";
    }
    void waitForTheAdvertisementToGo() {
        ASSERT_TRUE(pumpUntil([&] { return !app->window()->findChild<AdvertisingViewController*>(); }));
    }
    SEMenuItem* launcherItem(const QString& title) const {
        for (SEMenuItem* item : home()->springBoard()->items()) {
            if (item->titleText() == title) {
                return item;
            }
        }
        return nullptr;
    }
    // Turns the launcher to the item's page and taps the item, as a user does.
    void tapLauncherItem(const QString& title) {
        SEMenuItem* item = launcherItem(title);
        ASSERT_NE(item, nullptr) << title.toStdString();
        uikit::PagingScrollView* container = home()->springBoard()->itemsContainer();
        container->setContentOffset(item->tag() / 8 * container->width(), false);
        const QPoint centre = container->contentView()->mapTo(container, item->geometry().center());
        QTest::mouseClick(container, Qt::LeftButton, {}, centre);
    }
    // The owner on the home tab, filled from the server's configuration.
    ::testing::AssertionResult onTheFilledHomeAsTheOwner() {
        launch();
        logInAsTheOwner();
        waitForTheAdvertisementToGo();
        return waitForFilledHome();
    }
    // The news list, opened from the launcher; null when it never showed.
    CommunityNewsListViewController* openTheNews() {
        tapLauncherItem(QStringLiteral("社区新闻"));
        return pushedScreen<CommunityNewsListViewController>();
    }
    void tapModuleRow(const QString& title) {
        for (QWidget* row : home()->findChildren<QWidget*>(QStringLiteral("moduleRow"))) {
            if (row->findChild<QLabel*>(QStringLiteral("moduleTitle"))->text() == title) {
                QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 40));
                return;
            }
        }
        FAIL() << "no module row " << title.toStdString();
    }
    template <typename Screen = uikit::ViewController>
    Screen* pushedScreen() {
        Screen* screen = nullptr;
        pumpUntil([&] {
            screen = qobject_cast<Screen*>(homeNavigation()->topViewController());
            return screen && screen != static_cast<uikit::ViewController*>(home()) &&
                   screen->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
        });
        return screen;
    }
    void goBack() {
        homeNavigation()->popToRootViewController(false);
        pumpPending();
    }
    QAbstractButton* visibleButton(const char* name) const {
        for (auto* button : app->window()->findChildren<QAbstractButton*>(QString::fromLatin1(name))) {
            if (button->isVisible()) {
                return button;
            }
        }
        return nullptr;
    }
    QString shownAlert() const {
        auto* alert = app->window()->findChild<uikit::AlertView*>();
        return alert && alert->isVisible() ? alert->message() : QString();
    }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    InMemorySecretStore secrets;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(HomeTab, TheOwnerSeesTheConfiguredHomeOpensADoorAndWebPagesGetTheTokenOnlyOnOurOrigin) {
    launch();
    logInAsTheOwner();
    ASSERT_TRUE(waitForFilledHome());
    waitForTheAdvertisementToGo();
    HomeRootViewController* screen = home();
    EXPECT_NE(screen->springBoard()->pageControl(), nullptr) << "thirteen items take two pages";
    // The banner, the icons and the module rows.
    ASSERT_TRUE(waitForPictures(server, {"garden.png", "gate.png", "library.png", "lobby.png", "playground.png", "pool.png"}));
    saveScreenshot(app->window(), "home-owner");

    // The door item: a simulated door opens behind the overlay, also when the launcher is rebuilt
    // meanwhile, and a second tap starts nothing.
    DoorOpeningOverlay* door = screen->doorOpener();
    tapLauncherItem(QStringLiteral("开门"));
    ASSERT_TRUE(door->isShown());
    screen->reloadData();
    tapLauncherItem(QStringLiteral("开门"));
    ASSERT_TRUE(pumpUntil([&] { return door->tips() && door->tips()->text() == QStringLiteral("开门成功"); }));
    EXPECT_EQ(server.countOf("/ws/appconfig/findFirstPageModuleList"), 2u);
    saveScreenshot(app->window(), "home-door-opened");
    ASSERT_TRUE(pumpUntil([&] { return !door->isShown(); }));
    EXPECT_EQ(app->doors().simulatedDoors().size(), 2u);

    const std::string token = app->business().systemAccountManager().curLoginAccountToken();
    ASSERT_FALSE(token.empty());
    tapLauncherItem(QStringLiteral("邻里商城"));
    auto* page = pushedScreen<WebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->webURL().toStdString(), server.origin() + "/backend/pages/mall?from=app&access_token=" + token);
    EXPECT_TRUE(page->isActivity());
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("邻里商城"));
    goBack();

    tapLauncherItem(QStringLiteral("周边优惠"));
    page = pushedScreen<WebViewController>();
    ASSERT_NE(page, nullptr);
    // The same server under another name is another origin.
    std::string otherOrigin = server.origin();
    otherOrigin.replace(otherOrigin.find("127.0.0.1"), 9, "localhost");
    EXPECT_EQ(page->webURL().toStdString(), otherOrigin + "/backend/pages/offers") << "no token for another host";
    goBack();

    // A double click on a module row opens one screen.
    for (QWidget* row : screen->findChildren<QWidget*>(QStringLiteral("moduleRow"))) {
        if (row->findChild<QLabel*>(QStringLiteral("moduleTitle"))->text() == QStringLiteral("社区介绍")) {
            // Two clicks in a row, as a double click brings them.
            QPointer<QWidget> tapped = row;
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 40));
            ASSERT_TRUE(tapped) << "the rows stay while a screen is pushed";
            QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(150, 40));
            break;
        }
    }
    page = pushedScreen<WebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->webURL().toStdString(), server.origin() + "/backend/pages/about") << "module rows add no token";
    EXPECT_EQ(homeNavigation()->viewControllers().size(), 2);
    goBack();

    // A property module opens its own screen, titled as the item and without the tab bar.
    tapLauncherItem(QStringLiteral("报修"));
    auto* reports = pushedScreen<ReportListViewController>();
    ASSERT_NE(reports, nullptr);
    EXPECT_EQ(reports->titleLabel()->text(), QStringLiteral("报修"));
    EXPECT_TRUE(reports->hidesBottomBarWhenPushed());
    saveScreenshot(app->window(), "home-report-list");
    goBack();

    // The title opens the community switch, the phone button the service desk.
    QTest::mouseClick(visibleButton("middleTitleButton"), Qt::LeftButton);
    uikit::ViewController* opened = pushedScreen();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->objectName(), QStringLiteral("CommunitySwitchRootViewController"));
    goBack();
    QTest::mouseClick(visibleButton("rightButton"), Qt::LeftButton);
    ASSERT_NE(pushedScreen<CallCenterViewController>(), nullptr);
    goBack();

    // The statistics of the taps reached the server.
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/appModuleHitNums", 5));
}

// The launcher's news item: the carousel and the categories of the community, every article page
// by page, a category's own articles, a late page of a category the user has left dropped, and an
// article opened with the list's own record and the token.
TEST_F(HomeTab, TheOwnerPagesThroughTheCommunityNewsChoosesACategoryAndOpensAnArticle) {
    constexpr std::size_t kArticles = 13;
    ASSERT_TRUE(onTheFilledHomeAsTheOwner());
    auto* list = openTheNews();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(homeNavigation()->isNavigationBarHidden());
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("newsTitleLabel"))->text(), QStringLiteral("社区新闻"));
    ASSERT_TRUE(pumpUntil([&] {
        return !list->objectArray().empty() && list->dicArray().size() == 3 && list->carousel()->imageCount() > 0;
    }));
    const std::size_t firstPage = list->objectArray().size();
    EXPECT_LT(firstPage, kArticles) << "the demo has more articles than one page";
    const auto first = server.requestsTo(kNewsListPath).front();
    EXPECT_EQ(first.field("pageIndex"), "1");
    EXPECT_EQ(first.field("region"), "01");
    EXPECT_FALSE(first.field("sortCode")) << "全部 sends no category";
    pumpPending();
    saveScreenshot(app->window(), QStringLiteral("community-news-list"));

    QScrollBar* bar = list->tableView()->verticalScrollBar();
    for (int round = 0; round < 3 && list->objectArray().size() < kArticles; ++round) {
        bar->setValue(bar->maximum());
        bar->setValue(bar->maximum());
        ASSERT_TRUE(pumpUntil([&] { return !list->tableView()->isLoadingMore(); }));
    }
    EXPECT_EQ(list->objectArray().size(), kArticles);
    EXPECT_EQ(server.requestsTo(kNewsListPath).back().field("pageIndex"), "2");
    const std::size_t requests = server.countOf(kNewsListPath);
    bar->setValue(bar->maximum());
    pumpPending();
    EXPECT_EQ(server.countOf(kNewsListPath), requests) << "no page past the last";

    // A category: its first page only, with its code; a late page of another category is dropped.
    QTest::mouseClick(list->findChild<QPushButton*>(QStringLiteral("category_02")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return list->objectArray().size() == 5; }));
    EXPECT_EQ(server.requestsTo(kNewsListPath).back().field("sortCode"), "02");
    Dict stale = Dict{{"ResultCode", "0"}, {"pageIndex", "1"}, {"totalPage", "1"}, {"sortCode", "01"},
                      {"objectArray", Dict::array({Dict{{"communityNewsId", "X"}, {"title", "X"}}})}};
    defaultNotificationCenter().post(CommunityNewsAnnouncements::kList.ui(), makeUserInfo(stale));
    stale.erase("sortCode");
    defaultNotificationCenter().post(CommunityNewsAnnouncements::kList.ui(), makeUserInfo(stale));
    pumpPending();
    EXPECT_EQ(list->objectArray().size(), 5u) << "replies for other categories change nothing";
    pumpPending();
    saveScreenshot(app->window(), QStringLiteral("community-news-category"));

    // A new dictionary redraws the categories and keeps the chosen one; the articles, which no
    // dictionary changes, are not asked for again.
    const RequestIdentity::Id beforeDictionary = list->paging().replies().latestRequest(CommunityNewsAnnouncements::kList);
    const std::shared_ptr<Dict> shown = list->objectArray()[0];
    for (const char* isNew : {"0", "1"}) {
        answerLatest(list->replies(), ConfigAnnouncements::kDictionary, Dict{{"ResultCode", "0"}, {"isNew", isNew}});
    }
    pumpPending();
    EXPECT_EQ(list->paging().replies().latestRequest(CommunityNewsAnnouncements::kList), beforeDictionary);
    EXPECT_EQ(list->objectArray()[0], shown);
    EXPECT_EQ(list->selectedCode(), "02");
    EXPECT_EQ(list->dicArray().size(), 3u);
    EXPECT_NE(list->findChild<QPushButton*>(QStringLiteral("category_02")), nullptr);

    // A click on the article's title, not only on its picture, opens it.
    clickAsAMouseWould(list->tableView()->cellForRowAtIndexPath({0, 0})->findChild<QWidget*>(QStringLiteral("newsTitle")));
    auto* page = pushedScreen<NewsWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->netWorkDic(), list->objectArray()[0]) << "the list's own record";
    const std::string token = BusinessManager::sharedManager().systemAccountManager().curLoginAccountToken();
    EXPECT_EQ(page->webURL().toStdString(), textForKey(*list->objectArray()[0], "url").value() + "&token=" + token);
}

// What `make run` offers the demo owner: the launcher's visitor item opens the pass form, whose
// first house and inviter are filled, and one tap issues a pass with its QR code.
// The home tab, the news list and the 我的 tab follow a drag with the mouse: the list moves, the
// screen under the pointer is not opened, and a press that does not move still opens its row.
TEST_F(HomeTab, ADragScrollsTheHomeTabTheNewsAndTheMyTabAndAStillPressStillTaps) {
    ASSERT_TRUE(onTheFilledHomeAsTheOwner());
    const auto myNavigation = [&] {
        return qobject_cast<uikit::NavigationController*>(app->tabCtl()->viewControllers().at(3));
    };
    struct Case {
        const char* name;
        std::function<uikit::TableView*()> open;
        std::function<uikit::NavigationController*()> navigation;
    };
    const std::vector<Case> cases = {
        {"home", [&] { return home()->findChild<uikit::TableView*>(QStringLiteral("m_tableView")); },
         [&] { return homeNavigation(); }},
        {"news",
         [&]() -> uikit::TableView* {
             auto* list = openTheNews();
             if (!list || !pumpUntil([&] { return list->objectArray().size() >= 5; })) {
                 return nullptr;
             }
             return list->tableView();
         },
         [&] { return homeNavigation(); }},
        {"我的",
         [&]() -> uikit::TableView* {
             QTest::mouseClick(app->tabCtl()->tabBar()->buttons().at(3), Qt::LeftButton);
             auto* mine = qobject_cast<MyRootViewController*>(myNavigation()->viewControllers().value(0));
             if (!mine || !pumpUntil([&] { return !mine->netWorkDic().is_null(); })) {
                 return nullptr;
             }
             return mine->tableView();
         },
         myNavigation},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<uikit::TableView> table = c.open();
        ASSERT_NE(table, nullptr);
        pumpPending();
        uikit::ViewController* top = c.navigation()->topViewController();
        QWidget* viewport = table->viewport();
        ASSERT_GT(table->verticalScrollBar()->maximum(), 0) << "the list is taller than the window";
        dragAsAMouseWould(viewport, QPoint(viewport->width() / 2, viewport->height() - 30), QPoint(viewport->width() / 2, 30));
        EXPECT_GT(table->verticalScrollBar()->value(), 0) << "the list did not follow the drag";
        ASSERT_TRUE(pumpUntil([&] { return !uikit::DragFollower::of(table)->isScrolling(); }));
        pumpPending();
        EXPECT_EQ(c.navigation()->topViewController(), top) << "the drag opened the row under it";
        saveScreenshot(app->window(), QStringLiteral("dragged-%1").arg(QString::fromUtf8(c.name)));
    }
    // A press that hardly moves on 我的's last row, 设置, opens it: the row can be reached by a drag.
    auto* mine = qobject_cast<MyRootViewController*>(myNavigation()->viewControllers().value(0));
    QWidget* settings = mine->tableView()->rowWidget({0, 8});
    ASSERT_TRUE(settings->visibleRegion().boundingRect().height() >= 20) << "设置 is in view after the drag";
    QWindow* window = app->window()->windowHandle();
    const QPoint at = window->mapFromGlobal(settings->mapToGlobal(QPoint(settings->width() / 2, 20)));
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(window, at + QPoint(2, 3));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at + QPoint(2, 3));
    EXPECT_TRUE(pumpUntil([&] { return qobject_cast<SettingRootViewController*>(myNavigation()->topViewController()); }));
}

// Notches of the wheel past the top of the news are one pull: they reload the list once, though
// the reload ends between them; after a pause the next notches pull again.
TEST_F(HomeTab, TheWheelPastTheTopReloadsTheNewsOncePerRunOfNotches) {
    ASSERT_TRUE(onTheFilledHomeAsTheOwner());
    auto* list = openTheNews();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !list->objectArray().empty(); }));
    pumpPending();
    uikit::TableView* table = list->tableView();
    ulong time = 1000;
    const auto notch = [&](ulong after) {
        time += after;
        QWheelEvent event(QPointF(100, 100), table->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        event.setTimestamp(time);
        QCoreApplication::sendEvent(table->viewport(), &event);
        // The reload's answer comes before the next notch, as from a quick server.
        ASSERT_TRUE(pumpUntil([&] { return !table->isRefreshing(); }));
    };
    for (const int notches : {10, 40}) {
        SCOPED_TRACE(notches);
        const std::size_t before = server.countOf(kNewsListPath);
        notch(uikit::TableView::kWheelPauseMs + 1);
        for (int i = 1; i < notches; ++i) {
            notch(50);
        }
        pumpPending();
        EXPECT_EQ(server.countOf(kNewsListPath), before + 1);
    }
}

TEST_F(HomeTab, TheOwnerIssuesAVisitorPassFromTheLauncher) {
    launch();
    logInAsTheOwner();
    ASSERT_TRUE(waitForFilledHome());
    waitForTheAdvertisementToGo();
    tapLauncherItem(QStringLiteral("访客通行"));
    auto* visitor = pushedScreen<VisitorRootViewController>();
    ASSERT_NE(visitor, nullptr);
    EXPECT_EQ(visitor->titleLabel()->text(), QStringLiteral("访客通行"));
    EXPECT_TRUE(visitor->hidesBottomBarWhenPushed());
    auto* house = visitor->findChild<QLabel*>(QStringLiteral("houseLabel"));
    ASSERT_TRUE(pumpUntil([&] { return house && house->text() == QStringLiteral("1栋1单元101"); }));
    ASSERT_FALSE(visitor->findChild<QLineEdit*>(QStringLiteral("inviteField"))->text().isEmpty());

    QTest::mouseClick(visitor->findChild<QPushButton*>(QStringLiteral("produceButton")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] {
        auto* qr = visitor->findChild<QLabel*>(QStringLiteral("qrImageView"));
        return qr && !qr->pixmap().isNull();
    }));
    EXPECT_EQ(shownAlert(), QString());
    saveScreenshot(app->window(), "home-visitor-pass");
}

// The first browser of the process starts the web engine, which holds the main thread for the better
// part of a second: the tabs built right after a login leave it to the shop tab's first showing, so
// that neither the start-up advertisement nor the home tab (their configuration replies and their
// pictures, all delivered on the main thread) wait behind a page nobody has asked for.
TEST_F(HomeTab, NoBrowserIsMadeBeforeTheShopTabIsFirstShown) {
    launch();
    logInAsTheOwner();
    const auto browsers = [&] { return app->window()->findChildren<QWidget*>(QStringLiteral("m_WebView")).size(); };
    EXPECT_EQ(browsers(), 0) << "the tabs are built";
    ASSERT_TRUE(waitForFilledHome());
    waitForTheAdvertisementToGo();
    EXPECT_EQ(browsers(), 0) << "the home tab is filled and the advertisement has gone";

    auto* navigation = qobject_cast<uikit::NavigationController*>(app->tabCtl()->viewControllers().at(2));
    ASSERT_NE(navigation, nullptr);
    auto* shop = qobject_cast<ShoppingWebViewController*>(navigation->viewControllers().value(0));
    ASSERT_NE(shop, nullptr);
    app->business().systemAccountManager().setCurShoppingAccountToken("shop-13800000001");
    QTest::mouseClick(app->tabCtl()->tabBar()->buttons().at(2), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shop->pageView()->webView() != nullptr; })) << "the shop tab shows its page";
    EXPECT_EQ(browsers(), 1);
}

// The banner's web page: the tap that opens it makes no browser (the first one of the run holds the
// main thread for a while); the page shows its spinner, and the browser is made and given the page
// once the page has been painted.
TEST_F(HomeTab, TheBannersWebPageMakesItsBrowserAfterTheTapThatOpensIt) {
    ASSERT_TRUE(onTheFilledHomeAsTheOwner());
    const auto browsers = [&] { return app->window()->findChildren<QWidget*>(QStringLiteral("m_WebView")).size(); };
    ASSERT_EQ(browsers(), 0);
    auto* pages = home()->scrollImageCtl()->findChild<uikit::PagingScrollView*>(QStringLiteral("m_scrollView"));
    ASSERT_NE(pages, nullptr);
    // The third advertisement is a web page.
    pages->setContentOffset(2 * pages->width(), false);
    QTest::mouseClick(pages, Qt::LeftButton, {}, pages->rect().center());

    auto* page = qobject_cast<WebViewController*>(homeNavigation()->topViewController());
    ASSERT_NE(page, nullptr) << "the tap opens the page";
    EXPECT_EQ(browsers(), 0) << "the tap made the browser";
    EXPECT_TRUE(page->pageView()->loadWebWaiting()->isAnimating()) << "a white page with no sign that it comes";
    ASSERT_TRUE(pumpUntil([&] { return page->pageView()->isShowingPage(); }));
    EXPECT_EQ(browsers(), 1);
    EXPECT_EQ(page->pageView()->webView()->url().path(), QStringLiteral("/backend/pages/summer"));
    EXPECT_FALSE(page->pageView()->loadWebWaiting()->isAnimating());
}

// The property tab's launcher opens a door as the home tab's does, behind the same overlay.
TEST_F(HomeTab, ThePropertyTabOpensADoorFromItsLauncher) {
    launch();
    logInAsTheOwner();
    ASSERT_TRUE(waitForFilledHome());
    waitForTheAdvertisementToGo();
    QTest::mouseClick(app->tabCtl()->tabBar()->buttons().at(1), Qt::LeftButton);
    auto* navigation = qobject_cast<uikit::NavigationController*>(app->tabCtl()->viewControllers().at(1));
    ASSERT_NE(navigation, nullptr);
    auto* property = qobject_cast<TenementRootViewController*>(navigation->viewControllers().value(0));
    ASSERT_NE(property, nullptr);
    SEMenuItem* door = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        if (!property->springBoard() || !property->isVisible()) {
            return false;
        }
        for (SEMenuItem* item : property->springBoard()->items()) {
            door = item->titleText() == QStringLiteral("开门") ? item : door;
        }
        return door != nullptr;
    }));
    uikit::PagingScrollView* container = property->springBoard()->itemsContainer();
    QTest::mouseClick(container, Qt::LeftButton, {}, container->contentView()->mapTo(container, door->geometry().center()));
    DoorOpeningOverlay* overlay = property->doorOpener();
    ASSERT_TRUE(overlay->isShown());
    ASSERT_TRUE(pumpUntil([&] { return overlay->tips() && overlay->tips()->text() == QStringLiteral("开门成功"); }));
    saveScreenshot(app->window(), "property-door-opened");
    ASSERT_TRUE(pumpUntil([&] { return !overlay->isShown(); }));
}

TEST_F(HomeTab, AVisitorIsAskedToRegisterForGatedModules) {
    launch();
    app->business().systemAccountManager().requestFastVisitWithCommunityId(std::string("C001"));
    ASSERT_TRUE(waitForHome());
    ASSERT_TRUE(waitForFilledHome());
    waitForTheAdvertisementToGo();
    saveScreenshot(app->window(), "home-visitor");

    const QString question = QStringLiteral("此功能需要注册，现在注册吗？");
    tapLauncherItem(QStringLiteral("报修"));
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == question; }));
    saveScreenshot(app->window(), "home-visitor-gate");
    QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("alertButton0")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shownAlert().isEmpty(); }));
    EXPECT_EQ(homeNavigation()->viewControllers().size(), 1) << "取消 leaves the visitor on the tab";

    QTest::mouseClick(visibleButton("middleTitleButton"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == question; })) << "a visitor switches no community";
    QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("alertButton0")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return shownAlert().isEmpty(); }));

    tapModuleRow(QStringLiteral("访客通行"));
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == question; }));
    QTest::mouseClick(app->window()->findChild<QWidget*>(QStringLiteral("alertButton1")), Qt::LeftButton);
    uikit::ViewController* registration = pushedScreen();
    ASSERT_NE(registration, nullptr);
    EXPECT_TRUE(qobject_cast<RegiterViewController*>(registration));
    EXPECT_TRUE(registration->hidesBottomBarWhenPushed());
}

TEST_F(HomeTab, TheStartUpAdvertisementCoversTheWindowAfterALoginOnlyWhenTheCommunityHasOne) {
    launch();
    logInAsTheOwner();
    ASSERT_TRUE(pumpUntil([&] {
        const auto row = app->business().systemConfigManager().systemConfigWithKey(
            SystemConfigManager::kStartAdConfigKey);
        return row && row->value();
    }));

    launch();
    ASSERT_TRUE(waitForHome());
    auto* advertisement = app->window()->findChild<AdvertisingViewController*>();
    ASSERT_NE(advertisement, nullptr);
    EXPECT_TRUE(advertisement->isVisible());
    EXPECT_EQ(advertisement->geometry(), app->window()->rect()) << "the tab bar is covered too";
    EXPECT_EQ(app->window()->childAt(QPoint(40, 540)), advertisement->adImageView()) << "a tap there reaches no tab";
    ASSERT_TRUE(waitForPictures(server, {"pool.png"}));  // the community's start-up picture
    saveScreenshot(app->window(), "home-start-advertisement");
    waitForTheAdvertisementToGo();

    // A community without a start-up picture: the reply stores none, and the next start shows none.
    server.withState([](CommunityState& state) {
        state.data["configuration"]["startPage"]["matchList"] = Dict::array();
    });
    launch();
    ASSERT_TRUE(waitForHome());
    ASSERT_TRUE(pumpUntil([&] {
        const auto row = app->business().systemConfigManager().systemConfigWithKey(
            SystemConfigManager::kStartAdConfigKey);
        return row && !row->value();
    }));
    launch();
    ASSERT_TRUE(waitForHome());
    EXPECT_EQ(app->window()->findChild<AdvertisingViewController*>(), nullptr);
}

}  // namespace
}  // namespace briarton::test
