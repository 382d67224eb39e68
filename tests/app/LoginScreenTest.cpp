/*
 * Drives the login screen, the community search a visitor reaches from it, and the whole
 * application's login path against a local community server. The LoginScreen fixture hangs a fresh
 * LoginRootViewController under a navigation controller in a shown window and records every login
 * reply announced on the notification center. Tests type into fields, tap buttons found by object
 * name, then read the alert, the progress overlay and the server's request log. CommunitySearch
 * pushes the search screen alone and posts community-list replies by hand, tagged with a request
 * id, to check which answer the screen keeps. LoginThroughTheShell launches a whole AppDelegate
 * over a temporary folder and in-memory secrets and follows logins to the four-tab main screen.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "AppDelegate.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessRuntime.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/Entity/SystemAccount.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/QtMainLoop.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/CMTSearchBar.h"
#include "ViewController/Guide/IphoneGuideViewController.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "app/BusinessScreenTest.h"
#include "app/AccountScreenTest.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {
namespace {

// Path of a visitor's entry; tests count requests to it and script its failures.
constexpr const char* kFastVisitPath = "/ws/register/fastVisit";
// Path of the community search; holding its replies lets a test post the answers itself.
constexpr const char* kCommunityFindPath = "/ws/community/find";

// A window whose root is a navigation controller over a login screen.
class LoginScreen : public BusinessScreenTest {
protected:
    // The window is shown before any screen exists, so clicks, key presses and geometry are taken
    // on shown widgets.
    LoginScreen() { window.makeKeyAndVisible(); }

    // Each call builds a new screen and navigation controller and replaces the window's root, so a
    // second call shows a screen that must fill itself from what was stored; pumpPending lets its
    // layout and startup work run before fields are read.
    LoginRootViewController* showLoginScreen() {
        login = new LoginRootViewController;
        navigation = new CMTNavigationController(login);
        window.setRootViewController(navigation);
        pumpPending();
        return login;
    }
    // ASSERT_NE inside a void helper only returns from the helper, so the calling test goes on
    // after a missing button and fails on its later checks.
    void tap(const char* name) {
        auto* button = window.findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Empty when there is no alert label or it is hidden, so a dismissed alert reads as none.
    QString alertMessage() const {
        auto* message = window.findChild<QLabel*>(QStringLiteral("alertMessage"));
        return message && message->isVisible() ? message->text() : QString();
    }
    // Text of the alert's first button, empty when there is none.
    QString alertButton() const {
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("alertButton0"));
        return button ? button->text() : QString();
    }
    // The overlay counts as shown exactly while ProgressOverlay::of finds one on the navigation
    // controller.
    bool overlayShown() const { return uikit::ProgressOverlay::of(navigation) != nullptr; }
    ::testing::AssertionResult waitForLoginReply(std::size_t count = 1) {
        // received only grows until a test clears it, so a second login in the same run must wait
        // for 2.
        if (pumpUntil([&] { return loginReplies.received.size() >= count; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no login reply";
    }
    // Null unless the search screen is on top, so waitForCities also waits for the push itself.
    SelectCommunityAreaViewController* searchScreen() const {
        return qobject_cast<SelectCommunityAreaViewController*>(navigation->topViewController());
    }
    ::testing::AssertionResult waitForCities(int count) {
        // Sections are cities: 2 means the results came back grouped under two cities.
        if (pumpUntil([&] { return searchScreen() && searchScreen()->numberOfSections() == count; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the list never showed " << count << " cities";
    }

    SystemAccountManager& accounts = business.systemAccountManager();
    // Subscribed as the fixture is built, before any tap, so no login reply posted on the UI
    // channel is missed.
    Announcements loginReplies{defaultNotificationCenter(), AccountAnnouncements::kLogin.ui()};
    LoginRootViewController* login = nullptr;
    CMTNavigationController* navigation = nullptr;
};

// One refused form: label names the test instance, name and password are typed in, message and
// button are the alert's expected text and button title.
struct ValidationCase {
    const char* label;
    const char* name;
    const char* password;
    const char* message;
    const char* button;
};

class LoginValidation : public LoginScreen, public ::testing::WithParamInterface<ValidationCase> {};

// The rules run before anything is sent: the alert is up right after the tap, no overlay shows,
// and even after pumping the server has no login request.
TEST_P(LoginValidation, ShowsTheFirstFailingRuleAndSendsNothing) {
    const ValidationCase& c = GetParam();
    showLoginScreen();
    login->nameField()->setText(QString::fromUtf8(c.name));
    login->pwdField()->setText(QString::fromUtf8(c.password));
    tap("loginButton");
    EXPECT_EQ(alertMessage(), QString::fromUtf8(c.message));
    EXPECT_EQ(alertButton(), QString::fromUtf8(c.button));
    EXPECT_FALSE(overlayShown());
    pumpPending();
    EXPECT_EQ(server.countOf(kLoginPath), 0u);
}

// The number is checked first, so with both fields empty the number's message wins; the two
// messages come with different button titles, each checked as shown.
INSTANTIATE_TEST_SUITE_P(
    Fields, LoginValidation,
    ::testing::Values(ValidationCase{"EmptyNumber", "", "123456", "用户名不合法，请重新输入!", "确定"},
                      ValidationCase{"BothEmpty", "", "", "用户名不合法，请重新输入!", "确定"},
                      ValidationCase{"EmptyPassword", "13800000001", "", "密码不合法，请重新输入!", "确认"}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) { return std::string(info.param.label); });

// With no stored account both fields start empty; the password field masks, so displayText differs
// from what was typed.
TEST_F(LoginScreen, StartsEmptyWhenNobodyEverLoggedInAndNeverShowsThePassword) {
    showLoginScreen();
    EXPECT_TRUE(login->nameField()->text().isEmpty());
    EXPECT_TRUE(login->pwdField()->text().isEmpty());
    EXPECT_EQ(login->pwdField()->echoMode(), QLineEdit::Password);
    login->pwdField()->setText(QStringLiteral("secret"));
    EXPECT_NE(login->pwdField()->displayText(), QStringLiteral("secret"));
    saveScreenshot(&window, QStringLiteral("login_screen"));
}

// The header spans the screen, the input box is centred a quarter down, the login button under it
// and the three small buttons under that, at every size the window takes.
TEST_F(LoginScreen, LaysItsViewsOutForTheSizeTheWindowTakes) {
    showLoginScreen();
    auto* loginButton = window.findChild<QAbstractButton*>(QStringLiteral("loginButton"));
    auto* registerButton = window.findChild<QAbstractButton*>(QStringLiteral("registerButton"));
    auto* forgetButton = window.findChild<QAbstractButton*>(QStringLiteral("forgetPasswordButton"));
    ASSERT_TRUE(loginButton && registerButton && forgetButton);
    // Each resize lays the views out again, and every expected rect is derived from the login
    // screen's own size after that layout.
    for (const QSize size : {QSize(320, 568), QSize(480, 800), QSize(360, 480)}) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        window.resize(size);
        pumpPending();
        const int w = login->width();
        const int h = login->height();
        EXPECT_EQ(login->iconView()->geometry(), QRect(0, 0, w, h / 4));
        // At width 320 the box sits at x = (320 - 247) / 2 = 36; it is 102 high from h/4+75, so it
        // ends at h/4+177, 20 above the login button.
        EXPECT_EQ(login->loginBG()->geometry(), QRect((w - 247) / 2, h / 4 + 75, 247, 102));
        EXPECT_EQ(loginButton->geometry(), QRect(login->loginBG()->x(), h / 4 + 197, 247, 40));
        // The register button starts 40 below the login button's bottom edge at h/4+237.
        EXPECT_EQ(registerButton->geometry().topLeft(), QPoint(login->loginBG()->x(), h / 4 + 277));
        EXPECT_EQ(forgetButton->y(), registerButton->y());
    }
}

TEST_F(LoginScreen, SendsAnyTextsAsTypedAndTakesItsOverlayAwayOnTheReply) {
    showLoginScreen();
    // No length or digit rule: a short, odd number and a one-letter password pass and are refused
    // by the server only.
    login->nameField()->setText(QStringLiteral(" 1a"));
    login->pwdField()->setText(QStringLiteral("x"));
    // The overlay shows as soon as the tap is taken and no alert appears; the overlay goes once
    // the reply is announced.
    tap("loginButton");
    EXPECT_TRUE(overlayShown());
    EXPECT_TRUE(alertMessage().isEmpty());
    ASSERT_TRUE(waitForLoginReply());
    EXPECT_FALSE(overlayShown());
    const auto sent = server.requestsTo(kLoginPath);
    ASSERT_EQ(sent.size(), 1u);
    // The number goes out exactly as typed, leading space included: nothing is trimmed.
    EXPECT_EQ(sent.front().field("mobileNo"), " 1a");
    EXPECT_EQ(sent.front().field("password"), "x");
}

TEST_F(LoginScreen, LogsInAndIsFilledFromThatAccountNextTime) {
    showLoginScreen();
    login->nameField()->setText(QString::fromLatin1(kDemoOwner));
    login->pwdField()->setText(QString::fromLatin1(kDemoPassword));
    // Return in the password field submits just as the button does.
    QTest::keyClick(login->pwdField(), Qt::Key_Return);
    ASSERT_TRUE(waitForLoginReply());
    EXPECT_EQ(accounts.curLoginAccountUserID(), kDemoOwner);
    EXPECT_FALSE(accounts.curLoginAccountToken().empty());

    // A brand-new login screen fills both number and password, so the account saved by the
    // successful login is read back.
    showLoginScreen();
    EXPECT_EQ(login->nameField()->text(), QString::fromLatin1(kDemoOwner));
    EXPECT_EQ(login->pwdField()->text(), QString::fromLatin1(kDemoPassword));
}

TEST_F(LoginScreen, LogsInAfterARegistrationSucceedsAndIgnoresOneThatFailed) {
    showLoginScreen();
    // Posts a registration result as the account manager would announce it.
    auto post = [](Dict reply) {
        defaultNotificationCenter().post(AccountAnnouncements::kRegisterInfo.ui(), makeUserInfo(std::move(reply)));
    };
    // Neither result counts: the first has ResultCode 0 but registerResult 1, the second
    // ResultCode 1; only both "0", as in the third post, fills the fields and logs in.
    post({{"ResultCode", "0"}, {"registerResult", "1"}, {"registerMobile", "1"}, {"userPassword", "2"}});
    post({{"ResultCode", "1"}, {"registerResult", "0"}, {"registerMobile", "1"}, {"userPassword", "2"}});
    EXPECT_TRUE(login->nameField()->text().isEmpty());

    post({{"ResultCode", "0"}, {"registerResult", "0"}, {"registerMobile", kDemoOwner}, {"userPassword", kDemoPassword}});
    EXPECT_EQ(login->nameField()->text(), QString::fromLatin1(kDemoOwner));
    EXPECT_EQ(login->pwdField()->text(), QString::fromLatin1(kDemoPassword));
    ASSERT_TRUE(waitForLoginReply());
    // One login follows the successful registration and none follows the two that failed.
    EXPECT_EQ(server.countOf(kLoginPath), 1u);
    EXPECT_EQ(accounts.curLoginAccountUserID(), kDemoOwner);
}

// While a login is on its way, nothing asks for another: not the button, not Return in the
// password, not the login that follows a registration; once it is answered, the button asks again.
TEST_F(LoginScreen, ALoginOnItsWaySendsNoSecondOne) {
    struct Case {
        const char* name;
        std::function<void()> again;
    };
    const Case cases[] = {
        {"tap", [this] { tap("loginButton"); }},
        {"Return in the password", [this] { QTest::keyClick(login->pwdField(), Qt::Key_Return); }},
        {"registration",
         [] {
             defaultNotificationCenter().post(AccountAnnouncements::kRegisterInfo.ui(),
                                              makeUserInfo(Dict{{"ResultCode", "0"},
                                                                {"registerResult", "0"},
                                                                {"registerMobile", kDemoOwner},
                                                                {"userPassword", kDemoPassword}}));
             // Past the registration's short delay before its login; late on a busy machine, the
             // check below only misses the fault, it never fails wrongly.
             QTest::qWait(500);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests and recorded replies are cleared per case so the counts below start at zero,
        // and each case gets a fresh screen.
        server.clearRequests();
        loginReplies.received.clear();
        showLoginScreen();
        login->nameField()->setText(QString::fromLatin1(kDemoOwner));
        login->pwdField()->setText(QString::fromLatin1(kDemoPassword));
        // Holding replies keeps the first login pending; waiting until it reached the server means
        // a count of 1 after release proves the second attempt never went out.
        server.holdReplies(kLoginPath);
        tap("loginButton");
        ASSERT_TRUE(server.waitForRequests(kLoginPath, 1));
        c.again();
        pumpPending();
        EXPECT_TRUE(overlayShown());
        server.releaseReplies(kLoginPath);
        // Only after the reply is released may the overlay go and the count be read.
        ASSERT_TRUE(waitForLoginReply());
        pumpPending();
        EXPECT_EQ(server.countOf(kLoginPath), 1u);
        EXPECT_FALSE(overlayShown());

        tap("loginButton");
        // received was cleared only at the start of the case, so the button's second login is the
        // second reply.
        ASSERT_TRUE(waitForLoginReply(2));
        EXPECT_EQ(server.countOf(kLoginPath), 2u) << "answered, the button asks again";
    }
}

TEST_F(LoginScreen, VisitorPicksACommunityFromASearchAndEntersAsAVisitor) {
    showLoginScreen();
    // The visitor button pushes the search screen straight away, with the navigation bar shown
    // over it.
    tap("visitorButton");
    ASSERT_NE(searchScreen(), nullptr);
    ASSERT_NE(searchScreen()->titleLabel(), nullptr);
    EXPECT_EQ(searchScreen()->titleLabel()->text(), QStringLiteral("请选择小区"));
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    // Opening searches with the empty text and shows every community, grouped by city.
    ASSERT_TRUE(waitForCities(2));
    // The login screen under the search ends up hidden.
    ASSERT_TRUE(pumpUntil([&] { return !login->isVisible(); }));
    // The opening search sends an empty community name and gets every seeded community back.
    EXPECT_EQ(server.requestsTo(kCommunityFindPath).front().field("communityName"), "");
    EXPECT_EQ(searchScreen()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(searchScreen()->numberOfRowsInSection(1), 1);
    const auto rows = searchScreen()->tableView()->findChildren<QWidget*>(QStringLiteral("communityRow"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0)->height(), 44);
    EXPECT_EQ(rows.at(1)->height(), 54);
    EXPECT_EQ(rows.at(2)->height(), 54);
    saveScreenshot(&window, QStringLiteral("community_search_results"));

    // Typing one character sends a narrower search; the test waits until the first section holds a
    // single row and checks that section's city.
    typeInto(searchScreen()->searchBar()->textField(), QStringLiteral("榕"));
    ASSERT_TRUE(pumpUntil([&] { return searchScreen()->numberOfRowsInSection(0) == 1; }));
    EXPECT_EQ(searchScreen()->searchResult().at(0).value("cityName", ""), "广州市");
    // Picking the row sends the visitor's entry with that row's community id while the overlay
    // shows; the stored visitor account carries no password.
    QTest::mouseClick(searchScreen()->tableView()->findChild<QWidget*>(QStringLiteral("communityRow")), Qt::LeftButton);
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitForLoginReply());
    EXPECT_EQ(server.requestsTo(kFastVisitPath).at(0).field("communityId"), "C002");
    EXPECT_EQ(accounts.curLoginCommunityID(), "C002");
    const auto visitor = accounts.systemAccountWithUserID(accounts.curLoginAccountUserID());
    ASSERT_TRUE(visitor);
    EXPECT_EQ(visitor->userType(), "05");
    EXPECT_FALSE(visitor->password().has_value());
}

// The list screen alone, its replies posted as the account manager announces them.
class CommunitySearch : public LoginScreen, public SelectCommunityAreaViewControllerDelegate {
protected:
    // The search is pushed over the login screen with this fixture as its delegate, and SetUp
    // waits for the seeded two cities so each test starts from the server's first answer.
    void SetUp() override {
        showLoginScreen();
        screen = new SelectCommunityAreaViewController;
        screen->setSelectCommunityAreaViewControllerDelegate(this);
        navigation->setNavigationBarHidden(false, false);
        navigation->pushViewController(screen, false);
        ASSERT_TRUE(waitForCities(2));
    }
    // Records each community the screen hands over, in order.
    void didSelectedForCommunity(const Dict& community) override { picked.push_back(community); }
    // Answers the screen's search asked as that request, by default its newest.
    void reply(const std::string& searchKey, Dict cityList, RequestIdentity::Id request = 0) {
        // The reply carries the search text it answers; a null cityList leaves the key out
        // entirely, which is how a reply without a list is made.
        Dict reply = {{"ResultCode", "0"}, {"communityName", searchKey}};
        if (!cityList.is_null()) {
            reply["cityList"] = std::move(cityList);
        }
        // Request 0 means newest: the id is taken from the screen's own reply tracker, so the post
        // matches its latest search.
        if (request == 0) {
            request = screen->replies().latestRequest(AccountAnnouncements::kCommunityList);
        }
        defaultNotificationCenter().post(
            Notification{AccountAnnouncements::kCommunityList.ui(), makeUserInfo(std::move(reply)), request});
    }
    // Builds one city entry whose communities get ids of "id-" plus their name, so city("x",
    // {"a1"}) gives sunArray [{id: "id-a1", name: "a1"}].
    static Dict city(const char* name, std::initializer_list<const char*> communities) {
        Dict list = Dict::array();
        for (const char* community : communities) {
            list.push_back({{"id", std::string("id-") + community}, {"name", community}});
        }
        return {{"cityName", name}, {"sunArray", std::move(list)}};
    }
    void type(const QString& text) {
        // Pumping after typing lets each keystroke's search go out before the next step.
        typeInto(screen->searchBar()->textField(), text);
        pumpPending();
    }

    SelectCommunityAreaViewController* screen = nullptr;
    std::vector<Dict> picked;
};

TEST_F(CommunitySearch, KeepsTheAnswerToTheNewestSearchWhenAnOlderOneArrivesLate) {
    // Real replies are held so only the hand-posted answers arrive; releasing them at the end lets
    // the held ones go.
    server.holdReplies(kCommunityFindPath);
    type(QStringLiteral("a"));
    // The id of the search for "a", taken before "b" makes a newer one.
    const RequestIdentity::Id older = screen->replies().latestRequest(AccountAnnouncements::kCommunityList);
    type(QStringLiteral("b"));
    reply("ab", Dict::array({city("乙市", {"ab1"})}));
    EXPECT_EQ(screen->numberOfSections(), 1);
    // The answer to "a" comes last but carries the older id, so the screen must keep the city from
    // the "ab" answer.
    reply("a", Dict::array({city("甲市", {"a1", "a2"})}), older);
    EXPECT_EQ(screen->searchResult().at(0).value("cityName", ""), "乙市");
    server.releaseReplies(kCommunityFindPath);
}

TEST_F(CommunitySearch, ReturnAfterTypingSendsTheSearchOnce) {
    server.clearRequests();
    type(QStringLiteral("ab"));
    QTest::keyClick(screen->searchBar()->textField(), Qt::Key_Return);
    pumpPending();
    ASSERT_TRUE(server.waitForRequests(kCommunityFindPath, 2));
    // The wait gives a stray third search time to reach the server before the requests are
    // counted.
    QTest::qWait(200);
    const auto sent = server.requestsTo(kCommunityFindPath);
    ASSERT_EQ(sent.size(), 2u) << "one search per typed character, none more for Return";
    // The two run on two workers: either may arrive first.
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(), [](const auto& r) { return r.field("communityName") == "ab"; }),
              1);
}

TEST_F(CommunitySearch, EmptiesTheListOnAnEmptyOrMissingListAndOnCancel) {
    // An empty list and a missing list both leave no sections, while a city with no communities
    // keeps its section with zero rows.
    reply("", Dict::array());
    EXPECT_EQ(screen->numberOfSections(), 0);
    reply("", Dict::array({city("甲市", {"a1"}), city("乙市", {})}));
    EXPECT_EQ(screen->numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->numberOfRowsInSection(1), 0);
    reply("", Dict());
    EXPECT_EQ(screen->numberOfSections(), 0);

    reply("", Dict::array({city("甲市", {"a1"})}));
    // Starting to edit shows the cancel button; tapping it leaves search mode with one empty
    // section and no row widgets.
    emit screen->searchBar()->textDidBeginEditing();
    EXPECT_TRUE(screen->searchBar()->cancelButton()->isVisibleTo(screen->searchBar()));
    QTest::mouseClick(screen->searchBar()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->isSearch());
    EXPECT_EQ(screen->numberOfSections(), 1);
    EXPECT_EQ(screen->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(screen->tableView()->findChildren<QWidget*>(QStringLiteral("communityRow")).isEmpty());
}

// "取消" leaves one empty section: no city's header stands over it, whatever the last search found.
TEST_F(CommunitySearch, CancelShowsNeitherACityHeaderNorARowAfterAnySearch) {
    const struct {
        const char* name;
        Dict cityList;
    } cases[] = {
        {"a search that found nothing", Dict::array()},
        {"a search without a list", Dict()},
        {"a search with results", Dict::array({city("甲市", {"a1", "a2"}), city("乙市", {"b1"})})},
    };
    // Each case starts editing, searches "a", answers it its own way, then cancels.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        emit screen->searchBar()->textDidBeginEditing();
        type(QStringLiteral("a"));
        reply("a", c.cityList);
        QTest::mouseClick(screen->searchBar()->cancelButton(), Qt::LeftButton);
        pumpPending();
        EXPECT_FALSE(screen->isSearch());
        EXPECT_EQ(screen->numberOfSections(), 1);
        EXPECT_EQ(screen->numberOfRowsInSection(0), 0);
        EXPECT_TRUE(screen->tableView()->findChildren<QWidget*>(QStringLiteral("cityName")).isEmpty());
        EXPECT_TRUE(screen->tableView()->findChildren<QWidget*>(QStringLiteral("communityRow")).isEmpty());
        // Selecting row 0 of that empty section must not reach the delegate.
        screen->didSelectRowAtIndexPath(0, 0);
        EXPECT_TRUE(picked.empty()) << "no row to pick";
    }
    saveScreenshot(&window, QStringLiteral("community_search_cancelled"));
}

TEST_F(CommunitySearch, HandsThePickedCommunityToItsDelegateAndCloses) {
    // Section 1, row 0 of the seeded list; the delegate gets the whole row, area name included, no
    // visitor entry is sent by this screen itself, and it pops back to the login screen.
    screen->didSelectRowAtIndexPath(1, 0);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked.front().value("id", ""), "C003");
    EXPECT_EQ(picked.front().value("name", ""), "南山雅苑");
    EXPECT_EQ(picked.front().value("cityAreaName", ""), "南山区");
    EXPECT_EQ(server.countOf(kFastVisitPath), 0u);
    ASSERT_TRUE(pumpUntil([&] { return navigation->topViewController() == login; }));
}

// The whole application: what a login or a visitor's entry on these screens leads to.
class LoginThroughTheShell : public ::testing::Test {
protected:
    // The app runs on the demo seed server with the temporary directory for its folders and cache;
    // launch must succeed and show the login screen, and a guide, if it shows, is dismissed
    // through its start button.
    LoginThroughTheShell() {
        AppSettings settings;
        settings.service.serverBase = server.baseUrl();
        app = std::make_unique<AppDelegate>(AppFolders{directory.path(), directory.path(), directory / "cache", {}},
                                            settings, secrets);
        EXPECT_TRUE(app->didFinishLaunchingWithOptions());
        EXPECT_TRUE(pumpUntil([&] { return login() != nullptr; }));
        if (auto* guide = app->window()->findChild<IphoneGuideViewController*>()) {
            guide->startServiceBtn(nullptr);
        }
        pumpPending();
    }
    ~LoginThroughTheShell() override {
        // Resetting the app and then pumping lets deletions queued on the event loop run while the
        // server and directory still exist.
        app.reset();
        pumpPending();
    }
    uikit::NavigationController* navigation() const {
        // Null once the root is no longer a navigation controller, as after entering the tabs;
        // login() is then null too.
        return qobject_cast<uikit::NavigationController*>(app->window()->rootViewController());
    }
    LoginRootViewController* login() const {
        return navigation() ? qobject_cast<LoginRootViewController*>(navigation()->viewControllers().value(0)) : nullptr;
    }
    ::testing::AssertionResult waitForFourTabs() {
        // Both must hold: the tab controller is the window's root and it has four screens.
        if (pumpUntil([&] { return app->tabCtl() && app->window()->rootViewController() == app->tabCtl(); }) &&
            app->tabCtl()->viewControllers().size() == 4) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no four-tab main screen";
    }
    SystemAccountAccessor::Record sessionAccount() const {
        // Reads through the shared manager the running application uses, not a fixture's own.
        SystemAccountManager& accounts = BusinessManager::sharedManager().systemAccountManager();
        return accounts.systemAccountWithUserID(accounts.curLoginAccountUserID());
    }
    QString alertMessage() const {
        // Several alert labels may exist at once; the first visible one is the alert on screen.
        for (auto* message : app->window()->findChildren<QLabel*>(QStringLiteral("alertMessage"))) {
            if (message->isVisible()) {
                return message->text();
            }
        }
        return {};
    }
    bool waitingOverlayShown() const {
        // Any visible overlay anywhere in the window counts, not only one on the navigation
        // controller.
        const auto overlays = app->window()->findChildren<uikit::ProgressOverlay*>();
        return std::any_of(overlays.begin(), overlays.end(),
                           [](const QWidget* overlay) { return overlay->isVisible(); });
    }

    // Declared before app, so it is destroyed after the application that talks to it.
    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    InMemorySecretStore secrets;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(LoginThroughTheShell, AGoodLoginReachesTheFourTabs) {
    ASSERT_NE(login(), nullptr);
    login()->nameField()->setText(QString::fromLatin1(kDemoOwner));
    login()->pwdField()->setText(QString::fromLatin1(kDemoPassword));
    QTest::mouseClick(login()->findChild<QPushButton*>(QStringLiteral("loginButton")), Qt::LeftButton);
    ASSERT_TRUE(waitForFourTabs());
    ASSERT_TRUE(sessionAccount());
    EXPECT_EQ(sessionAccount()->userType(), "01");
}

TEST_F(LoginThroughTheShell, AVisitorPicksACommunityAndEntersAsAVisitor) {
    ASSERT_NE(login(), nullptr);
    QTest::mouseClick(login()->findChild<QPushButton*>(QStringLiteral("visitorButton")), Qt::LeftButton);
    auto* search = qobject_cast<SelectCommunityAreaViewController*>(navigation()->topViewController());
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return search->numberOfSections() == 2; }));
    // Section 1, row 0 of the seeded search, the community the test then expects the session to
    // hold.
    search->didSelectRowAtIndexPath(1, 0);
    ASSERT_TRUE(waitForFourTabs());
    // The visitor's user type is what holds a visitor back from the residents' services.
    ASSERT_TRUE(sessionAccount());
    EXPECT_EQ(sessionAccount()->userType(), "05");
    EXPECT_EQ(sessionAccount()->communityID(), "C003");
}

// A visitor's entry that fails, refused by the server or lost with the network, ends on the login
// screen with the failure's text, and that screen takes taps again: nothing of the community
// search's wait stays over it.
TEST_F(LoginThroughTheShell, AFailedVisitorEntryEndsOnAUsableLoginScreenWithItsText) {
    const struct {
        const char* name;
        bool networkDown;
        QString message;
        const char* picture;
    } cases[] = {
        {"refused by the server", false, QStringLiteral("该小区暂不接待游客"), "visitor_entry_refused"},
        {"network down", true, QStringLiteral("网络请求失败，请重试"), "visitor_entry_network_down"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(login(), nullptr);
        clickAsAMouseWould(login()->findChild<QPushButton*>(QStringLiteral("visitorButton")));
        auto* search = waitForTopScreen<SelectCommunityAreaViewController>(navigation());
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return search->numberOfSections() == 2; }));
        if (c.networkDown) {
            // Stopping the server makes the visitor's entry fail on the network; listenAgain below
            // restores it for the next case.
            server.stopListening();
        } else {
            // Scripts a failure reply whose message is the text the alert must show.
            server.scriptReply(kFastVisitPath, {200, Envelope::failure("1", c.message.toStdString()).body});
        }
        clickAsAMouseWould(search->tableView()->findChild<QWidget*>(QStringLiteral("communityRow")));
        // The text actually shown is streamed with the failure so a mismatch is visible.
        ASSERT_TRUE(pumpUntil([&] { return alertMessage() == c.message; })) << alertMessage().toStdString();
        server.listenAgain();
        // After the failure the login screen is on top, no tab controller was made and no waiting
        // overlay remains.
        EXPECT_EQ(navigation()->topViewController(), login());
        EXPECT_EQ(app->tabCtl(), nullptr);
        EXPECT_FALSE(waitingOverlayShown());
        saveScreenshot(app->window(), QString::fromLatin1(c.picture));

        // The alert's button, then "游客" again, tapped where they show.
        clickAsAMouseWould(app->window()->findChild<QWidget*>(QStringLiteral("alertButton0")));
        // Waiting until the alert is gone keeps the next tap from landing on it.
        ASSERT_TRUE(pumpUntil([&] { return alertMessage().isEmpty(); }));
        clickAsAMouseWould(login()->findChild<QPushButton*>(QStringLiteral("visitorButton")));
        ASSERT_NE(waitForTopScreen<SelectCommunityAreaViewController>(navigation()), nullptr)
            << "the login screen no longer answers a tap";
        // Popping the search means the next case starts on the login screen.
        navigation()->popToRootViewController(false);
        pumpPending();
    }
}

}  // namespace
}  // namespace briarton::test
