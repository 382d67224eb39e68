// The "我的" tab in the running application against the demo community: the user and the badges,
// the tab's red point, where each entry leads for each user type, and the community switch, which
// logs in again and rebuilds the main screen for the new community.
#include <memory>
#include <ostream>

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/CommunitySwitchRootViewController.h"
#include "ViewController/Account/InvitationShare.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Account/MyRootViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Guide/WaitingViewController.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/Home/HomeRootViewController.h"
#include "ViewController/TabBar/CMTabBar.h"
#include "ViewController/TabBar/CMTabBarButton.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/LocalCommunity.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

using Destination = MyRootViewController::Destination;

struct GateCase {
    const char* name;
    std::optional<std::string> userType;
    std::vector<Destination> rows;  // rows 0, 4, 5, 6, 7, 8
};

class MyTabGate : public ::testing::TestWithParam<GateCase> {};

// Walks the six listed rows and compares each destination with the case's vector at the same
// index. Each vector must therefore hold six entries, paired by position with rows 0, 4, 5, 6, 7,
// 8.
TEST_P(MyTabGate, LeadsEachRowWhereTheUserTypeAllows) {
    const int rows[] = {0, 4, 5, 6, 7, 8};
    for (int index = 0; index < 6; ++index) {
        EXPECT_EQ(MyRootViewController::destinationOf(rows[index], GetParam().userType), GetParam().rows[index])
            << "row " << rows[index];
    }
    // Row 2 is checked outside the table because every case expects ShopPage there, whatever the
    // user type.
    EXPECT_EQ(MyRootViewController::destinationOf(2, GetParam().userType), Destination::ShopPage);
}

// The owner is the only case that reaches HouseAccounts at row 5, which is the third entry. The
// other vectors differ from this one there.
const std::vector<Destination> kOwnerRows = {Destination::PersonalInformation, Destination::Authentication,
                                             Destination::HouseAccounts,       Destination::CommunitySwitch,
                                             Destination::InviteShare,         Destination::Settings};
// Shared by the family, tenant, unbound and noAccount cases. They differ from the owner only at
// row 5, where they get the owner-only alert instead of the house accounts.
const std::vector<Destination> kOthersRows = {Destination::PersonalInformation, Destination::Authentication,
                                              Destination::OwnerOnlyAlert,      Destination::CommunitySwitch,
                                              Destination::InviteShare,         Destination::Settings};
// A visitor gets the registration prompt at rows 0, 4 and 6 and the owner-only alert at row 5.
// Rows 7 and 8 lead where they do for everyone.
const std::vector<Destination> kVisitorRows = {Destination::RegistrationPrompt, Destination::RegistrationPrompt,
                                               Destination::OwnerOnlyAlert,     Destination::RegistrationPrompt,
                                               Destination::InviteShare,        Destination::Settings};

// The lambda turns each case's name into the test's suffix, so the names must stay unique and be
// valid identifiers. The noAccount case passes no type at all and expects the same rows as family,
// tenant and unbound.
INSTANTIATE_TEST_SUITE_P(UserTypes, MyTabGate,
                         ::testing::Values(GateCase{"owner", "01", kOwnerRows}, GateCase{"family", "02", kOthersRows},
                                           GateCase{"tenant", "03", kOthersRows}, GateCase{"unbound", "04", kOthersRows},
                                           GateCase{"visitor", "05", kVisitorRows},
                                           GateCase{"noAccount", std::nullopt, kOthersRows}),
                         [](const auto& info) { return std::string(info.param.name); });

// isEqualType returns, as a string, the count of the first entry whose code matches. "6004"
// appears twice, with 3 then 5, and the expected "3" shows that the first one wins. An absent
// code, or a reply with no array, falls back to "0".
TEST(MyTabBadges, TakeTheFirstCountOfTheirCode) {
    const Dict reply = {{"objectArray", Dict::array({{{"childDealCode", "6004"}, {"childDealCount", "3"}},
                                                     {{"childDealCode", "6004"}, {"childDealCount", "5"}},
                                                     {{"childDealCode", "6006"}, {"childDealCount", "0"}},
                                                     {{"childDealCode", "6007"}, {"childDealCount", "2"}}})}};
    EXPECT_EQ(MyRootViewController::isEqualType(reply, "6004"), QStringLiteral("3"));
    EXPECT_EQ(MyRootViewController::isEqualType(reply, "6006"), QStringLiteral("0"));
    EXPECT_EQ(MyRootViewController::isEqualType(reply, "6007"), QStringLiteral("2"));
    EXPECT_EQ(MyRootViewController::isEqualType(reply, "6001"), QStringLiteral("0"));
    EXPECT_EQ(MyRootViewController::isEqualType(Dict(), "6004"), QStringLiteral("0"));
}

// One case gives a number of followed communities, the add tile's rectangle expected at a width of
// 320, and the total height.
struct LayoutCase {
    int count;
    QRect addTile;
    int height;
};

class CommunityTiles : public ::testing::TestWithParam<LayoutCase> {};

// Traced through the cases: each tile is 160 square, half of 320, two to a row, and the add tile
// takes the next free slot. With 1 community it sits at (160,0); with 2 it wraps to (0,160). The
// height is 160 per row, counting the add tile's row, plus 50, giving 210 for one row and 370 for
// two.
TEST_P(CommunityTiles, FillRowsOfTwoAndEndWithTheAddTile) {
    const auto layout = CommunitySwitchRootViewController::tileLayout(GetParam().count, 320);
    EXPECT_EQ(int(layout.tiles.size()), GetParam().count);
    EXPECT_EQ(layout.addTile, GetParam().addTile);
    EXPECT_EQ(layout.height, GetParam().height);
}

// Counts 0 to 3 cover the add tile in both columns, on both the first and the second row.
INSTANTIATE_TEST_SUITE_P(Counts, CommunityTiles,
                         ::testing::Values(LayoutCase{0, QRect(0, 0, 160, 160), 210},
                                           LayoutCase{1, QRect(160, 0, 160, 160), 210},
                                           LayoutCase{2, QRect(0, 160, 160, 160), 370},
                                           LayoutCase{3, QRect(160, 160, 160, 160), 370}));

// Each test gets its own server seeded from the demo file, a temporary directory for the app's
// folders and an in-memory secret store. app stays empty until launchAndLogIn runs.
class MyTab : public ::testing::Test {
protected:
    // Resetting app in the body, before the members go, lets pumpPending process whatever the
    // teardown queued while the server, directory and secrets still exist.
    ~MyTab() override {
        app.reset();
        pumpPending();
    }

    // Points the settings at this test's server, and at webBase when it is set, so webBase must be
    // assigned before this call. A failed ASSERT here returns only from this helper, not from the
    // calling test.
    void launchAndLogIn(const char* account, const char* password) {
        AppSettings settings;
        settings.service.serverBase = server.baseUrl();
        if (!webBase.empty()) {
            settings.service.webBase = webBase;
        }
        // The temporary directory serves as both of the first two folders, and its "cache"
        // subfolder serves as the third.
        app = std::make_unique<AppDelegate>(AppFolders{directory.path(), directory.path(), directory / "cache", {}},
                                            settings, secrets);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        // The launch first shows a WaitingViewController; the login screen can be reached only
        // once it has been replaced.
        ASSERT_TRUE(pumpUntil(
            [&] { return !qobject_cast<WaitingViewController*>(app->window()->rootViewController()); }));
        auto* navigation = qobject_cast<CMTNavigationController*>(app->window()->rootViewController());
        ASSERT_NE(navigation, nullptr);
        auto* login = qobject_cast<LoginRootViewController*>(navigation->topViewController());
        ASSERT_NE(login, nullptr);
        logInThroughTheLoginScreen(app->window(), *login, QString::fromLatin1(account), QString::fromLatin1(password));
        // tabCtl is null until the login completes, so it is checked before being compared with
        // the window's root.
        ASSERT_TRUE(pumpUntil([&] { return app->tabCtl() && app->window()->rootViewController() == app->tabCtl(); }));
        // Waits until no advertising screen is left in the window, so that later clicks reach the
        // main screen.
        ASSERT_TRUE(pumpUntil([&] { return !app->window()->findChild<AdvertisingViewController*>(); }));
    }
    uikit::NavigationController* myNavigation() const {
        // The fourth tab controller, at index 3, is expected to be the navigation controller of
        // the "我的" tab.
        return qobject_cast<uikit::NavigationController*>(app->tabCtl()->viewControllers().at(3));
    }
    MyRootViewController* myTab() const {
        // Uses value(0) rather than at(0), so an empty stack yields null instead of failing.
        return qobject_cast<MyRootViewController*>(myNavigation()->viewControllers().value(0));
    }
    void openMyTab() {
        // Clicks the fourth tab button, then waits until netWorkDic is no longer null, meaning the
        // tab's first reply has arrived. The extra pump lets the table show it.
        QTest::mouseClick(app->tabCtl()->tabBar()->buttons().at(3), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return !myTab()->netWorkDic().is_null(); }));
        pumpPending();
    }
    QString textIn(int row, const char* name) const {
        QWidget* cell = myTab()->tableView()->cellForRowAtIndexPath({0, row});
        auto* label = cell ? cell->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    // Opens 小区切换 from its row and returns its community tiles, once the list is in.
    QList<QAbstractButton*> openCommunitySwitch() {
        // Row 6 is the community switch row, the fourth entry in kOwnerRows. The wait ends only
        // once that screen is on top, holds exactly two communities and has fully appeared.
        myTab()->tableView()->tapRowAtIndexPath({0, 6});
        CommunitySwitchRootViewController* communities = nullptr;
        const bool shown = pumpUntil([&] {
            communities = qobject_cast<CommunitySwitchRootViewController*>(myNavigation()->topViewController());
            return communities && communities->objectArray().size() == 2 &&
                   communities->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
        });
        // When the wait times out, the failure is recorded and an empty list is returned, so
        // callers check the size before indexing.
        EXPECT_TRUE(shown) << "no community switch with the two followed communities";
        pumpPending();
        return shown ? communities->findChildren<QAbstractButton*>(QStringLiteral("communityTile"))
                     : QList<QAbstractButton*>{};
    }
    // 小区切换 pushed on the tab, once its two followed communities are in; none when they never come.
    CommunitySwitchRootViewController* pushCommunitySwitch() {
        // Pushes a fresh switch screen directly, without tapping the row and without animation. It
        // returns null when the list never reaches two communities.
        auto* communities = new CommunitySwitchRootViewController;
        communities->setHidesBottomBarWhenPushed(true);
        myNavigation()->pushViewController(communities, false);
        return pumpUntil([&] { return communities->objectArray().size() == 2; }) ? communities : nullptr;
    }
    QString shownAlert() const {
        // Reports the message of the first visible alert among the window's children, so hidden
        // alerts left over from earlier steps are skipped. An empty string means no alert is
        // showing.
        for (auto* alert : app->window()->findChildren<uikit::AlertView*>()) {
            if (alert->isVisible()) {
                return alert->message();
            }
        }
        return {};
    }

    // Each test loads the seed anew, so changes made through withState or scriptReply stay within
    // that one test.
    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    InMemorySecretStore secrets;
    std::unique_ptr<AppDelegate> app;
    std::string webBase;  // the shop's pages; empty: the setting's default
};

// Logs in as the owner and opens the tab. The red point on the tab's button must come up, and each
// row must show the badge the seed gives it. Rows 6 and 3 must have no badge label at all.
TEST_F(MyTab, ShowsTheOwnerWithBadgesAndTheRedPointAndRecordsEachTap) {
    launchAndLogIn(kDemoOwner, kDemoPassword);
    CMTabBarButton* myButton = app->tabCtl()->tabBar()->buttons().at(3);
    openMyTab();
    ASSERT_TRUE(pumpUntil([&] { return myButton->redPointView()->isVisible(); }));
    saveScreenshot(app->window(), QStringLiteral("my-tab"));
    EXPECT_EQ(textIn(0, "userName"), QStringLiteral("张伟"));
    EXPECT_EQ(textIn(0, "userPhone"), QStringLiteral("13800000001"));
    EXPECT_EQ(textIn(4, "badge"), QStringLiteral("1"));
    EXPECT_EQ(textIn(5, "badge"), QStringLiteral("2"));
    EXPECT_EQ(textIn(6, "badge"), QStringLiteral("<none>"));
    EXPECT_EQ(textIn(7, "badge"), QStringLiteral("3"));
    EXPECT_EQ(textIn(3, "badge"), QStringLiteral("<none>"));

    // The portrait is round: its corners show the header behind it, its middle the picture.
    QWidget* header = myTab()->tableView()->cellForRowAtIndexPath({0, 0});
    auto* portrait = header->findChild<QLabel*>(QStringLiteral("portrait"));
    ASSERT_NE(portrait, nullptr);
    const QRect frame = portrait->geometry();
    // Grabs the header with and without the portrait. Pixels 2 points inside each corner of the
    // portrait's frame must not change, so the portrait draws nothing there, while its centre must
    // change.
    const QImage with = header->grab().toImage();
    portrait->hide();
    const QImage without = header->grab().toImage();
    portrait->show();
    for (const QPoint corner : {frame.topLeft() + QPoint(2, 2), frame.topRight() + QPoint(-2, 2),
                                frame.bottomLeft() + QPoint(2, -2), frame.bottomRight() + QPoint(-2, -2)}) {
        EXPECT_EQ(with.pixelColor(corner), without.pixelColor(corner)) << corner.x() << "," << corner.y();
    }
    EXPECT_NE(with.pixelColor(frame.center()), without.pixelColor(frame.center()));

    // Clears the recorded requests, so only those caused by the tap below are waited for.
    server.clearRequests();
    // For an owner, row 5 pushes the house list. The tap must also report a hit whose moduleType
    // is "6005", read from the last such request.
    myTab()->tableView()->tapRowAtIndexPath({0, 5});
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UserHouseListViewController*>(myNavigation()->topViewController()); }));
    ASSERT_TRUE(server.waitForRequests("/ws/appconfig/appModuleHitNums", 1));
    EXPECT_EQ(server.requestsTo("/ws/appconfig/appModuleHitNums").back().field("moduleType").value_or(""), "6005");
    // Coming back asks for the counts again.
    myNavigation()->popViewController(false);
    ASSERT_TRUE(server.waitForRequests("/ws/register/noDealInfoList", 1));
}

// The shop entries are shop pages: each loads with the shop token and the user type.
TEST_F(MyTab, TheShopEntriesLoadTheShopPagesWithTheShopTokenAndTheUserType) {
    // Set before the launch, so the shop pages are served by the local server under "/pages/shop".
    webBase = server.baseUrl() + "/pages/shop";
    launchAndLogIn(kDemoOwner, kDemoPassword);
    // Sets the shop token directly after login, so each page request can be checked against this
    // known value.
    app->business().systemAccountManager().setCurShoppingAccountToken("shop-13800000001");
    openMyTab();
    const struct {
        int row;
        const char* path;
    } entries[] = {{1, "/pages/shop/mobile/myHome/group"},
                   {2, "/pages/shop/mobile/myHome/coupon"},
                   {3, "/pages/shop/mobile/myHome/myCollect"}};
    for (const auto& entry : entries) {
        myTab()->tableView()->tapRowAtIndexPath({0, entry.row});
        // Each page must be requested with the shop token and the owner's type "01". Popping and
        // pumping afterwards returns to the tab before the next row is tapped.
        ASSERT_TRUE(pumpUntil([&] { return !server.requestsTo(entry.path).empty(); })) << entry.path;
        const auto request = server.requestsTo(entry.path).front();
        EXPECT_EQ(request.field("access_token"), "shop-13800000001") << entry.path;
        EXPECT_EQ(request.field("userType"), "01") << entry.path;
        myNavigation()->popViewController(false);
        pumpPending();
    }
}

TEST_F(MyTab, AFamilyMemberGetsTheOwnerOnlyAlertForTheHouseAccounts) {
    // Changes the demo owner's checkType to "02" before the launch, so the same login returns as
    // the type the gate cases call family. Row 5 must then show the owner-only alert and push
    // nothing.
    server.withState([](CommunityState& state) { (*state.find("accounts", "mobileNo", kDemoOwner))["checkType"] = "02"; });
    launchAndLogIn(kDemoOwner, kDemoPassword);
    openMyTab();
    myTab()->tableView()->tapRowAtIndexPath({0, 5});
    EXPECT_EQ(shownAlert(), QStringLiteral("此功能只针对业主开放"));
    EXPECT_EQ(myNavigation()->topViewController(), myTab());
}

// Switching to the second followed community must send its id "C002", log in again with the same
// mobile number, and store "C002" as the current community. It must also replace the tab
// controller with a new one.
TEST_F(MyTab, SwitchingTheCommunityLogsInAgainAndRebuildsTheMainScreen) {
    launchAndLogIn(kDemoOwner, kDemoPassword);
    openMyTab();
    // Only compared by address later and never dereferenced, because the old controller is
    // replaced.
    CMTabBarController* before = app->tabCtl();
    const auto tiles = openCommunitySwitch();
    ASSERT_EQ(tiles.size(), 2);
    saveScreenshot(app->window(), QStringLiteral("community-switch"));
    // The first tile carries the currentMark label and the second does not, so the tap below
    // really changes the community.
    EXPECT_TRUE(tiles[0]->findChild<QLabel*>(QStringLiteral("currentMark")));
    EXPECT_FALSE(tiles[1]->findChild<QLabel*>(QStringLiteral("currentMark")));

    server.clearRequests();
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests("/ws/completeInfo/updateCurrentCommunity", 1));
    EXPECT_EQ(server.requestsTo("/ws/completeInfo/updateCurrentCommunity")[0].field("communityId").value_or(""), "C002");
    ASSERT_TRUE(pumpUntil([&] { return app->tabCtl() && app->tabCtl() != before; }));
    EXPECT_EQ(server.requestsTo("/ws/register/checkLogin").at(0).field("mobileNo").value_or(""), kDemoOwner);
    EXPECT_EQ(app->business().systemAccountManager().curLoginCommunityID(), std::optional<std::string>("C002"));
    auto* home = qobject_cast<HomeRootViewController*>(
        qobject_cast<uikit::NavigationController*>(app->tabCtl()->viewControllers().at(0))->viewControllers().value(0));
    ASSERT_TRUE(home);
    bool named = false;
    // Looks for the new community's name among the buttons of the home tab's navigation
    // controller.
    for (auto* button : home->navigationController()->findChildren<QAbstractButton*>()) {
        named = named || button->text() == QStringLiteral("榕树湾");
    }
    EXPECT_TRUE(named);
}

// The current community's tile switches too: the login that follows replaces the screens, the
// switch screen's overlay with them, although nothing changed.
TEST_F(MyTab, TappingTheCurrentCommunityEndsOnTheNewMainScreenWithoutTheOverlay) {
    launchAndLogIn(kDemoOwner, kDemoPassword);
    openMyTab();
    // A QPointer, because the old tab controller is expected to be deleted. It reads null once
    // that happens, which is checked below.
    QPointer<CMTabBarController> before = app->tabCtl();
    const auto tiles = openCommunitySwitch();
    ASSERT_EQ(tiles.size(), 2);
    ASSERT_TRUE(tiles[0]->findChild<QLabel*>(QStringLiteral("currentMark")));
    server.clearRequests();
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return app->tabCtl() && app->tabCtl() != before.data(); })) << "no new main screen";
    EXPECT_EQ(server.requestsTo("/ws/completeInfo/updateCurrentCommunity").at(0).field("communityId").value_or(""),
              "C001");
    // Exactly one login since the requests were cleared, even though the community did not change.
    EXPECT_EQ(server.countOf("/ws/register/checkLogin"), 1u);
    pumpPending();
    EXPECT_TRUE(before.isNull());
    // Neither a progress overlay nor a hidden tab bar may be left over from the switch screen once
    // it has been replaced.
    EXPECT_EQ(app->window()->findChild<uikit::ProgressOverlay*>(), nullptr) << "the waiting overlay stayed";
    EXPECT_TRUE(app->tabCtl()->tabBar()->isVisible());
    EXPECT_EQ(app->business().systemAccountManager().curLoginCommunityID(), std::optional<std::string>("C001"));
    ASSERT_TRUE(pumpUntil([&] { return !app->window()->findChild<AdvertisingViewController*>(); }));
    saveScreenshot(app->window(), QStringLiteral("community-switch-current"));
}

// Scripts a failure envelope for the switch request and calls switchTo directly. The server's
// message must be shown in an alert, the followed list must be requested again, and no login may
// be attempted.
TEST_F(MyTab, ARefusedSwitchShowsWhyAndReloadsTheFollowedList) {
    launchAndLogIn(kDemoOwner, kDemoPassword);
    openMyTab();
    CommunitySwitchRootViewController* communities = pushCommunitySwitch();
    ASSERT_NE(communities, nullptr);
    server.scriptReply("/ws/completeInfo/updateCurrentCommunity",
                       ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
    server.clearRequests();
    communities->switchTo(communities->objectArray().at(1));
    ASSERT_TRUE(pumpUntil([&] { return shownAlert() == QStringLiteral("系统繁忙"); }));
    ASSERT_TRUE(server.waitForRequests("/ws/completeInfo/attendCommunityList", 1));
    EXPECT_EQ(server.countOf("/ws/register/checkLogin"), 0u);

    // Dismisses every alert, so the check after the long press sees only the new confirmation.
    for (auto* alert : app->window()->findChildren<uikit::AlertView*>()) {
        alert->dismissWithClickedButtonIndex(0);
    }
    pumpPending();
    // Stopping to follow asks first.
    communities->longPress(communities->objectArray().at(1));
    EXPECT_EQ(shownAlert(), QStringLiteral("确定删除榕树湾?"));
}

// Scripts a 500 for the followed list and confirms the removal through the alert's second button.
// The tile must still go: one community is left, it is not the removed one, and one tile remains.
TEST_F(MyTab, ACommunityNoLongerFollowedLosesItsTileThoughTheListsRefreshFails) {
    launchAndLogIn(kDemoOwner, kDemoPassword);
    openMyTab();
    CommunitySwitchRootViewController* communities = pushCommunitySwitch();
    ASSERT_NE(communities, nullptr);
    // The id is captured before the removal; it is empty when the entry has no "id".
    const std::string removed = communities->objectArray().at(1).value("id", "");
    server.scriptReply("/ws/completeInfo/attendCommunityList", ScriptedReply{500, "Internal Server Error"});
    server.clearRequests();
    communities->longPress(communities->objectArray().at(1));
    auto* remove = app->window()->findChild<QAbstractButton*>(QStringLiteral("alertButton1"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Waits for the refresh to be requested once, and then for its progress overlay to go, before
    // the list is inspected.
    ASSERT_TRUE(pumpUntil([&] { return server.countOf("/ws/completeInfo/attendCommunityList") == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return !app->window()->findChild<uikit::ProgressOverlay*>(); }));
    pumpPending();
    ASSERT_EQ(communities->objectArray().size(), 1u);
    EXPECT_NE(communities->objectArray().at(0).value("id", ""), removed);
    EXPECT_EQ(communities->findChildren<QAbstractButton*>(QStringLiteral("communityTile")).size(), 1);
    QTest::qWait(500);  // the tab bar's slide out
    saveScreenshot(app->window(), QStringLiteral("community-switch-removed"));
}

TEST_F(MyTab, TheInvitationShareCopiesTheDownloadPage) {
    launchAndLogIn(kDemoOwner, kDemoPassword);
    // The shared text is three lines joined by '\n', with the given address as the last line.
    EXPECT_EQ(InvitationShare::sharedText(QStringLiteral("http://h/d.html")),
              QStringLiteral("栖梧\n扫一扫，加入栖梧，您的生活智能助手\nhttp://h/d.html"));
}

// The tab shown for the first time in a session while its first request fails: its rows are laid
// out at the table's width all the same, the header band, the separators and the arrows across the
// whole row, not at the width the table had before it first showed.
enum class CountsFailure { Refused, ServerError, Hanging, NoServer };

// One case is an account to log in with and the way the tab's counts request fails.
struct FirstShowCase {
    const char* name;
    const char* account;
    const char* password;
    CountsFailure failure;
};

// GoogleTest uses this overload to print a parameter in failure messages, so only the case's name
// appears.
void PrintTo(const FirstShowCase& c, std::ostream* out) { *out << c.name; }

class MyTabFirstShown : public MyTab, public ::testing::WithParamInterface<FirstShowCase> {};

// Logs in, notes how many counts requests have already been made, and arranges the failure. It
// then opens the tab for the first time.
TEST_P(MyTabFirstShown, LaysItsRowsOutAtTheTablesWidth) {
    constexpr const char* kCountsPath = "/ws/register/noDealInfoList";
    const FirstShowCase& c = GetParam();
    launchAndLogIn(c.account, c.password);
    // The login itself may already have asked for the counts, so the hanging case waits for one
    // more request than this.
    const std::size_t asked = server.countOf(kCountsPath);
    switch (c.failure) {
    case CountsFailure::Refused:
        server.scriptReply(kCountsPath, ScriptedReply{200, Envelope::failure("1", "系统繁忙").body});
        break;
    case CountsFailure::ServerError: server.scriptReply(kCountsPath, ScriptedReply{500, "Internal Server Error"}); break;
    case CountsFailure::Hanging: server.holdReplies(kCountsPath); break;
    case CountsFailure::NoServer: server.stopListening(); break;
    }
    QTest::mouseClick(app->tabCtl()->tabBar()->buttons().at(3), Qt::LeftButton);
    // A held reply produces no alert, so that case waits for the request to arrive instead. Every
    // other failure must be reported in an alert.
    if (c.failure == CountsFailure::Hanging) {
        ASSERT_TRUE(server.waitForRequests(kCountsPath, asked + 1));
    } else {
        ASSERT_TRUE(pumpUntil([&] { return !shownAlert().isEmpty(); })) << "the failure is told";
    }
    pumpPending();
    saveScreenshot(app->window(), QStringLiteral("my-tab-first-shown-%1").arg(QString::fromLatin1(c.name)));

    uikit::TableView* table = myTab()->tableView();
    // The viewport must span the window. rowNotAtItsTablesWidth describes the first row laid out
    // at another width, and an empty result means there is none.
    const int width = table->viewport()->width();
    EXPECT_EQ(width, app->window()->width());
    EXPECT_EQ(rowNotAtItsTablesWidth(myTab()).value_or(QString()).toStdString(), "");
    // The header band spans the row; every entry's separator or band reaches within 10 points of
    // its right end, past its arrow.
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        const QWidget* cell = table->cellForRowAtIndexPath({0, row});
        ASSERT_NE(cell, nullptr) << "row " << row;
        EXPECT_EQ(cell->width(), width) << "row " << row;
        // childrenRect().right() + 1 is the right edge of the cell's contents. At a width of 320,
        // row 0 must reach 320 and every other row 310.
        EXPECT_GE(cell->childrenRect().right() + 1, row == 0 ? width : width - 10) << "row " << row;
    }
    if (c.failure == CountsFailure::Hanging) {
        // Releases the held reply so the request can finish before the fixture's teardown.
        server.releaseReplies(kCountsPath);
    }
}

// Eight cases: the owner and the tenant, each combined with the four ways the counts request can
// fail.
INSTANTIATE_TEST_SUITE_P(
    Failures, MyTabFirstShown,
    ::testing::Values(FirstShowCase{"owner_refused", kDemoOwner, kDemoPassword, CountsFailure::Refused},
                      FirstShowCase{"owner_500", kDemoOwner, kDemoPassword, CountsFailure::ServerError},
                      FirstShowCase{"owner_hanging", kDemoOwner, kDemoPassword, CountsFailure::Hanging},
                      FirstShowCase{"owner_noServer", kDemoOwner, kDemoPassword, CountsFailure::NoServer},
                      FirstShowCase{"tenant_refused", kDemoTenant, kDemoTenantPassword, CountsFailure::Refused},
                      FirstShowCase{"tenant_500", kDemoTenant, kDemoTenantPassword, CountsFailure::ServerError},
                      FirstShowCase{"tenant_hanging", kDemoTenant, kDemoTenantPassword, CountsFailure::Hanging},
                      FirstShowCase{"tenant_noServer", kDemoTenant, kDemoTenantPassword, CountsFailure::NoServer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
