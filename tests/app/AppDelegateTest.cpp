/*
 * Runs the real AppDelegate start-up against a local community server seeded from the demo data.
 * The store and user defaults live in a temporary folder and the secrets live in an in-memory
 * keyring; both outlive quit and relaunch, so later starts see what earlier ones kept. The
 * AppLaunch fixture builds settings from fixed door secrets plus an optional configure hook,
 * launches, and pumps the event loop until the start has settled. Its helpers find screens, alerts
 * and tabs through object names and casts. The tests cover first runs, version checks, automatic
 * and silent logins, sign-out, pushes (also pushes handed over from a second process), simulated
 * doors and beacons, and the replacement of a damaged store. configure must be set before launch,
 * since settings() reads it on each start.
 */
#include <chrono>
#include <functional>
#include <thread>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>

#include <sqlite3.h>
#include <unistd.h>

#include <QLabel>
#include <QProcess>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "AppDelegate.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Platform/Qt/AppDoorServices.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/SharingAccountList.h"
#include "Platform/Qt/SingleInstance.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Account/UserHouseListViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Base/TabBarNotifications.h"
#include "ViewController/CommonView/ShoppingWebViewController.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Guide/IphoneGuideViewController.h"
#include "ViewController/Guide/WaitingViewController.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/Home/HomeRootViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"
#include "Door/device/BeaconRegionMonitor.h"
#include "Door/openDoor/AutoOpenDoorController.h"
#include "ViewController/TabBar/CMTabBarButton.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "ViewController/TabBar/CMTabBarItem.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/CommunityServer.h"
#include "support/CommunityServer/LocalCommunity.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

// Id of the single simulated door; the settings name the door after it with a "DH" prefix.
constexpr const char* kDemoDoor = "0a1b2c3d";
// The home tab's configuration requests; logInAsTheDemoAccount waits until their summed count has
// grown by at least three.
constexpr const char* kHomeConfigPaths[] = {"/ws/appconfig/findFirstPageModuleList",
                                            "/ws/appconfig/belowPositionModuleList", "/ws/appconfig/findAdvertList"};

// Secrets in memory, and a keyring that can be made to refuse forgetting them, as a locked one does.
class Keyring final : public SecretStore {
public:
    // Reads and writes go straight to the in-memory store; only removal can be made to fail.
    std::optional<std::string> readSecret(const std::string& key) override { return kept_.readSecret(key); }
    bool writeSecret(const std::string& key, const std::string& secret) override {
        return kept_.writeSecret(key, secret);
    }
    // While refusesRemoval is set the call reports failure, and because of the short-circuit the
    // kept secret is not even asked to go, so it stays as a locked keyring would leave it.
    bool removeSecret(const std::string& key) override { return !refusesRemoval && kept_.removeSecret(key); }
    // A copy of every key and secret, for tests that check that no secret equals the password.
    std::map<std::string, std::string> contents() const { return kept_.contents(); }

    bool refusesRemoval = false;

private:
    InMemorySecretStore kept_;
};

// The real start-up against the local community server, with the store and the user defaults in a
// fresh folder and the secrets in memory; both survive a relaunch, as they survive a restart.
class AppLaunch : public ::testing::Test {
protected:
    // Quitting here runs the app's teardown and its deferred deletions while the server, the
    // folder and the keyring still exist.
    ~AppLaunch() override { quit(); }

    // Built anew on each launch: the local server, fixed door secrets and one simulated door, then
    // the configure hook, which runs last so that a test can override or reset any field.
    AppSettings settings() const {
        AppSettings settings;
        settings.service.serverBase = server.baseUrl();
        settings.doorFrameKey = "00112233445566778899aabbccddeeff";
        settings.doorDevicePassword = "0x12345678";
        settings.simulatedDoors = {SimulatedDoor{kDemoDoor, std::string("DH") + kDemoDoor}};
        if (configure) {
            configure(settings);
        }
        return settings;
    }
    // The same temporary directory fills the first two places and its cache subfolder the third,
    // so a relaunch finds everything the previous start kept.
    AppFolders folders() const { return {directory.path(), directory.path(), directory / "cache", {}}; }
    // Launches and waits for the launch's end: the login screen, or the automatic login sent.
    void launch() {
        // The count is taken first, so that a login sent by an earlier start cannot end this wait.
        const std::size_t loginsBefore = server.countOf(kLoginPath);
        app = std::make_unique<AppDelegate>(folders(), settings(), secrets);
        // The wait that follows ends either on the login screen or on a new automatic login
        // request; it does not wait for that login's reply.
        EXPECT_TRUE(app->didFinishLaunchingWithOptions());
        EXPECT_TRUE(pumpUntil([&] { return loginScreen() != nullptr || server.countOf(kLoginPath) > loginsBefore; }));
    }
    void quit() {
        // Destroying the app first and then pumping lets objects queued for deletion go before the
        // next launch builds its own.
        app.reset();
        pumpPending();
    }
    void relaunch() {
        quit();
        launch();
    }

    uikit::Window* window() const { return app->window(); }
    // Null unless the window's root is a CMTNavigationController whose top screen is the login
    // screen.
    LoginRootViewController* loginScreen() const {
        auto* navigation = qobject_cast<CMTNavigationController*>(window()->rootViewController());
        return navigation ? qobject_cast<LoginRootViewController*>(navigation->topViewController()) : nullptr;
    }
    // A guide that exists but is hidden counts as none.
    IphoneGuideViewController* visibleGuide() const {
        auto* guide = window()->findChild<IphoneGuideViewController*>();
        return guide && guide->isVisible() ? guide : nullptr;
    }
    // The message of the alert in view; a dismissed one may wait for its deletion, hidden.
    QString alertMessage() const {
        // Several alert labels can exist at once, since a dismissed one may still wait for
        // deletion; the first visible one wins, and the result is empty when none shows.
        for (auto* message : window()->findChildren<QLabel*>(QStringLiteral("alertMessage"))) {
            if (message->isVisible()) {
                return message->text();
            }
        }
        return {};
    }
    ::testing::AssertionResult waitForMainScreen() {
        // The main screen counts as shown only when the tab controller exists and is also the
        // window's root, not merely built.
        if (pumpUntil([&] { return app->tabCtl() && window()->rootViewController() == app->tabCtl(); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no main screen";
    }
    ::testing::AssertionResult waitForLoginScreen() {
        // The tab controller must also be gone, so a login screen shown over leftover tabs does
        // not count.
        if (pumpUntil([&] { return loginScreen() != nullptr && app->tabCtl() == nullptr; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no login screen";
    }
    // Types into the login screen and taps "登录", as the user does.
    void logInThroughTheScreen(const QString& number, const QString& password) {
        LoginRootViewController* login = loginScreen();
        ASSERT_NE(login, nullptr);
        logInThroughTheLoginScreen(window(), *login, number, password);
    }
    // What a door attempt started now reports; empty when none may start.
    std::string doorAttemptSays() {
        // A local delegate that keeps the "value" of the result; the wait below ends once it is
        // non-empty.
        struct Result : OpenDoorDelegate {
            std::string value;
            void openDoorResult(const Dict& result) override { value = result.at("value").get<std::string>(); }
        } result;
        // A null controller means no attempt may start, for example while nobody is logged in; the
        // result is then empty.
        std::unique_ptr<OpenDoorController> attempt = app->doors().makeOpenDoorController(false);
        if (!attempt) {
            return {};
        }
        attempt->setOpenDoorDelegate(&result);
        EXPECT_TRUE(pumpUntil([&] { return !result.value.empty(); }));
        return result.value;
    }
    void logInAsTheDemoAccount() {
        // Sums the requests to all three configuration paths, so the order in which they arrive
        // does not matter.
        const auto asked = [this] {
            std::size_t count = 0;
            for (const char* path : kHomeConfigPaths) {
                count += server.countOf(path);
            }
            return count;
        };
        const std::size_t before = asked();
        logInThroughTheScreen(QString::fromLatin1(kDemoOwner), QString::fromLatin1(kDemoPassword));
        ASSERT_TRUE(waitForMainScreen());
        // The home tab asks for its configuration as it loads; those requests have left with the
        // session's token before a test signs out or counts logins.
        ASSERT_TRUE(pumpUntil([&] { return asked() >= before + 3; }));
    }
    // Closes the start-up advertisement, which covers the window for a while after a login.
    void closeStartUpAdvertisement() {
        // The home screen is the first controller of tab 0.
        auto* home = qobject_cast<HomeRootViewController*>(tab(0)->viewControllers().front());
        ASSERT_NE(home, nullptr);
        // A QPointer, because removeTheView leaves the deletion for later; the wait ends when the
        // pointer is cleared.
        if (QPointer<AdvertisingViewController> advertising = home->advertisingView()) {
            advertising->removeTheView();
            ASSERT_TRUE(pumpUntil([&] { return advertising.isNull(); }));
        }
    }
    uikit::NavigationController* tab(int index) const {
        // The tabs are the tab controller's view controllers in order; the cast yields null for
        // any that is not a navigation controller.
        return qobject_cast<uikit::NavigationController*>(app->tabCtl()->viewControllers().at(index));
    }
    bool redPointShown() const {
        // The red point sits on the tab bar item of the fourth tab.
        return qobject_cast<CMTabBarItem*>(app->tabCtl()->viewControllers().at(3)->tabBarItem())->isShowRedPoint();
    }

    // A fresh server from the demo seed for each test; tests change its state through withState.
    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    Keyring secrets;
    std::unique_ptr<AppDelegate> app;
    // Applied by settings() on every launch; an empty function leaves the defaults.
    std::function<void(AppSettings&)> configure;
};

TEST_F(AppLaunch, FirstRunShowsTheGuideOverAnEmptyLoginScreenAndLaterRunsDoNot) {
    // With an empty folder this start is a first run.
    launch();
    ASSERT_NE(loginScreen(), nullptr) << "without stored credentials the login screen comes at once";
    EXPECT_NE(visibleGuide(), nullptr);
    EXPECT_TRUE(loginScreen()->nameField()->text().isEmpty());
    EXPECT_TRUE(loginScreen()->pwdField()->text().isEmpty());
    EXPECT_EQ(server.countOf(kLoginPath), 0u);
    EXPECT_TRUE(app->analytics().started());
    EXPECT_TRUE(app->sharingKit().registered());
    // The sharing kit keeps its account list in the cache folder the fixture hands in.
    EXPECT_EQ(app->sharingKit().accountListFile(), directory / "cache" / "authListCache.plist");
    saveScreenshot(window(), QStringLiteral("launch_first_run_guide"));

    // The relaunch keeps the same folder, so this second start is no longer a first run.
    relaunch();
    ASSERT_NE(loginScreen(), nullptr);
    EXPECT_EQ(visibleGuide(), nullptr) << "the guide belongs to the first run only";
}

TEST_F(AppLaunch, TheSharingKitsAccountUpdatesReachItsAccountListAlsoAfterASignOut) {
    launch();
    // Posts the sharing kit's user-info notification for one platform with the given nickname.
    const auto update = [](Dict platform, const char* nickname) {
        defaultNotificationCenter().post(LoggingSharingKit::kUserInfoUpdate,
                                         makeUserInfo({{LoggingSharingKit::kPlatformKey, platform},
                                                       {LoggingSharingKit::kUserKey, {{"nickname", nickname}}}}));
    };
    const SharingAccountList list(app->sharingKit().accountListFile());
    // The platform arrives once as the number 6 and once as the string "6"; the list holds a
    // single entry for it, carrying the later nickname.
    update(6, "first");
    update("6", "second");
    EXPECT_EQ(list.read(), Dict::parse(R"([{"title": "QQ空间", "type": 6, "username": "second"}])"));

    defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
    ASSERT_TRUE(waitForLoginScreen());
    // A different platform after the sign-out adds a second entry, so the kit still receives these
    // notifications.
    update(2, "after");
    EXPECT_EQ(list.read().size(), 2u) << "the sign-out keeps the kit's subscription";
}

TEST_F(AppLaunch, TheVersionCheckOffersANewerStoreVersionOnly) {
    // Points the store lookup at the local server; without this hook no lookup is made at all.
    configure = [this](AppSettings& settings) { settings.storeLookupBase = server.baseUrl(); };
    launch();
    // Builds a store reply with one result carrying the given version and a track URL.
    const auto lookup = [](const std::string& version) {
        return ScriptedReply{200, R"({"resultCount": 1, "results": [{"version": ")" + version +
                                      R"(", "trackViewUrl": "https://store.example/app"}], "padding": ")" +
                                      std::string(200, ' ') + "\"}"};
    };
    // The current program version is not newer: the track URL is still read, but no alert appears.
    server.scriptReply("/lookup", lookup(SystemUtils::programVersion()));
    app->checktheUpdatedVersion();
    ASSERT_EQ(server.requestsTo("/lookup").size(), 1u);
    EXPECT_EQ(server.requestsTo("/lookup").front().method, "POST");
    EXPECT_EQ(server.requestsTo("/lookup").front().query, (std::multimap<std::string, std::string>{{"id", "417305926"}}));
    EXPECT_EQ(app->trackViewUrl(), "https://store.example/app");
    EXPECT_EQ(alertMessage(), QString()) << "this version is the store's";

    // A higher version brings an alert with two buttons, the first to postpone and the second to
    // update.
    server.scriptReply("/lookup", lookup("99.0"));
    app->checktheUpdatedVersion();
    EXPECT_EQ(alertMessage(), QStringLiteral("发现新版本99.0可以更新"));
    auto* later = window()->findChild<QPushButton*>(QStringLiteral("alertButton0"));
    auto* update = window()->findChild<QPushButton*>(QStringLiteral("alertButton1"));
    ASSERT_TRUE(later && update);
    EXPECT_EQ(later->text(), QStringLiteral("以后再说"));
    EXPECT_EQ(update->text(), QStringLiteral("立即更新"));
    saveScreenshot(window(), QStringLiteral("launch_version_check"));
    // Tapping the first button dismisses the alert; the wait ends once no visible alert message
    // remains.
    QTest::mouseClick(later, Qt::LeftButton);
    EXPECT_TRUE(pumpUntil([&] { return alertMessage().isEmpty(); }));
}

TEST_F(AppLaunch, WithoutAStoreTheVersionIsNotChecked) {
    launch();
    // No lookup base is configured, so the check sends nothing.
    app->checktheUpdatedVersion();
    EXPECT_EQ(server.countOf("/lookup"), 0u);
    // showAlertView on its own still shows an alert that the alertMessage helper finds.
    app->showAlertView(QStringLiteral("提示"), QStringLiteral("版本检查未开启"));
    EXPECT_EQ(alertMessage(), QStringLiteral("版本检查未开启"));
}

TEST_F(AppLaunch, ALaunchByAPushLogsInOnceBehindTheWaitingPage) {
    launch();
    // The first start stores the account, so the next one logs in automatically.
    logInAsTheDemoAccount();
    quit();
    server.clearRequests();

    // Built by hand rather than through launch(), so that the push arrives right after
    // didFinishLaunchingWithOptions, while the start is still on its waiting page.
    app = std::make_unique<AppDelegate>(folders(), settings(), secrets);
    ASSERT_TRUE(app->didFinishLaunchingWithOptions());
    app->addMessageFromRemoteNotification(Dict::parse(R"({"aps": {"alert": "您的报修已派单", "messageType": "03",
                                                                  "messageId": "R1"}})"),
                                          true);
    EXPECT_NE(qobject_cast<WaitingViewController*>(window()->rootViewController()), nullptr);
    EXPECT_EQ(alertMessage(), QString()) << "the payload waits for the launch's waiting page";
    // The push's alert appears only after the start has opened its store.
    ASSERT_TRUE(pumpUntil([&] { return alertMessage() == QStringLiteral("您的报修已派单"); }))
        << "handled behind the waiting page once the launch has opened the store";
    ASSERT_TRUE(waitForMainScreen());
    QTest::qWait(300);
    // The push adds no login of its own: only the automatic one is sent.
    EXPECT_EQ(server.countOf(kLoginPath), 1u);
}

TEST_F(AppLaunch, AStoredAccountLogsInOnceBehindTheWaitingPageAndShowsTheFourTabs) {
    launch();
    logInAsTheDemoAccount();
    server.clearRequests();
    // Holding the login replies keeps the next start on its waiting page until they are released.
    server.holdReplies(kLoginPath);

    relaunch();
    EXPECT_NE(qobject_cast<WaitingViewController*>(window()->rootViewController()), nullptr);
    ASSERT_TRUE(server.waitForRequests(kLoginPath, 1));
    // The automatic login sends the stored number and password.
    EXPECT_EQ(server.requestsTo(kLoginPath).front().field("mobileNo"), kDemoOwner);
    EXPECT_EQ(server.requestsTo(kLoginPath).front().field("password"), kDemoPassword);
    // A short wait shows that the waiting page does not go away on a timer before the reply.
    QTest::qWait(50);
    EXPECT_NE(qobject_cast<WaitingViewController*>(window()->rootViewController()), nullptr)
        << "the waiting page stays until the reply";
    saveScreenshot(window(), QStringLiteral("launch_waiting_page"));
    server.releaseReplies(kLoginPath);

    ASSERT_TRUE(waitForMainScreen());
    EXPECT_EQ(server.countOf(kLoginPath), 1u);
    // Four tab buttons, in a fixed order of titles, with the first selected.
    const QList<CMTabBarButton*> buttons = app->tabCtl()->tabBar()->buttons();
    ASSERT_EQ(buttons.size(), 4);
    const QStringList titles = {QStringLiteral("首页"), QStringLiteral("物业"), QStringLiteral("社区购"),
                                QStringLiteral("我的")};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons.at(i)->titleLabel()->text(), titles.at(i));
    }
    EXPECT_EQ(app->tabCtl()->tabBar()->selectedIndex(), 0);
    EXPECT_TRUE(tab(0)->isVisible());
    auto* shop = qobject_cast<ShoppingWebViewController*>(tab(2)->topViewController());
    ASSERT_NE(shop, nullptr);
    // The shopping tab opens the address the demo seed provides.
    EXPECT_EQ(shop->webURL(), QStringLiteral("http://127.0.0.1:7777/?"));
    EXPECT_EQ(visibleGuide(), nullptr);
    // The tabs themselves, once the home tab has its configuration and its pictures have arrived:
    // right after a login the start-up advertisement covers the window.
    ASSERT_TRUE(pumpUntil([&] {
        auto* home = qobject_cast<HomeRootViewController*>(tab(0)->viewControllers().front());
        return home && home->scrollImageCtl() && home->scrollImageCtl()->imageCount() > 0 &&
               !home->findChildren<QWidget*>(QStringLiteral("moduleRow")).isEmpty();
    }));
    ASSERT_TRUE(waitForPictures(server, {"garden.png", "gate.png", "library.png", "lobby.png", "playground.png", "pool.png"}));
    saveScreenshot(app->tabCtl(), QStringLiteral("launch_main_tabs"));
}

// Hands out the test's keyring to the delegate that opens it.
class KeyringHandle final : public SecretStore {
public:
    // Wraps a reference, so the factory can return an owned store while the keyring itself stays
    // with the fixture and survives the delegate that opened it.
    explicit KeyringHandle(SecretStore& keyring) : keyring_(keyring) {}
    std::optional<std::string> readSecret(const std::string& key) override { return keyring_.readSecret(key); }
    bool writeSecret(const std::string& key, const std::string& secret) override {
        return keyring_.writeSecret(key, secret);
    }
    bool removeSecret(const std::string& key) override { return keyring_.removeSecret(key); }

private:
    SecretStore& keyring_;
};

// Notes whether any widget of the application has been painted.
class PaintWatch final : public QObject {
public:
    // Filters every event of the application; since eventFilter returns false, no event is
    // swallowed.
    PaintWatch() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Stays true once any widget has had a paint event.
        painted = painted || (event->type() == QEvent::Paint && watched->isWidgetType());
        return false;
    }
    bool painted = false;
};

TEST_F(AppLaunch, TheWaitingPageIsPaintedBeforeTheKeyringTheStoreAndTheLogin) {
    launch();
    logInAsTheDemoAccount();
    quit();
    server.clearRequests();

    PaintWatch watch;
    int opened = 0;
    bool paintedBeforeOpening = false;
    // The factory counts how often the keyring is opened and records whether a paint happened
    // before the first opening.
    app = std::make_unique<AppDelegate>(folders(), settings(), [&]() -> std::unique_ptr<SecretStore> {
        ++opened;
        paintedBeforeOpening = watch.painted;
        return std::make_unique<KeyringHandle>(secrets);
    });
    ASSERT_TRUE(app->didFinishLaunchingWithOptions());
    EXPECT_NE(qobject_cast<WaitingViewController*>(window()->rootViewController()), nullptr);
    // Right after didFinishLaunchingWithOptions neither the keyring nor this thread's store is
    // open yet; both wait until the waiting page has been painted.
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(DataBaseManager::currentThreadManagerObjectContext(), nullptr) << "the store opens after the paint";

    ASSERT_TRUE(waitForMainScreen()) << "the automatic login with the kept password";
    // The keyring is opened exactly once over the whole start.
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(paintedBeforeOpening);
    EXPECT_EQ(server.countOf(kLoginPath), 1u);
}

// The browser engine's helper processes this process started that still run.
int browserHelpersRunning() {
    // Counts the children of this process whose name begins with the engine helper's name.
    int running = 0;
    const std::string parent = std::to_string(getpid());
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        // Entries under /proc that are not processes have no stat file; the read fails and the
        // entry is skipped.
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state, ppid;
        // "PID (NAME) STATE PPID ...": the engine names its helpers after its program.
        if (stat >> pid >> name >> state >> ppid && ppid == parent && name.starts_with("(QtWebEngineProc")) {
            ++running;
        }
    }
    return running;
}

// The engine starts once in a process and stays: the launch runs where no test has started it.
TEST_F(AppLaunch, AskedToStartTheBrowserEarlyTheLaunchStartsItAfterThePaintAndAPageOpensOnIt) {
    // Runs in a separate process, because an engine that an earlier test started would stay
    // running and spoil the check against zero.
    inAProcessOfItsOwn([this] {
        ASSERT_EQ(browserHelpersRunning(), 0);
        PaintWatch watch;
        app = std::make_unique<AppDelegate>(folders(), settings(), secrets);
        app->startBrowserEarly();
        ASSERT_TRUE(app->didFinishLaunchingWithOptions());
        bool beforeThePaint = false;
        ASSERT_TRUE(pumpUntil([&] {
            // Latches if helpers are ever seen while nothing has been painted yet.
            beforeThePaint = beforeThePaint || (browserHelpersRunning() > 0 && !watch.painted);
            return browserHelpersRunning() > 0;
        })) << "no page was opened, yet the engine runs";
        EXPECT_FALSE(beforeThePaint);

        ASSERT_TRUE(waitForLoginScreen());
        logInAsTheDemoAccount();
        // A page pushed on the home tab after the login must show on the engine that was started
        // early.
        auto* page = new WebViewController;
        page->setWebURL(QString::fromStdString(server.origin() + "/backend/pages/shop/?"));
        tab(0)->pushViewController(page, false);
        EXPECT_TRUE(pumpUntil([page] { return page->pageView()->isShowingPage(); }));
    });
}

TEST_F(AppLaunch, ARefusedAutomaticLoginShowsTheLoginScreenAndTheServersMessage) {
    launch();
    logInAsTheDemoAccount();
    // Changing the stored password on the server makes the automatic login of the next start fail.
    server.withState([](CommunityState& state) { (*state.find("accounts", "mobileNo", kDemoOwner))["password"] = "changed"; });

    relaunch();
    ASSERT_TRUE(waitForLoginScreen());
    ASSERT_TRUE(pumpUntil([&] { return !alertMessage().isEmpty(); }));
    EXPECT_EQ(alertMessage(), QStringLiteral("手机号或密码错误"));
    EXPECT_EQ(loginScreen()->nameField()->text(), QString::fromLatin1(kDemoOwner));
    // Two logins in all: the first by hand, then the refused automatic one.
    EXPECT_EQ(server.countOf(kLoginPath), 2u) << "a failed login is not retried";
    saveScreenshot(window(), QStringLiteral("launch_login_refused"));
}

TEST_F(AppLaunch, FailedLoginsFromTheLoginScreenShowWhatWentWrong) {
    const struct {
        const char* name;
        const char* password;
        // A status of 0 leaves the server to answer the login by itself.
        ScriptedReply reply;  // none when status is 0
        QString message;
    } cases[] = {
        {"wrong password", "000000", {0, ""}, QStringLiteral("手机号或密码错误")},
        {"a reply that is not JSON", kDemoPassword, {200, "<html>busy</html>"}, QStringLiteral("请求服务器失败")},
        {"markup in the message stays text", kDemoPassword,
         {200, R"({"error":"1","errorMessage":"<b>维护中</b>","data":{}})"}, QStringLiteral("<b>维护中</b>")},
    };
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A scripted reply answers the next login in place of the server's own logic.
        if (c.reply.status != 0) {
            server.scriptReply(kLoginPath, c.reply);
        }
        logInThroughTheScreen(QString::fromLatin1(kDemoOwner), QString::fromLatin1(c.password));
        ASSERT_TRUE(pumpUntil([&] { return alertMessage() == c.message; })) << alertMessage().toStdString();
        auto* label = window()->findChild<QLabel*>(QStringLiteral("alertMessage"));
        // The message label is plain text, so the markup case shows its tags as characters.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(app->tabCtl(), nullptr);
        ASSERT_NE(loginScreen(), nullptr);
        // The alert is dismissed before the next case, so that the next message is the only one
        // visible.
        QTest::mouseClick(window()->findChild<QWidget*>(QStringLiteral("alertButton0")), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return alertMessage().isEmpty(); }));
    }
}

TEST_F(AppLaunch, PushingAScreenHidesTheTabBarAndPoppingRestoresIt) {
    launch();
    logInAsTheDemoAccount();
    // Out of the way, so that the pictures show the screens pushed and popped.
    ASSERT_NO_FATAL_FAILURE(closeStartUpAdvertisement());
    CMTabBar* bar = app->tabCtl()->tabBar();
    auto* pushed = new UserHouseListViewController;
    // With this flag the tab bar is moved out of view while the pushed screen shows.
    pushed->setHidesBottomBarWhenPushed(true);
    tab(0)->pushViewController(pushed, true);
    ASSERT_TRUE(pumpUntil([&] {
        // The bar moves left to x = -320 and the pushed screen finishes appearing.
        return bar->x() == -320 && pushed->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
    }));
    saveScreenshot(window(), QStringLiteral("launch_screen_pushed"));

    tab(0)->popViewController(true);
    // The bar is back at x = 0 as soon as the pop is asked for, before the animation ends.
    EXPECT_EQ(bar->x(), 0);
    ASSERT_TRUE(pumpUntil([&] { return tab(0)->viewControllers().size() == 1; }));
    saveScreenshot(window(), QStringLiteral("launch_screen_popped"));
}

TEST_F(AppLaunch, SigningOutEndsTheSessionAndKeepsOnlyTheNumber) {
    launch();
    logInAsTheDemoAccount();
    // A token exists while logged in; the sign-out must clear it.
    ASSERT_FALSE(BusinessManager::sharedManager().systemAccountManager().curLoginAccountToken().empty());
    // A user signs out once the start-up advertisement has gone: it covers the window until then.
    ASSERT_NO_FATAL_FAILURE(closeStartUpAdvertisement());

    defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
    ASSERT_TRUE(waitForLoginScreen());
    EXPECT_EQ(loginScreen()->nameField()->text(), QString::fromLatin1(kDemoOwner));
    EXPECT_TRUE(loginScreen()->pwdField()->text().isEmpty());
    EXPECT_EQ(visibleGuide(), nullptr) << "no guide after a logout";
    EXPECT_TRUE(app->frestLoginOut());
    EXPECT_TRUE(app->business().systemAccountManager().curLoginAccountToken().empty());
    // Whatever the keyring still holds, none of it may be the password.
    for (const auto& [key, secret] : secrets.contents()) {
        EXPECT_NE(secret, kDemoPassword) << key;
    }
    EXPECT_EQ(app->doors().makeOpenDoorController(true), nullptr) << "no automatic door opening after sign-out";

    // A push jump while the login screen shows opens nothing.
    defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW,
                                     makeUserInfo(Dict{{"aps", {{"messageType", "08"}, {"messageId", "1"}}}}));
    pumpPending();
    EXPECT_EQ(qobject_cast<uikit::NavigationController*>(window()->rootViewController())->viewControllers().size(), 1);
    saveScreenshot(window(), QStringLiteral("launch_after_logout"));

    relaunch();
    ASSERT_NE(loginScreen(), nullptr) << "without a kept password the next start shows the login screen";
    EXPECT_EQ(loginScreen()->nameField()->text(), QString::fromLatin1(kDemoOwner));
    EXPECT_TRUE(loginScreen()->pwdField()->text().isEmpty());
    // The one login is the one typed by hand; the relaunch sent none.
    EXPECT_EQ(server.countOf(kLoginPath), 1u);
}

// Only a house's owner reviews its bindings: a push meant for the owner opens nothing for a tenant
// who is logged in on the phone when it arrives.
TEST_F(AppLaunch, BindingReviewPushesOpenOnlyForOwners) {
    const struct {
        const char* number;
        const char* password;
        bool owner;
    } accounts[] = {{kDemoOwner, kDemoPassword, true}, {"13800000002", "654321", false}};
    launch();
    for (const auto& account : accounts) {
        SCOPED_TRACE(account.number);
        logInThroughTheScreen(QString::fromLatin1(account.number), QString::fromLatin1(account.password));
        ASSERT_TRUE(waitForMainScreen());
        // Types 07 and 08 push one screen for an owner; for a tenant the stack stays at one and an
        // alert says the feature is for owners.
        for (const char* type : {"07", "08"}) {
            const Dict payload{{"aps", {{"messageType", type}, {"messageId", "K101"}}}};
            defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW, makeUserInfo(payload));
            pumpPending();
            EXPECT_EQ(tab(0)->viewControllers().size(), account.owner ? 2 : 1) << type;
            EXPECT_EQ(alertMessage(), account.owner ? QString() : QStringLiteral("此功能只针对业主开放")) << type;
            // Dismisses whichever alert is visible, so that none stays for the next type.
            for (auto* ok : window()->findChildren<QPushButton*>(QStringLiteral("alertButton0"))) {
                if (ok->isVisible()) {
                    QTest::mouseClick(ok, Qt::LeftButton);
                    pumpPending();
                    break;
                }
            }
            // Back to the home root, so that each type starts from a one-screen stack.
            tab(0)->popToRootViewController(false);
            pumpPending();
        }
        // Type 09 opens a screen for owner and tenant alike.
        defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW,
                                         makeUserInfo(Dict{{"aps", {{"messageType", "09"}, {"messageId", "1"}}}}));
        pumpPending();
        EXPECT_EQ(tab(0)->viewControllers().size(), 2) << "every user sees their own bindings";
        defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
        ASSERT_TRUE(waitForLoginScreen());
    }
}

TEST_F(AppLaunch, ASignOutHoldsAtTheNextStartEvenWhenTheKeyringKeepsThePassword) {
    launch();
    logInAsTheDemoAccount();
    // The keyring refuses to forget, so the password survives the sign-out.
    secrets.refusesRemoval = true;
    defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
    ASSERT_TRUE(waitForLoginScreen());
    ASSERT_FALSE(secrets.contents().empty()) << "the keyring kept the password";

    relaunch();
    ASSERT_NE(loginScreen(), nullptr) << "no automatic login after a sign-out";
    pumpPending();
    // Even with the password still in the keyring, the next start sent no login.
    EXPECT_EQ(server.countOf(kLoginPath), 1u);

    // A login by hand lifts it: the start after that logs in by itself again.
    secrets.refusesRemoval = false;
    logInAsTheDemoAccount();
    relaunch();
    ASSERT_TRUE(waitForMainScreen());
    // Three logins: the first by hand, the second by hand after the sign-out, and the automatic
    // one of the last start.
    EXPECT_EQ(server.countOf(kLoginPath), 3u);
}

TEST_F(AppLaunch, TheMyTabsRedPointFollowsTheUnreadFlagOfTheCurrentMainScreen) {
    launch();
    logInAsTheDemoAccount();
    const struct {
        UserInfo info;
        bool shown;
    } cases[] = {
        {makeUserInfo(Dict{{"noDealFlag", "Y"}}), true},
        {makeUserInfo(Dict{{"noDealFlag", "N"}}), false},
        {makeUserInfo(Dict{{"noDealFlag", "Y"}}), true},
        {makeUserInfo(Dict::object()), false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        defaultNotificationCenter().post(AccountAnnouncements::kUnreadPointUI, c.info);
        EXPECT_EQ(redPointShown(), c.shown);
    }
    // Leaves the point shown, so that the account change below must be what hides it.
    defaultNotificationCenter().post(AccountAnnouncements::kUnreadPointUI, makeUserInfo(Dict{{"noDealFlag", "Y"}}));

    // A successful login that changes the account builds a new main screen, red point hidden.
    QPointer<CMTabBarController> first = app->tabCtl();
    // Logs in as another account directly through the manager, with no screen involved.
    app->business().systemAccountManager().requestLoginWithTel(std::string("13800000002"), std::string("654321"));
    ASSERT_TRUE(pumpUntil([&] { return app->tabCtl() && app->tabCtl() != first.data(); }));
    EXPECT_FALSE(redPointShown());
    EXPECT_EQ(app->tabCtl()->tabBar()->selectedIndex(), 0);
    pumpPending();
    // The old tab controller is deleted later rather than at once; the pump lets that deletion
    // happen.
    EXPECT_TRUE(first.isNull()) << "the replaced main screen is deleted once the delivery is over";
}

TEST_F(AppLaunch, ARefusedLoginKeepsTheNumberTheUserTyped) {
    launch();
    logInThroughTheScreen(QStringLiteral("13800000009"), QStringLiteral("wrong"));
    ASSERT_TRUE(pumpUntil([&] { return !alertMessage().isEmpty(); }));
    ASSERT_NE(loginScreen(), nullptr);
    EXPECT_EQ(loginScreen()->nameField()->text(), QStringLiteral("13800000009"));
}

TEST_F(AppLaunch, AfterAVisitorsEntryTheNextStartLeavesThePhoneFieldEmpty) {
    launch();
    // A visitor's entry for a community goes through the manager and reaches the main screen.
    app->business().systemAccountManager().requestFastVisitWithCommunityId(std::string("C001"));
    ASSERT_TRUE(waitForMainScreen());
    relaunch();
    ASSERT_TRUE(waitForLoginScreen());
    // The start after a visitor's session shows the login screen with no phone number filled in.
    EXPECT_EQ(loginScreen()->nameField()->text(), QString());
}

// The silent re-login after an expired token keeps the account and the community: the user stays
// where they were.
TEST_F(AppLaunch, ASilentReloginLeavesTheScreensAsTheyAre) {
    launch();
    logInAsTheDemoAccount();
    QPointer<CMTabBarController> shown = app->tabCtl();
    // Selects the second tab so the test can see whether the selection survives the re-login.
    QTest::mouseClick(shown->tabBar()->buttons().at(1), Qt::LeftButton);
    ASSERT_EQ(shown->tabBar()->selectedIndex(), 1);
    // Records each login announcement posted from here on.
    Announcements logins(defaultNotificationCenter(), AccountAnnouncements::kLogin.ui());

    // With the tokens expired, the next request triggers a silent login in its place.
    server.expireTokens();
    app->business().systemAccountManager().requestCallCenterList();
    ASSERT_TRUE(pumpUntil([&] { return !logins.received.empty(); }));
    pumpPending();

    // The re-login succeeded, and both the tab controller and its selection are the same as
    // before.
    EXPECT_EQ(logins.received[0]->value("loginResult", ""), "0");
    EXPECT_EQ(app->tabCtl(), shown.data());
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown->tabBar()->selectedIndex(), 1);
}

// A visitor's token expires: the login sent in its place is refused, and the visitor ends on the
// login screen with the server's text, not on tabs whose every request fails.
TEST_F(AppLaunch, AVisitorsExpiredSessionEndsOnTheLoginScreenWithTheServersText) {
    launch();
    app->business().systemAccountManager().requestFastVisitWithCommunityId(std::string(kDemoCommunity));
    ASSERT_TRUE(waitForMainScreen());
    // Waits for the start-up advertisement to go, so that the final picture shows the login
    // screen.
    ASSERT_TRUE(pumpUntil([&] { return !window()->findChild<AdvertisingViewController*>(); }));
    const std::size_t logins = server.countOf(kLoginPath);

    server.expireTokens();
    app->business().systemAccountManager().requestCallCenterList();
    ASSERT_TRUE(waitForLoginScreen());
    pumpPending();
    // Exactly one more login was sent, the one that replaced the expired token, and it was
    // refused.
    EXPECT_EQ(server.countOf(kLoginPath), logins + 1);
    EXPECT_EQ(alertMessage(), QStringLiteral("手机号或密码错误"));
    saveScreenshot(window(), QStringLiteral("visitor-session-expired"));
}

// The resident signs out while a silent re-login is on its way: its reply, handled after the
// sign-out or handled before it but announced after it, brings back neither the main screen nor a
// message, and the next start still asks for the password.
TEST_F(AppLaunch, ASignOutHoldsAgainstASilentReloginOnItsWay) {
    for (const bool handledBeforeTheSignOut : {false, true}) {
        SCOPED_TRACE(handledBeforeTheSignOut ? "handled before the sign-out" : "handled after the sign-out");
        launch();
        logInAsTheDemoAccount();
        SystemAccountManager& accounts = app->business().systemAccountManager();
        const std::string oldToken = accounts.curLoginAccountToken();
        const std::size_t logins = server.countOf(kLoginPath);
        // Held replies let the sign-out be placed before or after the re-login's reply.
        server.holdReplies(kLoginPath);
        server.expireTokens();
        accounts.requestCallCenterList();
        // The expired token made the request trigger a re-login, now held at the server.
        ASSERT_TRUE(server.waitForRequests(kLoginPath, logins + 1)) << "no silent re-login";

        if (handledBeforeTheSignOut) {
            // The wait below sleeps instead of pumping events: the token changes on the worker,
            // while the login announcement stays queued for this thread's loop, so the sign-out is
            // posted before that announcement is delivered. It gives up after ten seconds.
            server.releaseReplies(kLoginPath);
            // The reply is stored on the worker; its announcement waits for this thread's loop.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (accounts.curLoginAccountToken() == oldToken && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_NE(accounts.curLoginAccountToken(), oldToken);
            defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
        } else {
            defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
            server.releaseReplies(kLoginPath);
        }
        // Subscribed only now, so it receives the held re-login's announcement.
        Announcements replies(defaultNotificationCenter(), AccountAnnouncements::kLogin.ui());
        ASSERT_TRUE(pumpUntil([&] { return !replies.received.empty(); }));
        pumpPending();

        // Whichever order was used, the reply brings back no tabs, no alert and no token.
        EXPECT_NE(loginScreen(), nullptr);
        EXPECT_EQ(app->tabCtl(), nullptr);
        EXPECT_EQ(alertMessage(), QString());
        EXPECT_TRUE(accounts.curLoginAccountToken().empty());
        for (const auto& [key, secret] : secrets.contents()) {
            EXPECT_NE(secret, kDemoPassword) << key;
        }
        relaunch();
        EXPECT_NE(loginScreen(), nullptr) << "the next start asks for the password";
        pumpPending();
        // The next start sent no login, so the count stays at the re-login's.
        EXPECT_EQ(server.countOf(kLoginPath), logins + 1);
        // Quits and clears the requests so that the next round counts from zero.
        quit();
        server.clearRequests();
    }
}

// An owner's house bound at once makes the unauthenticated account an owner from its next login on:
// the main screen is built anew for that user type, as for another community, and the binding's
// message stays. A binding left to the staff's review changes no user type, and its login replaces
// the screens all the same: the form does not stay behind its message.
TEST_F(AppLaunch, BindingAHouseRebuildsTheMainScreen) {
    const struct {
        const char* name;
        const char* house;
        const char* way;  // the way's button, none for the first way
        const char* userType;
        const char* message;
    } cases[] = {
        {"left to review", "H005", "wayButton2", "04", "提交成功，等待审核"},
        {"bound at once", "H006", nullptr, "01", "身份验证成功"},
    };
    // Makes the second user's number the owner number of house H006, so that binding it succeeds
    // at once, while H005 is left for review.
    server.withState([](CommunityState& state) {
        (*state.find("houses", "id", "H006"))["ownerMobileNo"] = "13800000005";
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launch();
        // The first round stored the account, so a later round may already be logged in
        // automatically; the number is typed only when the login screen shows.
        if (loginScreen()) {
            logInThroughTheScreen(QStringLiteral("13800000005"), QStringLiteral("555555"));
        }
        ASSERT_TRUE(waitForMainScreen());
        QPointer<CMTabBarController> before = app->tabCtl();
        QPointer<UserAuthenticationViewController> form = new UserAuthenticationViewController;
        form->setHidesBottomBarWhenPushed(true);
        tab(3)->pushViewController(form, false);
        // The form's three ways are loaded before a house is chosen.
        ASSERT_TRUE(pumpUntil([&] { return form->model().wayCount() == 3; }));
        form->didSelectedForCommunity({QStringLiteral("3栋"), QStringLiteral("3栋1单元302"), QString::fromLatin1(c.house)});
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("identity1")), Qt::LeftButton);
        // Any way other than the first needs its button and a note before submitting.
        if (c.way) {
            QTest::mouseClick(form->findChild<QAbstractButton*>(QString::fromLatin1(c.way)), Qt::LeftButton);
            form->findChild<QPlainTextEdit*>(QStringLiteral("noteView"))->insertPlainText(QStringLiteral("我是业主"));
        }
        QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("submitButton")), Qt::LeftButton);

        // Both outcomes must replace the tab controller.
        ASSERT_TRUE(pumpUntil([&] { return app->tabCtl() && app->tabCtl() != before.data(); })) << "no new main screen";
        pumpPending();
        // The form was pushed on the old screens and went with them.
        EXPECT_TRUE(form.isNull()) << "the form went with the old screens";
        const SystemAccountManager& accounts = app->business().systemAccountManager();
        // The user type after the binding is stored for the current user: "01" when bound at once,
        // "04" after a review request.
        EXPECT_EQ(accounts.systemAccountWithUserID(accounts.curLoginAccountUserID())->userType(), c.userType);
        EXPECT_EQ(app->tabCtl()->tabBar()->selectedIndex(), 0);
        EXPECT_TRUE(app->tabCtl()->tabBar()->isVisible());
        EXPECT_EQ(alertMessage(), QString::fromUtf8(c.message));
        quit();
    }
}

TEST_F(AppLaunch, APushedPageGetsTheTokenOnlyOnTheConfiguredServers) {
    launch();
    logInAsTheDemoAccount();
    const std::string token = app->business().systemAccountManager().curLoginAccountToken();
    const struct {
        const char* address;
        bool withToken;
    } cases[] = {
        {"http://127.0.0.1:7777/notice?id=1", true},
        {"https://127.0.0.1/page?x=1", false},
        {"http://pages.example.org/notice?id=1", false},
        {"http://127.0.0.1.example.org/x?y=1", false},
        {"file:///etc/passwd?x=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // For type 06 the message id is the page address itself.
        defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW,
                                         makeUserInfo(Dict{{"aps", {{"messageType", "06"}, {"messageId", c.address}}}}));
        auto* page = qobject_cast<WebViewController*>(tab(0)->topViewController());
        ASSERT_NE(page, nullptr);
        // The token is appended as a further query parameter, after the existing one.
        const QString expected = QString::fromLatin1(c.address) +
                                 (c.withToken ? QStringLiteral("&token=") + QString::fromStdString(token) : QString());
        EXPECT_EQ(page->webURL(), expected);
        tab(0)->popToRootViewController(false);
        pumpPending();
    }
}

TEST_F(AppLaunch, TheDemoDoorsOpenWithTheConfiguredSecretsOnceLoggedIn) {
    launch();
    // Without a login no door attempt may start.
    EXPECT_EQ(app->doors().makeOpenDoorController(false), nullptr) << "nobody is logged in yet";
    logInAsTheDemoAccount();

    struct Result : OpenDoorDelegate {
        std::string code;
        // Keeps the result's "code"; "0" is what this test expects for a successful opening.
        void openDoorResult(const Dict& result) override { code = result.at("code").get<std::string>(); }
    } result;
    std::unique_ptr<OpenDoorController> attempt = app->doors().makeOpenDoorController(false);
    ASSERT_NE(attempt, nullptr);
    attempt->setOpenDoorDelegate(&result);
    ASSERT_TRUE(pumpUntil([&] { return !result.code.empty(); }));
    EXPECT_EQ(result.code, "0");
    ASSERT_EQ(app->doors().simulatedDoors().size(), 1u);
    // One simulated door, opened exactly once.
    EXPECT_EQ(app->doors().simulatedDoors().front()->opened(), 1);
}

TEST_F(AppLaunch, TheBackgroundTimersAttemptsOpenTheDoorsOnlyForSomeoneLoggedIn) {
    launch();
    const auto& door = *app->doors().simulatedDoors().front();
    // While nobody is logged in, this call must lead to no door connection within a second.
    app->disconnectXmpp();
    QTest::qWait(1000);
    EXPECT_EQ(door.connections(), 0) << "nobody is logged in";

    logInAsTheDemoAccount();
    // Starts the background timer, which is found below through its object name.
    app->startBackgroundTimeOut();
    auto* timer = app->findChild<QTimer*>(QStringLiteral("backgroundTimer"));
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    // With the timer running and someone logged in, the same call leads to one opening.
    app->disconnectXmpp();
    ASSERT_TRUE(pumpUntil([&] { return door.opened() == 1; }));
}

TEST_F(AppLaunch, WalkingUpToTheDemoDoorsOpensThemOnceAndOnlyForSomeoneLoggedIn) {
    configure = [](AppSettings& settings) {
        // Short timeouts, so that leaving and returning to the doors fits into a few seconds.
        settings.beaconExitTimeout = std::chrono::seconds(1);
        settings.beaconHoldTime = std::chrono::seconds(1);
    };
    launch();
    SimulatedBeacon* beacon = app->doors().simulatedBeacon();
    ASSERT_NE(beacon, nullptr);
    const auto& door = *app->doors().simulatedDoors().front();
    // The window must be active for the key click to reach its shortcut.
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(beacon->inRange()) << "Ctrl+B walks the phone up to the doors";
    ASSERT_TRUE(pumpUntil([&] { return app->locationManager()->state() == RegionState::Inside; }));
    QTest::qWait(1000);
    // The region is inside, but nobody is logged in, so no door is connected.
    EXPECT_EQ(door.connections(), 0) << "nobody is logged in";

    // Logged in at the doors, past the hold time: the approach waited for the login.
    logInAsTheDemoAccount();
    ASSERT_TRUE(pumpUntil([&] { return door.opened() == 1; }));
    // Ctrl+B again walks the phone away; the region turns to outside.
    QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier);
    ASSERT_FALSE(beacon->inRange());
    ASSERT_TRUE(pumpUntil([&] { return app->locationManager()->state() == RegionState::Outside; }));
    // Waits past the one-second exit timeout before returning.
    QTest::qWait(1200);
    beacon->setInRange(true);
    ASSERT_TRUE(pumpUntil([&] { return door.opened() == 2; })) << "the next approach";
    // After the second opening, staying in range opens nothing more and leaves no attempt running.
    QTest::qWait(1500);
    EXPECT_EQ(door.opened(), 2) << "staying at the doors opens nothing more";
    EXPECT_FALSE(app->automaticDoors()->attemptRunning());
}

TEST_F(AppLaunch, AnAutomaticOpeningWithAnExpiredKeySaysSoOverTheWindow) {
    // An access term in the past makes the key expired.
    server.withState([](CommunityState& state) {
        (*state.find("accounts", "mobileNo", kDemoOwner))["accessTermEnd"] = "2001-01-01";
    });
    launch();
    logInAsTheDemoAccount();
    app->doors().simulatedBeacon()->setInRange(true);
    // The automatic opening reports the expired key in an alert and connects to no door.
    ASSERT_TRUE(pumpUntil([&] { return alertMessage() == QStringLiteral("你的钥匙已过期，请重新登陆!"); }));
    EXPECT_EQ(app->doors().simulatedDoors().front()->connections(), 0);
    saveScreenshot(window(), QStringLiteral("launch_automatic_door_key_expired"));
}

// The app started at the doors: the region says "inside" before the login of the start has
// answered, and the door opens once that login succeeds. Logging in by hand at the doors does the
// same.
TEST_F(AppLaunch, StartingTheAppAtTheDoorsOpensThemWhenItsLoginAnswers) {
    configure = [](AppSettings& settings) {
        // The beacon is in range from the start and the hold time is long.
        settings.simulatedBeaconInRange = true;
        settings.beaconHoldTime = std::chrono::seconds(60);
    };
    launch();
    ASSERT_TRUE(pumpUntil([&] { return app->locationManager()->state() == RegionState::Inside; }));
    logInAsTheDemoAccount();
    ASSERT_TRUE(pumpUntil([&] { return app->doors().simulatedDoors().front()->opened() == 1; }))
        << "logged in by hand at the doors";
    quit();

    // The second start's automatic login is held, so the region turns inside before anyone is
    // signed in.
    server.holdReplies(kLoginPath);
    launch();
    const auto& door = *app->doors().simulatedDoors().front();
    ASSERT_TRUE(pumpUntil([&] { return app->locationManager()->state() == RegionState::Inside; }));
    QTest::qWait(300);
    EXPECT_EQ(door.connections(), 0) << "nobody is signed in yet";
    server.releaseReplies(kLoginPath);
    ASSERT_TRUE(waitForMainScreen());
    ASSERT_TRUE(pumpUntil([&] { return door.opened() == 1; }));
    // After the first opening, a further wait adds none.
    QTest::qWait(1500);
    EXPECT_EQ(door.opened(), 1) << "once per approach";
}

// On a slow network the login of the start answers long after the phone came to the doors: the
// door opens all the same, once. A login of the start that is refused opens nothing, and the
// approach waits on: the resident, still at the doors, logs in by hand and the door opens.
TEST_F(AppLaunch, AtTheDoorsTheStartWaitsForItsLoginHoweverSlow) {
    configure = [](AppSettings& settings) {
        settings.simulatedBeaconInRange = true;
        settings.beaconHoldTime = std::chrono::seconds(1);
    };
    launch();
    logInAsTheDemoAccount();
    ASSERT_TRUE(pumpUntil([&] { return app->doors().simulatedDoors().front()->opened() == 1; }));
    quit();

    server.holdReplies(kLoginPath);
    launch();
    {
        const auto& door = *app->doors().simulatedDoors().front();
        ASSERT_TRUE(pumpUntil([&] { return app->locationManager()->state() == RegionState::Inside; }));
        // Even 2.5 s in range with the one-second hold time opens nothing before the login
        // answers.
        QTest::qWait(2500);  // well past the hold time
        EXPECT_EQ(door.connections(), 0) << "nobody is signed in yet";
        server.releaseReplies(kLoginPath);
        ASSERT_TRUE(waitForMainScreen());
        ASSERT_TRUE(pumpUntil([&] { return door.opened() == 1; }));
    }
    quit();

    // The third start's automatic login will be refused.
    server.withState([](CommunityState& state) {
        (*state.find("accounts", "mobileNo", kDemoOwner))["password"] = "changed elsewhere";
    });
    server.holdReplies(kLoginPath);
    launch();
    const auto& door = *app->doors().simulatedDoors().front();
    ASSERT_TRUE(pumpUntil([&] { return app->locationManager()->state() == RegionState::Inside; }));
    QTest::qWait(1500);
    server.releaseReplies(kLoginPath);
    ASSERT_TRUE(waitForLoginScreen());
    // The password is put back so that the login typed by hand succeeds.
    server.withState([](CommunityState& state) {
        (*state.find("accounts", "mobileNo", kDemoOwner))["password"] = kDemoPassword;
    });
    EXPECT_EQ(door.connections(), 0) << "the refused login opened nothing";
    logInAsTheDemoAccount();
    ASSERT_TRUE(pumpUntil([&] { return door.opened() == 1; })) << "the login typed at the doors";
}

// An installation without the door secrets (make run DEMO_DOOR_SECRETS=none) says so at the doors.
TEST_F(AppLaunch, WithoutTheDoorSecretsEveryOpeningSaysTheDoorsAreNotSetUp) {
    configure = [](AppSettings& settings) {
        // Removes both door secrets, so every attempt reports that the doors are not set up.
        settings.doorFrameKey.reset();
        settings.doorDevicePassword.reset();
    };
    launch();
    logInAsTheDemoAccount();
    EXPECT_EQ(doorAttemptSays(), OpenDoorController::kDoorsNotSetUp);
    EXPECT_EQ(app->doors().simulatedDoors().front()->connections(), 0);
}

// The demo's Bluetooth switch (Ctrl+Shift+B) turns the simulated adapter off: a tapped opening
// then says so at once; on again, the door opens.
TEST_F(AppLaunch, TheDemoBluetoothSwitchTurnsTheSimulatedAdapterOff) {
    launch();
    logInAsTheDemoAccount();
    window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
    // Ctrl+Shift+B toggles the simulated adapter; the window must be active for the shortcut to
    // reach it.
    QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(app->doors().simulatedAdapter()->state(), BleAdapterState::PoweredOff);
    EXPECT_EQ(doorAttemptSays(), OpenDoorController::kBluetoothOff);
    QTest::keyClick(window(), Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(app->doors().simulatedAdapter()->state(), BleAdapterState::PoweredOn);
    EXPECT_EQ(doorAttemptSays(), OpenDoorController::kOpened);
}

// A store that cannot be read is replaced, and the resident hears once what was kept of it: one
// that is no database, and one emptied to nothing where the app had kept its account.
TEST_F(AppLaunch, AStoreReplacedAtTheStartIsToldOnce) {
    struct Case {
        const char* name;
        bool keptBefore;
        void (*damage)(const std::filesystem::path& file);
    };
    // The first case overwrites a fresh store with 4096 'x' bytes, which is no database; the
    // second empties the file of a store that already holds an account.
    const Case cases[] = {
        {"launch_store_replaced", false,
         [](const std::filesystem::path& file) { std::ofstream(file) << std::string(4096, 'x'); }},
        {"launch_store_emptied", true, [](const std::filesystem::path& file) { std::filesystem::resize_file(file, 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder.
        std::filesystem::remove_all(directory.path());
        std::filesystem::create_directories(directory.path());
        // Only the emptied case logs in first, so the account exists before the damage.
        if (c.keptBefore) {
            launch();
            logInAsTheDemoAccount();
            quit();
        }
        c.damage(directory / "Briarton.sqlite");
        launch();
        // The replacing start shows an alert with its own title and message.
        ASSERT_TRUE(pumpUntil([&] { return alertMessage() == QStringLiteral("原有的记录无法读取"); }));
        EXPECT_EQ(window()->findChild<QLabel*>(QStringLiteral("alertTitle"))->text(), QStringLiteral("本机数据已损坏，已重建"));
        saveScreenshot(window(), QString::fromLatin1(c.name));
        quit();
        // A further start after the replacing one must show no such alert again.
        launch();
        // The launch's end: the login screen shows, and an alert of the start would be up by then.
        ASSERT_TRUE(waitForLoginScreen());
        pumpPending();
        EXPECT_TRUE(alertMessage().isEmpty()) << "told once";
        quit();
    }
}

// The door openings the server has taken stay taken after a damaged store is replaced: the start
// that replaces it, and the ones after, send each opening once.
TEST_F(AppLaunch, AStartAfterADamagedStoreUploadsEachOpeningOnce) {
    constexpr const char* kRecords = "/ws/accesscontrol/accessRecord";
    // Lists the open time of every access record the server has taken, empty while it has none.
    const auto uploaded = [this] {
        std::vector<std::string> times;
        server.withState([&](CommunityState& state) {
            if (state.data.contains("accessRecords")) {
                for (const Dict& record : state.data["accessRecords"]) {
                    times.push_back(record.value("openTime", ""));
                }
            }
        });
        return times;
    };
    launch();
    logInAsTheDemoAccount();
    ASSERT_EQ(doorAttemptSays(), OpenDoorController::kOpened);
    ASSERT_EQ(doorAttemptSays(), OpenDoorController::kOpened);
    // The automatic login of the relaunch sends the two openings.
    relaunch();  // the login of the start sends the two openings
    ASSERT_TRUE(waitForMainScreen());
    ASSERT_TRUE(pumpUntil([&] { return uploaded().size() == 2; }));
    // The reply's upload mark is stored, as another program reading the file sees it.
    const auto markStored = [this] {
        sqlite3* db = nullptr;
        sqlite3_open_v2((directory / "Briarton.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        bool stored = false;
        if (sqlite3_prepare_v2(db, "SELECT 1 FROM SystemConfig WHERE \"key\" = 'KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE'",
                               -1, &statement, nullptr) == SQLITE_OK) {
            stored = sqlite3_step(statement) == SQLITE_ROW;
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return stored;
    };
    ASSERT_TRUE(pumpUntil(markStored));
    quit();

    // A torn write zeroes the file's last page, a page of other records than the openings'.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((directory / "Briarton.sqlite").c_str(), &db), SQLITE_OK);
        // Inserts 300 rows of about 500 characters so that the file ends in pages of report rows.
        // The TRUNCATE checkpoint copies the log into the main file, so the zeroed bytes hit data
        // the next start must read.
        std::string fill = "BEGIN;";
        for (int i = 0; i < 300; ++i) {
            fill += "INSERT INTO ReportEntity (reportID, \"desc\") VALUES ('R" + std::to_string(i) + "', '" +
                    std::string(500, 'd') + "');";
        }
        fill += "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);";
        ASSERT_EQ(sqlite3_exec(db, fill.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
        std::fstream file(directory / "Briarton.sqlite", std::ios::in | std::ios::out | std::ios::binary);
        // Zeroes the last 4096 bytes of the file.
        file.seekp(-4096, std::ios::end);
        file.write(std::string(4096, '\0').data(), 4096);
    }
    const std::size_t uploadsBefore = server.countOf(kRecords);
    launch();
    // The replacing start keeps the two openings and the one account and says so.
    ASSERT_TRUE(pumpUntil([&] { return alertMessage().startsWith(QStringLiteral("保留了2条开门记录和1个账号")); }))
        << alertMessage().toStdString();
    ASSERT_TRUE(waitForMainScreen());
    // One new opening after the replacement.
    ASSERT_EQ(doorAttemptSays(), OpenDoorController::kOpened);
    relaunch();
    ASSERT_TRUE(waitForMainScreen());
    ASSERT_TRUE(pumpUntil([&] { return uploaded().size() >= 3; }));
    // A further wait, so that a repeated upload would have had time to arrive.
    QTest::qWait(500);
    const auto times = uploaded();
    EXPECT_EQ(times.size(), 3u) << "each opening once";
    // Only the new opening is uploaded again; the two already taken are not sent a second time.
    EXPECT_EQ(server.countOf(kRecords), uploadsBefore + 1) << "only the new opening went up";
}

// What the resident is told of a replaced store says what was kept and how much was not.
TEST(StoreReplacedMessage, SaysWhatWasKeptAndWhatWasLeftOut) {
    struct Case {
        StoreCarryOver carried;
        const char* message;
    };
    // The first two fields appear as the counts of kept openings and accounts, and the fourth as
    // the number of records not kept. The third chooses between the two closing sentences, and
    // when it is false with nothing kept the short message stands alone.
    const Case cases[] = {
        {{2, 1, true, 0}, "保留了2条开门记录和1个账号，其他数据将从服务器重新获取"},
        {{2, 1, false, 0}, "保留了2条开门记录和1个账号，部分记录无法读取"},
        {{2, 1, true, 1}, "保留了2条开门记录和1个账号，1条记录未能保留，其他数据将从服务器重新获取"},
        {{0, 0, true, 3}, "保留了0条开门记录和0个账号，3条记录未能保留，其他数据将从服务器重新获取"},
        {{0, 0, false, 0}, "原有的记录无法读取"},
    };
    for (const auto& c : cases) {
        // A static helper, so no app needs to be launched for this test.
        const auto [title, message] = AppDelegate::storeReplaced(c.carried);
        EXPECT_EQ(title, QStringLiteral("本机数据已损坏，已重建"));
        EXPECT_EQ(message, QString::fromUtf8(c.message));
    }
}

// No store at all this run (here its file's place is taken by a folder): said, not pretended.
TEST_F(AppLaunch, AStoreThatCannotBeOpenedIsSaid) {
    // A folder where the database file should be makes the store impossible to open.
    std::filesystem::create_directories(directory / "Briarton.sqlite");
    launch();
    ASSERT_TRUE(pumpUntil([&] { return alertMessage() == QStringLiteral("本次的开门记录等都不会保存"); }));
    EXPECT_EQ(window()->findChild<QLabel*>(QStringLiteral("alertTitle"))->text(), QStringLiteral("本机数据无法打开"));
    saveScreenshot(window(), QStringLiteral("launch_store_unavailable"));
}

// Pushes on a desktop: each later start of the app with --push hands its payload to the running
// one, which asks first since it is active: one alert per push, over those still up. Each alert's
// "立即查看" opens the report of its own push, whatever the order the resident answers them in, and
// "忽略" opens nothing. The device token stored before is registered with the server after the login.
struct PushAnswer {
    // Pushes are numbered from 0 in the order the later starts hand them over.
    int push;  // the alert's push, by its place in the order handed over
    bool view;  // "立即查看", else "忽略"
};
struct PushRound {
    const char* name;
    int pushes;
    std::vector<PushAnswer> answers;
};

// Lets gtest print a round by its name.
void PrintTo(const PushRound& round, std::ostream* out) { *out << round.name; }

// Each round names how many pushes are handed over and the answers in the order given, covering
// both orders and the mix of viewing and ignoring.
const PushRound kPushRounds[] = {
    {"OneViewed", 1, {{0, true}}},
    {"TwoViewedLatestFirst", 2, {{1, true}, {0, true}}},
    {"TwoViewedEarliestFirst", 2, {{0, true}, {1, true}}},
    {"TwoLatestIgnoredEarliestViewed", 2, {{1, false}, {0, true}}},
    {"TwoEarliestIgnoredLatestViewed", 2, {{0, false}, {1, true}}},
    {"ThreeViewedInTheOrderHanded", 3, {{0, true}, {1, true}, {2, true}}},
    {"ThreeLatestIgnoredThenTheOthersViewed", 3, {{2, false}, {0, true}, {1, true}}},
    {"ThreeMiddleViewedFirstEarliestIgnored", 3, {{1, true}, {2, true}, {0, false}}},
    {"ThreeViewedLatestFirstMiddleIgnored", 3, {{2, true}, {1, false}, {0, true}}},
    {"ThreeAllIgnored", 3, {{1, false}, {0, false}, {2, false}}},
};

class PushAlerts : public AppLaunch, public ::testing::WithParamInterface<PushRound> {
protected:
    // The reports open on the home tab, by their push's id, bottom first.
    QStringList reportsOpen() const {
        // Collects the service ids of the report screens on the home tab, from the bottom of the
        // stack up.
        QStringList ids;
        for (uikit::ViewController* screen : tab(0)->viewControllers()) {
            if (auto* report = qobject_cast<ReportDetailViewController*>(screen)) {
                ids.push_back(report->serviceID());
            }
        }
        return ids;
    }
    // The button of the alert that shows the message: 0 "忽略", 1 "立即查看".
    QPushButton* alertButton(const QString& message, int index) const {
        // Looks only at visible alerts whose message matches, so that several alerts up at once
        // can be told apart; null when none shows.
        for (auto* alert : window()->findChildren<QWidget*>(QStringLiteral("alertView"))) {
            auto* text = alert->findChild<QLabel*>(QStringLiteral("alertMessage"));
            if (alert->isVisible() && text && text->text() == message) {
                return alert->findChild<QPushButton*>(QStringLiteral("alertButton%1").arg(index));
            }
        }
        return nullptr;
    }
};

TEST_P(PushAlerts, LaterStartsHandTheirPushesToTheRunningAppAndEachAlertOpensItsOwnReport) {
    const PushRound& round = GetParam();
    launch();
    // The device token is stored as lower-case hex under its key before the login.
    app->didRegisterForRemoteNotificationsWithDeviceToken(QByteArray::fromHex("0a1bff"));
    EXPECT_EQ(app->userDefaults().stringForKey(AppDelegate::kApnsTokenKey), "0a1bff");
    logInThroughTheScreen(QString::fromLatin1(kDemoOwner), QString::fromLatin1(kDemoPassword));
    ASSERT_TRUE(waitForMainScreen());
    // After the login the stored token is registered with the server.
    ASSERT_TRUE(server.waitForRequests("/ws/register/updatePushInfo", 1));
    EXPECT_EQ(server.requestsTo("/ws/register/updatePushInfo")[0].field("pushSignature"), "0a1bff");

    // A socket path both starts share, whatever the session's runtime and data folders.
    const QString name = QString::fromStdString((directory / "instance").string());
    auto instance = std::make_unique<SingleInstance>();
    ASSERT_TRUE(instance->listen(name));
    // The app takes over the listener and handles payloads from later starts.
    app->listenForOtherStarts(std::move(instance));
    window()->activateWindow();
    // Push n has the id "M90" followed by n + 1 and a message ending in n + 1, so every alert's
    // message is distinct.
    const auto idOf = [](int push) { return QStringLiteral("M90%1").arg(push + 1); };
    const auto messageOf = [](int push) { return QStringLiteral("您的报修已派单（%1）").arg(push + 1); };
    for (int push = 0; push < round.pushes; ++push) {
        SCOPED_TRACE(push);
        const std::filesystem::path file = directory / ("push" + std::to_string(push) + ".json");
        std::ofstream(file) << R"({"aps": {"alert": ")" << messageOf(push).toStdString()
                            << R"(", "messageType": "03", "messageId": ")" << idOf(push).toStdString() << R"("}})";
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(SingleInstance::kNameVariable), name);
        // The second start gets a data folder of its own, apart from the running app's.
        environment.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((directory / "second").string()));
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(BRIARTON_APP_PATH),
                     {QStringLiteral("--push"), QString::fromStdString(file.string())});
        // Waits up to a minute for the second start to hand over its payload and exit, which it
        // must do with code 0.
        ASSERT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
        // Each push must bring its own alert before the next is handed over.
        ASSERT_TRUE(pumpUntil([&] { return alertButton(messageOf(push), 1) != nullptr; }));
    }
    EXPECT_EQ(window()->findChild<QLabel*>(QStringLiteral("alertTitle"))->text(), QStringLiteral("要闻推送"));
    // Nothing opens before the resident answers.
    EXPECT_EQ(tab(0)->viewControllers().size(), 1) << "nothing opens before the answer";
    if (round.pushes == 1) {
        saveScreenshot(window(), QStringLiteral("push-alert"));
    }

    QStringList opened;
    for (const PushAnswer& answer : round.answers) {
        SCOPED_TRACE(idOf(answer.push).toStdString());
        QPushButton* button = alertButton(messageOf(answer.push), answer.view ? 1 : 0);
        ASSERT_NE(button, nullptr) << "no alert of the push";
        EXPECT_EQ(button->text(), answer.view ? QStringLiteral("立即查看") : QStringLiteral("忽略"));
        QTest::mouseClick(button, Qt::LeftButton);
        if (answer.view) {
            opened.push_back(idOf(answer.push));
            // Viewing opens the report with the push's own id on top of the home tab and waits
            // until it has appeared.
            ASSERT_TRUE(pumpUntil([&] {
                auto* report = qobject_cast<ReportDetailViewController*>(tab(0)->topViewController());
                return report && report->serviceID() == opened.back() &&
                       report->appearanceState() == uikit::ViewController::AppearanceState::Appeared;
            }));
        }
        pumpPending();
        // The reports open are exactly the viewed ones, in the order they were viewed.
        EXPECT_EQ(reportsOpen(), opened) << reportsOpen().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(alertButton(messageOf(answer.push), 0), nullptr) << "the answered alert goes";
    }
    // Once every answer has been given, no alert is left.
    EXPECT_EQ(alertMessage(), QString());
}

// Each instance is named after its round.
INSTANTIATE_TEST_SUITE_P(Rounds, PushAlerts, ::testing::ValuesIn(kPushRounds),
                         [](const ::testing::TestParamInfo<PushRound>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
