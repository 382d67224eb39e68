/*
 * Tests the first-run guide laid over the login screen, and the launch picture shown while the app
 * waits. GuideFixture puts a real login screen under a navigation controller in a shown window,
 * adds a button to that screen that counts its clicks, then shows the guide over the navigation.
 * tapLogin clicks whatever widget is topmost at that button's centre, so while the guide covers
 * the login screen the click lands on the guide and the count stays at 0. The keyboard and resize
 * tests run over tables of cases, each named through PrintTo and the name generator.
 */
#include <ostream>
#include <string>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/PagingScrollView.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Guide/IphoneGuideViewController.h"
#include "ViewController/Guide/WaitingViewController.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {
namespace {

TEST(WaitingViewController, ShowsTheLaunchPictureOverTheWholeWindow) {
    uikit::Window window;
    window.setRootViewController(new WaitingViewController);
    window.makeKeyAndVisible();
    auto* picture = window.findChild<QWidget*>(QStringLiteral("launchImageView"));
    ASSERT_NE(picture, nullptr);
    // 320 by 568 is the size a default uikit::Window has here; the fixture's page width of 320
    // rests on the same size.
    EXPECT_EQ(picture->geometry(), QRect(0, 0, 320, 568));
    saveScreenshot(&window, QStringLiteral("waiting_page"));
}

struct GuideFixture : ::testing::Test {
    // The button is added after makeKeyAndVisible, and a child added to a shown widget stays
    // hidden until shown, hence its explicit show().
    GuideFixture() {
        login = new LoginRootViewController;
        auto* navigation = new CMTNavigationController(login);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        loginButton = new QPushButton(QStringLiteral("登录"), login);
        loginButton->setGeometry(40, 200, 240, 44);
        loginButton->show();
        QObject::connect(loginButton, &QPushButton::clicked, [this] { ++loginClicks; });
        guide = new IphoneGuideViewController;
        guide->showOverView(navigation);
    }
    void tapLogin() {
        // The centre is mapped into window coordinates so that childAt finds the topmost widget
        // there, whichever layer it belongs to.
        const QPoint centre = loginButton->mapTo(&window, loginButton->rect().center());
        QWidget* target = window.childAt(centre);
        // The click goes to the found widget in its own coordinates, so it reaches the guide
        // instead whenever the guide is over the button.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&window, centre));
    }
    uikit::PagingScrollView* pager() { return guide->scrollView(); }
    // A positive dx drags rightward, back toward earlier pages. A failed ASSERT in this void
    // helper leaves only the helper, not the calling test.
    void swipe(int dx) {
        dragAcross(pager(), QPoint(160, 300), QPoint(160 + dx, 300));
        // A settled pager sits on a page boundary: an offset of 640, for example, is page 2.
        ASSERT_TRUE(pumpUntil([&] { return pager()->contentOffset() % 320 == 0; }));
    }

    uikit::Window window;
    LoginRootViewController* login;
    QPushButton* loginButton;
    int loginClicks = 0;
    // QPointer because the guide goes away after it closes, and the start-button tests wait for it
    // to become null.
    QPointer<IphoneGuideViewController> guide;
};

TEST_F(GuideFixture, CoversTheLoginScreenAndTakesItsTouches) {
    EXPECT_EQ(guide->geometry(), QRect(0, 0, 320, 568));
    EXPECT_TRUE(guide->isVisible());
    tapLogin();
    EXPECT_EQ(loginClicks, 0);
    saveScreenshot(&window, QStringLiteral("first_run_guide"));
}

TEST_F(GuideFixture, OnlyTheLastPageHasTheStartButtonAndSwipingStopsAtBothEnds) {
    // Pages 0 to 2 must have no start button; only page 3 carries one.
    for (int page = 0; page < 3; ++page) {
        QWidget* view = guide->findChild<QWidget*>(QStringLiteral("guidePage%1").arg(page));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("startServiceButton")), nullptr) << page;
    }
    // From page 0, a drag of +200 pulls toward a page that does not exist, and the offset must
    // stay at 0.
    swipe(+200);
    EXPECT_EQ(pager()->contentOffset(), 0) << "no bounce before the first page";
    // Three leftward swipes reach pages 1, 2 and 3, so the guide has four pages and its largest
    // offset is 3 * 320 = 960.
    for (int page = 1; page <= 3; ++page) {
        swipe(-200);
        EXPECT_EQ(pager()->currentPage(), page);
    }
    swipe(-200);
    EXPECT_EQ(pager()->contentOffset(), 3 * 320) << "no bounce past the last page";
    saveScreenshot(&window, QStringLiteral("first_run_guide_last_page"));
    // A 20-pixel drag is too short to turn the page, so the pager settles back on page 3.
    swipe(+20);
    EXPECT_EQ(pager()->currentPage(), 3) << "a short drag settles back";
}

TEST_F(GuideFixture, StartButtonRemovesTheGuideAtOnceAndUncoversTheLoginScreen) {
    // Jumps straight to the last page without animation, where the start button is.
    pager()->setContentOffset(3 * 320, false);
    auto* start = guide->findChild<QAbstractButton*>(QStringLiteral("startServiceButton"));
    ASSERT_NE(start, nullptr);
    // x = (320 - 90) / 2 = 115, and y = 568 - 25 - 568 / 9 = 568 - 25 - 63 = 480 with integer
    // division.
    EXPECT_EQ(start->geometry(), QRect((320 - 90) / 2, 568 - 25 - 568 / 9, 90, 25));
    EXPECT_EQ(start->text(), QStringLiteral("开启服务"));
    bool closed = false;
    QObject::connect(guide.data(), &IphoneGuideViewController::closed, [&] { closed = true; });
    QTest::mouseClick(start, Qt::LeftButton);
    // closed must already have fired when mouseClick returns, with no event pumping in between.
    EXPECT_TRUE(closed);
    EXPECT_FALSE(guide->isVisible());
    // The guide is hidden at once, so this tap reaches the login button even before the guide is
    // deleted.
    tapLogin();
    EXPECT_EQ(loginClicks, 1);
    ASSERT_TRUE(pumpUntil([&] { return guide.isNull(); }));
}

// The guide's one button answers the keyboard as a dialog's does: Tab reaches it from any page (the
// guide turns to its page), Space and Return press it, and Return or Enter presses it on the last
// page unfocused. No key reaches the login beneath.
struct GuideKeyCase {
    const char* name;
    int page;
    std::vector<Qt::Key> keys;
};

// Makes gtest print a failing case by its name instead of its raw bytes.
void PrintTo(const GuideKeyCase& c, std::ostream* out) { *out << c.name; }

// On the last page a lone Return or Enter must work with nothing focused; from an earlier page,
// Tab must first give the button focus.
const GuideKeyCase kGuideKeyCases[] = {
    {"ReturnOnTheLastPage", 3, {Qt::Key_Return}},
    {"EnterOnTheLastPage", 3, {Qt::Key_Enter}},
    {"TabAndSpaceFromTheFirstPage", 0, {Qt::Key_Tab, Qt::Key_Space}},
    {"TabAndReturnFromTheSecondPage", 1, {Qt::Key_Tab, Qt::Key_Return}},
};

class GuideKeys : public GuideFixture, public ::testing::WithParamInterface<GuideKeyCase> {};

TEST_P(GuideKeys, ItsStartButtonAnswersTheKeyboard) {
    const GuideKeyCase& c = GetParam();
    // The window must be active for QTest key clicks to reach its focus widget; the test stops if
    // activation does not come.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    pager()->setContentOffset(c.page * 320, false);
    pumpPending();
    auto* start = guide->findChild<QAbstractButton*>(QStringLiteral("startServiceButton"));
    ASSERT_NE(start, nullptr);
    bool closed = false;
    QObject::connect(guide.data(), &IphoneGuideViewController::closed, [&] { closed = true; });
    // Every key but the last is sent first. In the Tab cases this must focus the start button and
    // turn the pager to page 3.
    for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) {
        QTest::keyClick(window.windowHandle(), c.keys[i]);
    }
    if (c.keys.size() > 1) {
        EXPECT_EQ(QApplication::focusWidget(), start) << "Tab does not reach 开启服务";
        ASSERT_TRUE(pumpUntil([&] { return pager()->contentOffset() == 3 * 320; })) << "its page did not come";
        saveScreenshot(&window, QStringLiteral("first_run_guide_start_focused"));
    }
    // Nothing may close the guide before the last key.
    EXPECT_FALSE(closed);
    QTest::keyClick(window.windowHandle(), c.keys.back());
    EXPECT_TRUE(closed) << "the key did not press 开启服务";
    EXPECT_EQ(loginClicks, 0) << "a key reached the login";
    ASSERT_TRUE(pumpUntil([&] { return guide.isNull(); }));
}

// Each test's name ends in its case's name, e.g. ReturnOnTheLastPage.
INSTANTIATE_TEST_SUITE_P(Guide, GuideKeys, ::testing::ValuesIn(kGuideKeyCases),
                         [](const ::testing::TestParamInfo<GuideKeyCase>& info) { return std::string(info.param.name); });

// The guide follows the window as every layer does: resized while it shows, it still covers the whole
// window, each page's picture is laid out at the window's size (no white strip beside it, nothing of it
// cut off), the start button keeps its place on the last page, and the page in view stays in view.
struct GuideSizeCase {
    const char* name;
    QSize shownAt;
    QSize resizedTo;
    int page;
};

void PrintTo(const GuideSizeCase& c, std::ostream* out) { *out << c.name; }

const GuideSizeCase kGuideSizeCases[] = {
    {"WiderOnTheFirstPage", {320, 568}, {360, 640}, 0},
    {"SmallerOnTheFirstPage", {320, 568}, {280, 500}, 0},
    {"WiderOnTheThirdPage", {320, 568}, {360, 640}, 2},
    {"BackToThePhoneSizeOnTheLastPage", {360, 640}, {320, 568}, 3},
};

class GuideSizes : public ::testing::TestWithParam<GuideSizeCase> {};

TEST_P(GuideSizes, CoversTheWindowWithEachPictureWhole) {
    const GuideSizeCase& c = GetParam();
    // The window starts at the case's first size, and the page offset is set in that width.
    uikit::Window window(c.shownAt);
    auto* navigation = new CMTNavigationController(new LoginRootViewController);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    auto* guide = new IphoneGuideViewController;
    guide->showOverView(navigation);
    guide->scrollView()->setContentOffset(c.page * c.shownAt.width(), false);
    pumpPending();

    // setFixedSize forces the new size; pumpPending lets the layout follow it.
    window.setFixedSize(c.resizedTo);
    pumpPending();
    const int w = c.resizedTo.width();
    const int h = c.resizedTo.height();
    EXPECT_EQ(QRect(guide->mapTo(&window, QPoint(0, 0)), guide->size()), window.rect());
    EXPECT_EQ(guide->scrollView()->geometry(), guide->rect());
    for (int i = 0; i < 4; ++i) {
        auto* page = guide->findChild<QLabel*>(QStringLiteral("guidePage%1").arg(i));
        ASSERT_NE(page, nullptr);
        // Each picture spans one window width side by side; at 360 by 640, page 2 spans x 720 to
        // 1080.
        EXPECT_EQ(page->geometry(), QRect(w * i, 0, w, h)) << "page " << i;
        EXPECT_TRUE(page->hasScaledContents()) << "page " << i;
    }
    EXPECT_EQ(guide->scrollView()->currentPage(), c.page);
    // The offset is rescaled to the new width: page 3 shown at 360 wide sits at 1080, and after
    // resizing to 320 it must sit at 960.
    EXPECT_EQ(guide->scrollView()->contentOffset(), c.page * w) << "the page in view moved";
    auto* start = guide->findChild<QWidget*>(QStringLiteral("startServiceButton"));
    ASSERT_NE(start, nullptr);
    // Same formula as on the phone size: at 360 by 640, x = 135 and y = 640 - 25 - 71 = 544; at
    // 280 by 500, x = 95 and y = 420.
    EXPECT_EQ(start->geometry(), QRect((w - 90) / 2, h - 25 - h / 9, 90, 25));
    saveScreenshot(&window, QStringLiteral("first_run_guide_resized_%1").arg(QString::fromLatin1(c.name)));
}

INSTANTIATE_TEST_SUITE_P(Guide, GuideSizes, ::testing::ValuesIn(kGuideSizeCases),
                         [](const ::testing::TestParamInfo<GuideSizeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
