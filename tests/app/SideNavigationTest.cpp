/*
 * Tests the drawer whose content slides right to show a sidebar. dragPosition and opensOnRelease
 * turn a horizontal drag of t points and a release velocity into the content's offset and whether
 * the drawer ends open. The fixture then drives real mouse drags, notifications and a search view
 * on a shown window, and a last test has the left menu's rows switch the content screen. settled
 * polls until the showing state and the content's x, 100 when open and 0 when closed, agree.
 */
#include <optional>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ScreenTestSupport.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/LeftMenuViewController.h"
#include "ViewController/CommonView/SideNavigationController.h"

namespace briarton::test {
namespace {

using Drawer = SideNavigationController;

TEST(SideNavigationDrag, FollowsTheFingerAndSettlesWhereTheContentWasLetGo) {
    const struct {
        const char* name;
        bool open;
        int t;
        std::optional<int> position;
    } moves[] = {
        {"closed, dragged left", false, -20, 0},
        {"closed, dragged right", false, 60, 60},
        {"closed, past the drawer", false, 120, std::nullopt},
        {"open, dragged right", true, 30, 100},
        {"open, dragged left", true, -40, 60},
        {"open, past the drawer", true, -120, std::nullopt},
    };
    // Worked values: closed and dragged 60 gives 60; open and dragged -40 gives 100 - 40 = 60;
    // closed and dragged -20 stops at 0; open and dragged 30 stops at 100. Drags of 120 or -120 go
    // past the 100-point drawer and give no position.
    for (const auto& m : moves) {
        EXPECT_EQ(Drawer::dragPosition(m.open, m.t), m.position) << m.name;
    }
    const struct {
        const char* name;
        bool open;
        int t;
        double velocity;
        bool opens;
    } releases[] = {
        {"closed, past half way, slowly", false, 60, 100, true},
        {"closed, short of half way, slowly", false, 40, 100, false},
        {"closed, a short flick right", false, 20, 1200, true},
        {"closed, a flick left", false, 70, -1200, false},
        {"open, a little to the left", true, -30, -200, true},
        {"open, a little to the right", true, 30, 200, true},
        {"open, past half way to the left", true, -60, -200, false},
        {"open, a short flick left", true, -10, -1500, false},
    };
    // Slow releases settle by position against half way: from closed, 60 opens and 40 does not.
    // From open, ±30 stays open and -60 closes. A fast flick follows its direction even when
    // short: 20 at 1200 opens, and -10 at -1500 closes.
    for (const auto& r : releases) {
        EXPECT_EQ(Drawer::opensOnRelease(r.open, r.t, r.velocity), r.opens) << r.name;
    }
}

class Coloured : public uikit::ViewController {
public:
    explicit Coloured(QColor colour) {
        // Without filling its background the widget would not paint the palette's Window colour,
        // and the screenshots would not show the parts apart.
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, colour);
        setPalette(p);
    }
};

struct SideNavigationFixture : ::testing::Test {
    SideNavigationFixture() {
        drawer = new SideNavigationController;
        drawer->setSidebarViewController(new Coloured(QColor(0x17, 0x18, 0x1e)));
        content = new Coloured(Qt::white);
        drawer->setContentViewController(content);
        window.setRootViewController(drawer);
        window.makeKeyAndVisible();
    }
    // At a point of the window: the content moves under the finger while it drags.
    void send(QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        // The point is mapped into the content's coordinates on each event, because the content
        // moves under the finger as it drags.
        QWidget* target = drawer->contentViewController();
        sendMouse(target, type, target->mapFrom(&window, at), buttons);
    }
    // A slow drag: the finger rests before it lifts.
    void slowDrag(int dx) {
        send(QEvent::MouseButtonPress, {60, 300}, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step) {
            // Integer steps: dx = 70 moves the finger to 77, 95, 112 and 130, ending at 60 + dx.
            send(QEvent::MouseMove, {60 + dx * step / 4, 300}, Qt::LeftButton);
        }
        // The pause before lifting keeps the release slow, so position decides: 40 is short of
        // half way and 70 is past it.
        QTest::qWait(150);
        send(QEvent::MouseButtonRelease, {60 + dx, 300}, Qt::NoButton);
    }
    bool settled(bool open) {
        return pumpUntil([&] {
            return drawer->isSidebarShowing() == open && drawer->contentView()->x() == (open ? 100 : 0);
        });
    }

    uikit::Window window;
    Drawer* drawer;
    uikit::ViewController* content;
};

TEST_F(SideNavigationFixture, OpensAndClosesByDraggingTheContent) {
    slowDrag(40);
    EXPECT_TRUE(settled(false));

    slowDrag(70);
    EXPECT_TRUE(settled(true));
    saveScreenshot(&window, QStringLiteral("side-drawer-open"));

    // A tap on the content beside the drawer closes it.
    send(QEvent::MouseButtonPress, {200, 300}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {200, 300}, Qt::NoButton);
    EXPECT_TRUE(settled(false));
}

TEST_F(SideNavigationFixture, FollowsItsNotifications) {
    NotificationCenter& center = defaultNotificationCenter();
    // Posting the toggle with no user info opens the closed drawer.
    center.post(Drawer::kToggleSideNavMenuBar);
    EXPECT_TRUE(settled(true));

    // Watches the old content so the test can see it deleted once it is replaced.
    QPointer<uikit::ViewController> old(content);
    auto* replacement = new Coloured(Qt::lightGray);
    // The screen travels in the user info as the string handleOf makes of it, under
    // kViewControllerKey.
    center.post(Drawer::kShowContentViewController, makeUserInfo({{Drawer::kViewControllerKey, Drawer::handleOf(replacement)}}));
    EXPECT_EQ(drawer->contentViewController(), replacement);
    EXPECT_EQ(replacement->parentViewController(), drawer);
    EXPECT_TRUE(replacement->isOnScreen());
    EXPECT_TRUE(pumpUntil([&] { return old.isNull(); }));

    // The same screen again, no screen, or a screen that is gone: nothing changes.
    center.post(Drawer::kShowContentViewController, makeUserInfo({{Drawer::kViewControllerKey, Drawer::handleOf(replacement)}}));
    center.post(Drawer::kShowContentViewController, makeUserInfo(Dict::object()));
    center.post(Drawer::kShowContentViewController);
    // The handle of a screen destroyed when the lambda returns, so the notification names a screen
    // that no longer exists.
    const std::string goneHandle = [] {
        Coloured gone(Qt::red);
        return Drawer::handleOf(&gone);
    }();
    center.post(Drawer::kShowContentViewController, makeUserInfo({{Drawer::kViewControllerKey, goneHandle}}));
    EXPECT_EQ(drawer->contentViewController(), replacement);
}

TEST_F(SideNavigationFixture, ASearchTakesTheSidebarsPlaceAndGivesItBack) {
    QWidget search;
    bool done = false;
    // With a duration of 0 the completion runs at once with true. The search view then fills the
    // drawer and the content is hidden.
    drawer->toggleSearch(true, &search, 0, [&](bool finished) { done = finished; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(drawer->isSearching());
    EXPECT_FALSE(drawer->contentView()->isVisible());
    EXPECT_EQ(search.geometry(), drawer->rect());

    // Turning the search off leaves the sidebar showing, with the content at its open offset.
    drawer->toggleSearch(false, &search, 0);
    EXPECT_FALSE(drawer->isSearching());
    EXPECT_TRUE(drawer->isSidebarShowing());
    EXPECT_EQ(drawer->contentView()->x(), 100);
}

TEST(LeftMenu, ShowsTheSettingsScreenMadeOnceAndClosesTheDrawer) {
    uikit::Window window;
    auto* drawer = new Drawer;
    auto* menu = new LeftMenuViewController;
    int made = 0;
    // Counts how often the settings screen is built: made == 1 after two rounds shows it is built
    // once and reused.
    menu->setSettingsScreenFactory([&made] {
        ++made;
        return new Coloured(QColor(240, 240, 240));
    });
    drawer->setSidebarViewController(menu);
    QPointer<uikit::ViewController> first = new Coloured(Qt::white);
    drawer->setContentViewController(first);
    window.setRootViewController(drawer);
    window.makeKeyAndVisible();
    // Opens the drawer with no animation, so the screenshot shows it fully open.
    drawer->toggleSidebar(true, 0);
    saveScreenshot(&window, QStringLiteral("side-drawer-menu"));

    // "全部": the menu has no all-orders screen, so only the drawer closes.
    menu->tableView()->tapRowAtIndexPath({0, 0});
    EXPECT_TRUE(pumpUntil([&] { return !drawer->isSidebarShowing(); }));
    EXPECT_EQ(drawer->contentViewController(), first);

    for (int round = 0; round < 2; ++round) {
        drawer->toggleSidebar(true, 0);
        // Row 3 puts the menu's settings navigation controller, tagged 3, in as the content and
        // closes the drawer.
        menu->tableView()->tapRowAtIndexPath({0, 3});
        EXPECT_TRUE(pumpUntil([&] { return !drawer->isSidebarShowing(); }));
        auto* settings = qobject_cast<CMTNavigationController*>(drawer->contentViewController());
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings, menu->settingRootNavCtl());
        EXPECT_EQ(settings->navTag(), 3);
    }
    EXPECT_EQ(made, 1);
    // The first content is deleted once the settings screen replaces it.
    EXPECT_TRUE(pumpUntil([&] { return first.isNull(); }));

    // The rows that have no screen change nothing.
    drawer->toggleSidebar(true, 0);
    // Rows 1 and 2 leave the drawer open and the settings screen in place.
    menu->tableView()->tapRowAtIndexPath({0, 1});
    menu->tableView()->tapRowAtIndexPath({0, 2});
    pumpPending();
    EXPECT_TRUE(drawer->isSidebarShowing());
    EXPECT_EQ(drawer->contentViewController(), menu->settingRootNavCtl());
}

}  // namespace
}  // namespace briarton::test
