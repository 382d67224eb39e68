/*
 * Tests the custom tab bar controller on a real window. makeMainScreen builds the four-tab screen.
 * MainScreenFixture fills it with RecordingScreen roots that share one event log, and records each
 * statistics upload as a string. Tests tap bar buttons, push and pop inside a tab, or post
 * notifications on the default center, then pump events until the bar's position or the log
 * reaches the expected state. Others check badge and red point visibility, button arithmetic on a
 * 375-wide bar, and that the shared controller pointer clears when the controller is destroyed.
 */
#include <memory>
#include <string>
#include <vector>

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/MyRootViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Base/TabBarNotifications.h"
#include "ViewController/CommonView/ShoppingWebViewController.h"
#include "ViewController/Home/HomeRootViewController.h"
#include "ViewController/Tenement/TenementRootViewController.h"
#include "ViewController/TabBar/CMTabBarButton.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using uikit::imageNamed;
using Log = std::vector<std::string>;

// The main screen as the start-up builds it: four titled tab roots, each with its item, each in
// its own navigation controller, over the bar's own background.
CMTabBarController* makeMainScreen(const std::vector<BaseViewController*>& roots) {
    // Titles and icon names pair up by index. The loop reads exactly four of each, so roots must
    // hold at least four entries, or at() throws std::out_of_range.
    const char* titles[] = {"首页", "物业", "社区购", "我的"};
    const char* icons[] = {"icon_menu05", "icon_menu01", "icon_menu02", "icon_menu04"};
    auto* tabs = new CMTabBarController;
    QList<uikit::ViewController*> navigations;
    for (int i = 0; i < 4; ++i) {
        BaseViewController* root = roots.at(i);
        const QString title = QString::fromUtf8(titles[i]);
        root->setTitle(title);
        // The last argument is the item's index, and it must match the button position. Later
        // tests reach the fourth item through button 3, and an item with index 9 names no button.
        auto* item = new CMTabBarItem(title, QPixmap(), QPixmap(), i);
        item->setIcon(imageNamed(QStringLiteral("%1.png").arg(icons[i])));
        // The selected icon name adds an underscore and the name's character at position 10. For
        // example, icon_menu05 gives icon_menu05_5.png, since all four names are eleven characters
        // long.
        item->setSelectedIcon(imageNamed(QStringLiteral("%1_%2.png").arg(icons[i]).arg(icons[i][10])));
        item->setTitleColor(QColor(190, 188, 186));
        item->setSelectedTitleColor(QColor(255, 135, 49));
        root->setTabBarItem(item);
        // Each root is wrapped in its own navigation controller. The controller's view controllers
        // are therefore these wrappers, not the roots, which is why navigationOf casts back to
        // NavigationController.
        navigations.append(new CMTNavigationController(root));
    }
    tabs->setViewControllers(navigations);
    tabs->tabBar()->setBackgroundImage(imageNamed(QStringLiteral("home_banr_98.png")));
    return tabs;
}

// Before each test, builds the screen over four RecordingScreen roots named T0 to T3, installs an
// uploader that records every statistics call, and shows the window.
struct MainScreenFixture : ::testing::Test {
    MainScreenFixture() {
        for (int i = 0; i < 4; ++i) {
            recording.push_back(new RecordingScreen("T" + std::to_string(i), log));
        }
        // The RecordingScreen pointers are copied through the iterator range into the list of base
        // controllers that makeMainScreen takes.
        tabs = makeMainScreen({recording.begin(), recording.end()});
        // An upload with an id is stored as "type/id" and one without as just the type, so the
        // tab-change test can compare plain strings.
        tabs->setStatisticsUploader([this](const std::string& type, const std::optional<std::string>& id) {
            uploads.push_back(type + (id ? "/" + *id : ""));
        });
        window.setRootViewController(tabs);
        window.makeKeyAndVisible();
    }
    CMTabBar* bar() { return tabs->tabBar(); }
    // Checks only the last entry, so pumpUntil can wait for one event to arrive last. An empty log
    // gives false instead of reading past the end.
    bool logEnds(const std::string& entry) const { return !log->empty() && log->back() == entry; }
    // Clicks the button widget itself, so the selection goes through the bar's mouse handling
    // rather than a direct setSelectedIndex call.
    void tap(int index) { QTest::mouseClick(bar()->buttons().at(index), Qt::LeftButton); }
    uikit::NavigationController* navigationOf(int index) {
        return qobject_cast<uikit::NavigationController*>(tabs->viewControllers().at(index));
    }

    // Shared so every recording screen appends to the same log. It exists before the screens are
    // built, since they receive it in their constructors.
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::vector<RecordingScreen*> recording;
    Log uploads;
    uikit::Window window;
    CMTabBarController* tabs;
};

TEST(CMTabBarController, ShowsTheFourTabsWithTheHomeTabSelected) {
    uikit::Window window;
    CMTabBarController* tabs = makeMainScreen(
        {new HomeRootViewController, new TenementRootViewController, new ShoppingWebViewController,
         new MyRootViewController});
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();

    const QList<CMTabBarButton*> buttons = tabs->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 4);
    const QStringList titles = {QStringLiteral("首页"), QStringLiteral("物业"), QStringLiteral("社区购"),
                                QStringLiteral("我的")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons.at(i)->titleLabel()->text(), titles.at(i));
        EXPECT_EQ(buttons.at(i)->isSelected(), i == 0) << i;
    }
    EXPECT_EQ(tabs->tabBar()->selectedIndex(), 0);
    // The bar sits on the bottom edge of the 320 by 568 window and is 49 high: y = 568 - 49 = 519.
    EXPECT_EQ(tabs->tabBar()->geometry(), QRect(0, 568 - 49, 320, 49));
    EXPECT_EQ(tabs->selectedViewController(), tabs->viewControllers().at(0));
    EXPECT_TRUE(tabs->viewControllers().at(0)->isVisible());
    EXPECT_FALSE(tabs->viewControllers().at(1)->isVisible());
    auto* home = qobject_cast<uikit::NavigationController*>(tabs->viewControllers().at(0))->topViewController();
    // The home screen's height is 568 less 64 and less the bar's 49, which gives 455.
    EXPECT_EQ(home->geometry().height(), 568 - 64 - 49);
    saveScreenshot(&window, QStringLiteral("main_tabs"));
}

// Pushing a hiding screen gives the content the full 568 at once, while the bar slides left by its
// own width to x = -320. The wait covers both the slide and the pushed screen's appearance.
TEST_F(MainScreenFixture, PushingAHidingScreenSlidesTheBarOutAndPoppingPutsItBack) {
    auto* pushed = new UserHouseListViewController;
    pushed->setTitle(QStringLiteral("报修详情"));
    pushed->setHidesBottomBarWhenPushed(true);
    navigationOf(0)->pushViewController(pushed, true);
    EXPECT_EQ(tabs->viewControllers().at(0)->height(), 568) << "the content takes the full height at once";
    ASSERT_TRUE(pumpUntil([&] { return bar()->x() == -320 && pushed->appearanceState() ==
                                                                uikit::ViewController::AppearanceState::Appeared; }));
    saveScreenshot(&window, QStringLiteral("tab_bar_hidden_after_push"));

    // A pop shows the bar and shrinks the content to 568 - 49 = 519 synchronously. Only the pop
    // transition is waited for, and it ends when T0 appears last.
    navigationOf(0)->popViewController(true);
    EXPECT_EQ(bar()->x(), 0) << "the bar is back at once";
    EXPECT_EQ(tabs->viewControllers().at(0)->height(), 568 - 49);
    ASSERT_TRUE(pumpUntil([&] { return navigationOf(0)->viewControllers().size() == 1 && logEnds("T0.didAppear"); }));
    saveScreenshot(&window, QStringLiteral("tab_bar_shown_after_pop"));
}

// Two hide requests slide the bar once, and two show requests leave it at 0. A show posted while a
// hide slide is still running must win.
TEST_F(MainScreenFixture, HideAndShowRequestsDoNothingTwice) {
    NotificationCenter& center = defaultNotificationCenter();
    center.post(kHideTabBarWhenPushViewController);
    center.post(kHideTabBarWhenPushViewController);
    ASSERT_TRUE(pumpUntil([&] { return bar()->x() == -320; }));
    center.post(kShowTabBarWhenPopViewController);
    center.post(kShowTabBarWhenPopViewController);
    EXPECT_EQ(bar()->x(), 0);
    center.post(kHideTabBarWhenPushViewController);
    center.post(kShowTabBarWhenPopViewController);  // while the slide runs
    EXPECT_EQ(bar()->x(), 0);
    // Lets any running slide finish, proving that it does not move the bar away afterwards.
    pumpPending();
    EXPECT_EQ(bar()->x(), 0);
}

// Each case starts where the previous one ended, so the order matters. Selecting the current index
// (2 to 2) or an index with no tab (3 to 7) uploads nothing, and every real change uploads exactly
// one code.
TEST_F(MainScreenFixture, EveryRealChangeOfTabIsCountedOnce) {
    const struct {
        int from;
        int to;
        Log codes;
    } cases[] = {{0, 2, {"30"}}, {2, 2, {}}, {2, 3, {"60"}}, {3, 7, {}}, {3, 0, {"10"}}, {0, 1, {"20"}}};
    for (const auto& c : cases) {
        // ASSERT stops the loop as soon as a case starts from the wrong tab, because every later
        // case would then be meaningless.
        ASSERT_EQ(bar()->selectedIndex(), c.from);
        uploads.clear();
        bar()->setSelectedIndex(c.to);
        EXPECT_EQ(uploads, c.codes) << c.from << "->" << c.to;
    }
}

TEST_F(MainScreenFixture, ChangingTabTellsTheOldAndTheNewTabsScreensInPairs) {
    // Only the entries after this point are compared, which leaves out the events from the initial
    // show.
    const size_t before = log->size();
    tap(1);
    EXPECT_EQ(Log(log->begin() + long(before), log->end()),
              (Log{"T0.willDisappear", "T1.willAppear", "T0.didDisappear", "T1.didAppear"}));
    EXPECT_TRUE(tabs->viewControllers().at(1)->isVisible());
    EXPECT_FALSE(tabs->viewControllers().at(0)->isVisible());
    tap(0);
    // Checks the whole log, start-up events included, after the switch back to tab 0.
    EXPECT_TRUE(appearanceCallsArePaired(*log));
}

TEST_F(MainScreenFixture, AfterSwitchingTabsAPushOpensExactlyOneScreenInTheSelectedTab) {
    tap(1);
    tap(0);
    // After a switch away and back, a message of type 08 must push exactly one screen onto the
    // selected tab 0 and leave the other three at their root.
    defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW, makeUserInfo({{"aps", {{"messageType", "08"}}}}));
    EXPECT_EQ(navigationOf(0)->viewControllers().size(), 2);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(navigationOf(i)->viewControllers().size(), 1) << i;
    }
}

TEST_F(MainScreenFixture, RedPointStartsHiddenAndFollowsTheItemBadgeShowsAndHides) {
    auto* item = qobject_cast<CMTabBarItem*>(recording.at(3)->tabBarItem());
    ASSERT_NE(item, nullptr);
    QWidget* redPoint = bar()->buttons().at(3)->redPointView();
    // isVisibleTo(bar) judges visibility relative to the bar, which is how the hidden start state
    // is checked.
    EXPECT_FALSE(redPoint->isVisibleTo(bar()));
    item->setIsShowRedPoint(true);
    EXPECT_TRUE(redPoint->isVisibleTo(bar()));

    auto* home = qobject_cast<CMTabBarItem*>(recording.at(0)->tabBarItem());
    home->setBadgeValue(QStringLiteral("3"));
    QWidget* badge = bar()->buttons().at(0)->badgeView();
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->findChild<QLabel*>(QStringLiteral("badgeLabel"))->text(), QStringLiteral("3"));
    EXPECT_LT(badge->y(), bar()->y()) << "the badge stands partly above the bar";
    saveScreenshot(&window, QStringLiteral("tab_bar_badge_and_red_point"));
    // Clearing the badge with nullopt hides the badge view again.
    home->setBadgeValue(std::nullopt);
    EXPECT_FALSE(badge->isVisible());
    item->setIsShowRedPoint(false);
    EXPECT_FALSE(redPoint->isVisibleTo(bar()));

    // An item with index 9 names no button. The unique_ptr keeps it alive to the end of the test,
    // outside the bar's items.
    auto stray = std::make_unique<CMTabBarItem>(QStringLiteral("x"), QPixmap(), QPixmap(), 9);
    stray->setTabBarDelegate(bar());
    stray->setIsShowRedPoint(true);  // names no button: ignored
}

// The width is 375 / 4 = 93.75 per button, while x is 93 times the index: 0, 93, 186, 279.
TEST(CMTabBar, FourButtonsOnA375PointBarStartAtWholePoints) {
    CMTabBar bar(QRect(0, 0, 375, 49));
    QList<uikit::TabBarItem*> items;
    // The bar's item list holds raw pointers, so these unique_ptrs keep the items alive for the
    // whole test.
    std::vector<std::unique_ptr<CMTabBarItem>> owned;
    for (int i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<CMTabBarItem>(QStringLiteral("t"), QPixmap(), QPixmap(), i));
        items.append(owned.back().get());
    }
    bar.setItems(items, false);
    const double expectedX[] = {0, 93, 186, 279};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(bar.buttons().at(i)->frame().x(), expectedX[i]) << i;
        EXPECT_DOUBLE_EQ(bar.buttons().at(i)->frame().width(), 93.75) << i;
    }
}

// Creating a controller makes it the shared instance. Destroying it must clear that pointer, so
// later lookups return null instead of a freed controller.
TEST(CMTabBarController, SharedInstanceIsForgottenWhenItGoes) {
    auto tabs = std::make_unique<CMTabBarController>();
    EXPECT_EQ(CMTabBarController::sharedTabBarController(), tabs.get());
    EXPECT_EQ(customTabBarController(tabs->selectedViewController()), tabs.get());
    auto item = std::make_unique<CMTabBarItem>(QStringLiteral("我的"), QPixmap(), QPixmap(), 0);
    // The explicit reset destroys the controller while the item is still alive, so the last line
    // exercises an item whose bar has been destroyed.
    tabs->tabBar()->setItems({item.get()}, false);
    tabs.reset();
    EXPECT_EQ(CMTabBarController::sharedTabBarController(), nullptr);
    EXPECT_EQ(customTabBarController(nullptr), nullptr);
    item->setIsShowRedPoint(true);  // the bar is gone: nobody is told
}

}  // namespace
}  // namespace briarton::test
