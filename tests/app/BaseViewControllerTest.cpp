/*
 * Tests the shared screen base in a navigation window. They check the title label's font size,
 * which depends on when the title is set, and that bar buttons and screen titles fit between their
 * neighbours. They check that the hide and show requests for the tab bar follow pushes, pops and
 * modal screens. They also check that a push-message jump opens one screen for each message type,
 * and nothing for unknown payloads. The fixture records the tab-bar notifications, and jump posts
 * the payload through the default centre. setPushJumpSource supplies the token and the test for
 * allowed addresses, and each test that sets it resets it at the end.
 */
#include <memory>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QPointer>

#include <gtest/gtest.h>

#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ImageButton.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/AccountDetailViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Account/UserPermissonRootViewController.h"
#include "ViewController/Base/TabBarNotifications.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"
#include "ViewController/Routing/PushJumpSource.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

using Log = std::vector<std::string>;

// Builds on NavigationWindowFixture, which provides the window, the navigation stack, its root,
// the log and screen(); the two observations are members, so they listen for the fixture's whole
// life.
struct BaseScreenFixture : NavigationWindowFixture {
    void jump(Dict payload) {
        defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW, makeUserInfo(std::move(payload)));
    }

    Log tabBarRequests;
    Observation hide = defaultNotificationCenter().addObserver(
        kHideTabBarWhenPushViewController, [this](const Notification&) { tabBarRequests.push_back("hide"); });
    Observation show = defaultNotificationCenter().addObserver(
        kShowTabBarWhenPopViewController, [this](const Notification&) { tabBarRequests.push_back("show"); });
};

// A title set before the view loads gets an 18-pixel font, and one set after it gets 20; the text
// always goes to the label.
TEST(BaseViewController, TitleBeforeTheViewLoadsIs18PointsAndAfterIs20) {
    BaseViewController early;
    early.setTitle(QStringLiteral("首页"));
    early.loadViewIfNeeded();
    BaseViewController late;
    late.loadViewIfNeeded();
    late.setTitle(QStringLiteral("首页"));
    EXPECT_EQ(early.titleLabel()->font().pixelSize(), 18);
    EXPECT_EQ(late.titleLabel()->font().pixelSize(), 20);
    EXPECT_EQ(late.titleLabel()->text(), QStringLiteral("首页"));
    EXPECT_EQ(late.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(late.title(), QString()) << "the platform's own title stays unset";
}

// The bar moves a button's title towards the window's edge; every title stands whole inside its
// button there ("须知" of the rental form lost the end of its "知").
TEST_F(BaseScreenFixture, ABarButtonsTitleStandsWholeInsideTheWindow) {
    for (const char* title : {"须知", "保存", "编辑", "历史", "确认", "提交", "全部标为已读"}) {
        RecordingScreen* pushed = screen(title);
        pushed->showCustomNavigationRightButtonWithTitle(QString::fromUtf8(title), {}, {});
        navigation->pushViewController(pushed, false);
        pumpPending();
        auto* button = qobject_cast<uikit::ImageButton*>(pushed->navigationItem()->rightView());
        ASSERT_NE(button, nullptr) << title;
        ASSERT_TRUE(button->isVisible()) << title;
        const QRect text = button->titleRect();
        // A text rectangle exactly as wide as the text's advance means the title is not elided.
        EXPECT_EQ(text.width(), button->fontMetrics().horizontalAdvance(button->text())) << title;
        EXPECT_TRUE(button->rect().contains(text)) << title;
        // The text rectangle is mapped into window coordinates, so a title pushed past the
        // window's edge fails even when it fits inside its button.
        EXPECT_TRUE(window.rect().contains(QRect(button->mapTo(&window, text.topLeft()), text.size()))) << title;
        navigation->popViewController(false);
        pumpPending();
    }
}

// A screen's title stands whole in the bar when the bar has room for it ("请选择押金方式" read
// "请选择押金..." in a bar with nothing but a back button), and never runs under the bar's buttons.
TEST_F(BaseScreenFixture, ABarTitleStandsWholeBetweenTheBarsButtons) {
    struct Case {
        const char* title;
        bool rightButton;
        bool setAfterShowing;
        // Whether the label is expected to be at least as wide as the title's text.
        bool whole;
    };
    const Case cases[] = {
        {"设置", false, false, true},
        {"请选择押金方式", false, false, true},
        {"请选择房屋类型", true, false, true},
        {"请选择装修情况", false, true, true},
        {"一个比栏里按钮之间的地方还要长得多的标题", true, false, false},
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        RecordingScreen* pushed = screen(c.title);
        pushed->showCustomNavigationBackButton();
        if (c.rightButton) {
            pushed->showCustomNavigationRightButtonWithTitle(QStringLiteral("保存"), {}, {});
        }
        if (!c.setAfterShowing) {
            pushed->setTitle(title);
        }
        navigation->pushViewController(pushed, false);
        pumpPending();
        if (c.setAfterShowing) {
            pushed->setTitle(QStringLiteral("首页"));
            pumpPending();
            pushed->setTitle(title);
            pumpPending();
        }
        uikit::Label* label = pushed->titleLabel();
        ASSERT_TRUE(label->isVisible()) << c.title;
        const int textWidth = label->fontMetrics().horizontalAdvance(title);
        EXPECT_EQ(label->width() >= textWidth, c.whole) << c.title << ": " << label->width() << " for " << textWidth;
        // The label keeps at least 120 pixels even when the title cannot fit.
        EXPECT_GE(label->width(), 120) << c.title;
        const QRect placed(label->mapTo(&window, QPoint(0, 0)), label->size());
        // A tolerance of one pixel allows for rounding when the widths are odd.
        EXPECT_NEAR(placed.center().x(), window.width() / 2, 1) << c.title;
        const QWidget* back = pushed->navigationItem()->leftView();
        ASSERT_NE(back, nullptr) << c.title;
        EXPECT_GE(placed.left(), back->mapTo(&window, QPoint(back->width(), 0)).x()) << c.title;
        if (const QWidget* right = pushed->navigationItem()->rightView()) {
            // The + 1 is needed because QRect::right() is the last pixel inside the rectangle, not
            // the first one past it.
            EXPECT_LE(placed.right() + 1, right->mapTo(&window, QPoint(0, 0)).x()) << c.title;
        }
        navigation->popViewController(false);
        pumpPending();
    }
}

TEST_F(BaseScreenFixture, TabBarFollowsTheScreenThatAppearsLast) {
    struct Step {
        const char* what;
        std::function<void()> act;
        Log requests;
    };
    RecordingScreen* hiding = screen("H", true);
    RecordingScreen* plain = screen("P", false);
    // Each step lists the requests exactly as they are emitted, so pushing a plain screen over a
    // hiding one, or popping to the root, gives "show" twice.
    const std::vector<Step> steps = {
        {"push a hiding screen", [&] { navigation->pushViewController(hiding, false); }, {"hide"}},
        {"push a plain screen over it", [&] { navigation->pushViewController(plain, false); }, {"show", "show"}},
        {"pop back to the hiding screen", [&] { navigation->popViewController(false); }, {"hide"}},
        {"pop back to the root", [&] { navigation->popViewController(false); }, {"show", "show"}},
        {"present a modal screen", [&] { root->presentModalViewController(screen("M", false), false); }, {"hide"}},
        {"dismiss it", [&] { root->dismissModalViewControllerAnimated(false); }, {"show"}},
    };
    for (const Step& step : steps) {
        // The log is cleared before each step, so each step is compared only with its own
        // requests.
        tabBarRequests.clear();
        step.act();
        EXPECT_EQ(tabBarRequests, step.requests) << step.what;
    }
}

TEST_F(BaseScreenFixture, PushJumpOpensExactlyOneScreenPerTypeWithItsSettings) {
    // The source hands out the token "TOKEN" and allows only addresses that begin with the shop
    // prefix.
    setPushJumpSource({[] { return std::string("TOKEN"); },
                       [](const std::string& url) { return url.rfind("https://shop.example/", 0) == 0; }});
    struct Case {
        const char* type;
        std::function<bool(uikit::ViewController*)> check;
    };
    const std::vector<Case> cases = {
        {"666",
         [](uikit::ViewController* s) {
             auto* web = qobject_cast<WebViewController*>(s);
             // Type 666 appends "?access_token=" and type 06 appends "&token="; the latter goes
             // straight onto the address even when it has no "?".
             return web && web->webURL() == "https://shop.example/page?access_token=TOKEN";
         }},
        {"06",
         [](uikit::ViewController* s) {
             auto* web = qobject_cast<WebViewController*>(s);
             return web && web->webURL() == "https://shop.example/page&token=TOKEN";
         }},
        {"03",
         [](uikit::ViewController* s) {
             auto* report = qobject_cast<ReportDetailViewController*>(s);
             // For 03 and 07, the messageId becomes the record id; types 04 and 05 open complaints
             // of type "02" and "03".
             return report && report->serviceID() == "https://shop.example/page";
         }},
        {"04",
         [](uikit::ViewController* s) {
             auto* complaint = qobject_cast<ComplainDetailViewController*>(s);
             return complaint && complaint->complainType() == "02";
         }},
        {"05",
         [](uikit::ViewController* s) {
             auto* complaint = qobject_cast<ComplainDetailViewController*>(s);
             return complaint && complaint->complainType() == "03";
         }},
        {"07",
         [](uikit::ViewController* s) {
             auto* detail = qobject_cast<AccountDetailViewController*>(s);
             return detail && detail->aDic() == Dict{{"checkId", "https://shop.example/page"}};
         }},
        {"08", [](uikit::ViewController* s) { return qobject_cast<UserHouseListViewController*>(s) != nullptr; }},
        {"09", [](uikit::ViewController* s) { return qobject_cast<UserPermissonRootViewController*>(s) != nullptr; }},
        {"10", [](uikit::ViewController* s) { return qobject_cast<UserPermissonRootViewController*>(s) != nullptr; }},
    };
    for (const Case& c : cases) {
        jump({{"aps", {{"messageType", c.type}, {"messageId", "https://shop.example/page"}}}});
        const QList<uikit::ViewController*> stack = navigation->viewControllers();
        // Two screens means the root plus exactly one opened screen.
        ASSERT_EQ(stack.size(), 2) << c.type;
        EXPECT_TRUE(c.check(stack.last())) << c.type;
        EXPECT_TRUE(stack.last()->hidesBottomBarWhenPushed()) << c.type;
        // Popping back to the root means each case starts from the same stack.
        navigation->popToRootViewController(false);
    }
    // Resetting the source keeps later tests from inheriting the token or the allowed addresses.
    setPushJumpSource({});
}

TEST_F(BaseScreenFixture, PushJumpOpensNothingForUnknownOrMalformedPayloads) {
    // The payloads are an unknown type, no type, no aps, an aps that is not an object, and a type
    // given as a number.
    for (const Dict& payload : {Dict{{"aps", {{"messageType", "11"}}}}, Dict{{"aps", {{"messageId", "1"}}}},
                                Dict{{"other", 1}}, Dict{{"aps", "666"}}, Dict{{"aps", {{"messageType", 666}}}}}) {
        jump(payload);
        EXPECT_EQ(navigation->viewControllers().size(), 1) << payload.dump();
    }
}

TEST_F(BaseScreenFixture, TokenStaysOffAddressesOutsideOurServers) {
    setPushJumpSource({[] { return std::string("TOKEN"); },
                       [](const std::string& url) { return url.rfind("https://shop.example/", 0) == 0; }});
    // An address outside the allowed prefix opens with no token added.
    jump({{"aps", {{"messageType", "666"}, {"messageId", "https://elsewhere.example/x"}}}});
    auto* web = qobject_cast<WebViewController*>(navigation->topViewController());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->webURL(), "https://elsewhere.example/x");
    setPushJumpSource({});
}

TEST_F(BaseScreenFixture, OnlyTheVisibleScreenAnswersAPushJump) {
    RecordingScreen* b = screen("B", true);
    navigation->pushViewController(b, false);
    jump({{"aps", {{"messageType", "08"}}}});
    QList<uikit::ViewController*> stack = navigation->viewControllers();
    // Three screens with B in the middle: only B, the screen on top, pushed a new one, and the
    // covered root pushed nothing.
    ASSERT_EQ(stack.size(), 3);
    EXPECT_EQ(stack.at(1), b);

    navigation->popToRootViewController(false);
    jump({{"aps", {{"messageType", "08"}}}});
    stack = navigation->viewControllers();
    ASSERT_EQ(stack.size(), 2) << "the root answers again once it is back on top";
    EXPECT_TRUE(qobject_cast<UserHouseListViewController*>(stack.last()));
}

TEST(BaseViewController, PushJumpOutsideANavigationControllerMakesNothing) {
    uikit::Window window;
    auto* waiting = new BaseViewController;
    window.setRootViewController(waiting);
    window.makeKeyAndVisible();
    // With no navigation controller to push onto, the jump neither adds a child screen nor
    // presents one.
    defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW,
                                     makeUserInfo({{"aps", {{"messageType", "08"}}}}));
    EXPECT_EQ(waiting->findChildren<uikit::ViewController*>().size(), 0);
    EXPECT_TRUE(window.presentedViewControllers().isEmpty());
}

TEST_F(BaseScreenFixture, BackButtonPopsAndScreenshotShowsThePushedScreen) {
    auto* b = screen("B", true);
    b->setTitle(QStringLiteral("报修详情"));
    b->showCustomNavigationBackButton();
    b->showCustomNavigationRightButtonWithTitle(QStringLiteral("提交"), QString(), QString());
    navigation->pushViewController(b, false);
    saveScreenshot(&window, QStringLiteral("base_screen_pushed"));
    auto* back = window.findChild<QAbstractButton*>(QStringLiteral("backButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    back->click();
    // The pop is finished once the stack is back to the root and the root's didAppear is the last
    // entry in the log.
    ASSERT_TRUE(pumpUntil([&] { return navigation->viewControllers().size() == 1 && log->back() == "A.didAppear"; }));
}

}  // namespace
}  // namespace briarton::test
