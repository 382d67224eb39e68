#pragma once

#include <filesystem>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>
#include <string>
#include <utility>

#include "DataAccess/Accessor/SystemAccountAccessor.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/SystemUtils.h"
#include "Foundation/UserDefaults.h"
#include "Communication/HttpTransportMaker.h"
#include "Platform/Qt/AppSettings.h"
#include "Platform/Qt/LoggingAnalyticsClient.h"
#include "Platform/Qt/LoggingSharingKit.h"
#include "Platform/Qt/QtMainLoop.h"
#include "Platform/Qt/TokenOrigins.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/CommonView/WebBridge/PaymentGateway.h"
#include "ViewController/TabBar/CMTabBarController.h"

namespace briarton {

namespace uikit {
class Window;
}
class AccountDoorAccess;
class AppDoorServices;
class AutoOpenDoorController;
class BeaconRegionMonitor;
class BusinessManager;
class BusinessRuntime;
class DoorFeedback;
class OpenDoorController;
class DataBaseManager;
struct StoreCarryOver;
class ImageDownloader;
class SecretStore;
class SingleInstance;

// Where the application keeps its files; the platform's folders in the app, temporary ones in tests.
struct AppFolders {
    std::filesystem::path data;       // the store and the user defaults
    std::filesystem::path documents;  // the media folder
    std::filesystem::path cache;      // the sharing kit's account list and the picture cache
    std::filesystem::path logs;       // the daily log files; empty: the console only
};

// The application delegate: starts every service at launch, owns the one window and decides what
// it shows: the waiting page while the automatic login of the launch runs, the login screen while
// nobody is logged in (with the first-run guide over it on the first run), and the four-tab main
// screen after every successful login result. Main thread only; create it after the QApplication.
//
// Signing out ends the session: the token is forgotten, the kept password of the account is
// removed, and push jumps and door attempts wait for the next login; an automatic opening under way
// ends. Stored records stay.
//
// The door beacon region: a scan of the Bluetooth air stands in for the phone's region monitoring,
// and entering the region starts an automatic door opening (one per approach, see
// AutoOpenDoorController). With simulated doors, Ctrl+B walks the phone up to their beacon and
// away again.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kApnsTokenKey = "APNS_Token";
    // The account that signed out, until the next successful login: no automatic login for it,
    // even when the keyring could not forget its password.
    static constexpr const char* kSignedOutAccountKey = "SignedOutAccount";
    static constexpr const char* kWindowColor = "0xe75519";
    // The app's number in the store, which its lookup service knows it by.
    static constexpr const char* kStoreAppId = "417305926";

    // Opens the secret store that keeps the passwords for automatic login; called once, after the
    // first paint, as reaching the keyring may take a while.
    using SecretStoreOpener = std::function<std::unique_ptr<SecretStore>()>;

    AppDelegate(AppFolders folders, AppSettings settings, SecretStoreOpener openSecrets, QObject* parent = nullptr);
    // A secret store already at hand; it must outlive the delegate.
    AppDelegate(AppFolders folders, AppSettings settings, SecretStore& secrets, QObject* parent = nullptr);
    ~AppDelegate() override;
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The launch sequence; true. The window shows the waiting page before anything waits for a
    // disk, the keyring or the server: the store opens and the automatic login starts once the page
    // has been painted.
    bool didFinishLaunchingWithOptions();
    // The browser engine starts once the waiting page has been painted, instead of with the first
    // web page, which then opens without holding up the window while the engine starts. Call it
    // before didFinishLaunchingWithOptions; the program does.
    void startBrowserEarly() { startsBrowserEarly_ = true; }
    void applicationDidEnterBackground();
    void applicationDidBecomeActive();
    // Back from the background: the icon badge is cleared.
    void applicationWillEnterForeground();

    uikit::Window* window() const { return window_.get(); }
    // The main screen; none while the waiting page or the login screen shows.
    CMTabBarController* tabCtl() const { return tabCtl_; }
    bool frestLoginOut() const { return frestLoginOut_; }
    double statusBarHeight() const { return 0; }
    // Someone is logged in and the main screen shows.
    bool isLoggedIn() const { return tabCtl_ != nullptr; }

    BusinessManager& business() const { return *business_; }
    AppDoorServices& doors() const { return *doors_; }
    UserDefaults& userDefaults() { return defaults_; }
    const LoggingAnalyticsClient& analytics() const { return analytics_; }
    const LoggingSharingKit& sharingKit() const { return sharingKit_; }

    // The waiting page and the automatic login with the last account.
    void waittingPage();
    // The login screen as root; the account is not used.
    void showLoginView(const SystemAccountAccessor::Record& account);
    // A new main screen as root, home tab selected.
    void showMainView();
    // The main screen, built once an automatic door attempt just started is under way: its first
    // Bluetooth step would otherwise wait for the whole screen.
    void showMainViewOnceDoorsUnderWay();

    // The door beacon region: created once at launch, monitored for the whole run.
    void initBeaconsScan();
    void startScanBeacon();
    void startMonitoring();
    void stopMonitoring();
    // Starts an automatic opening as entering the region does.
    void opendoor();
    void turnDown() { turnDown_ = true; }
    // The phone has no local notifications here; the texts go to the log.
    void sendEnterLocalNotification();
    void sendExitLocalNotification();
    BeaconRegionMonitor* locationManager() const { return locationManager_.get(); }
    AutoOpenDoorController* automaticDoors() const { return automaticDoors_.get(); }

    // Push messages and opened addresses. A desktop has no push service: they come from a later start
    // of the app (SingleInstance), which hands them to this one through the instance, which listens.
    void listenForOtherStarts(std::unique_ptr<SingleInstance> instance);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken);
    // Only logged: a token stored before stays in use.
    void didFailToRegisterForRemoteNotificationsWithError(const QString& error);
    // With update, the waiting page and the automatic login first (a payload of the launch; given
    // before the launch has opened the store, it waits for that). While the app is active, the alert
    // "要闻推送" offers the jump to this payload's page; otherwise the jump comes at once.
    void addMessageFromRemoteNotification(const Dict& payload, bool update);
    // No payment client takes addresses on a desktop: false, and the address is logged.
    bool handleOpenURL(const QString& url);
    // The payload of the latest alert shown.
    const Dict& notificationDic() const { return notificationDic_; }
    // The icon badge's number; a desktop shows none, but it is kept as the phone keeps it.
    int applicationIconBadgeNumber() const { return badgeNumber_; }

    void onLoginRespone(const Notification& notification);
    void onLoginOutRespone(const Notification& notification);
    void onMyUnreadCount(const Notification& notification);
    // The sharing kit's account update: the account list of the kit takes the platform's nickname.
    void userInfoUpdateHandler(const Notification& notification);

    // Asks the store's lookup service (the setting "storeLookupBase"; none by default, and then
    // nothing is asked) for the app's newest release, waiting at most 10 seconds for the reply. When
    // the store has another version than this one, an alert offers "立即更新", which opens the
    // release's store page. Nothing in the app starts the check.
    void checktheUpdatedVersion();
    // The store page of the last lookup; empty until a lookup reply names one.
    const std::string& trackViewUrl() const { return trackViewUrl_; }
    // The answer to the update alert: "立即更新" (index 1) opens the store page, when it is a web
    // address.
    void alertViewDidDismissWithButtonIndex(int buttonIndex);
    // An alert with the title, the message and "确定", over the window.
    void showAlertView(const QString& title, const QString& message);

    // Every 10 seconds, while the app may still run in the background (on a desktop: always), one
    // more door attempt whose result nobody hears. Nothing in the app starts it.
    void startBackgroundTimeOut();
    // One such attempt, unless nobody is logged in.
    void disconnectXmpp();
    static constexpr std::chrono::seconds kBackgroundDoorInterval{10};

    // What the resident is told once at the start about the store, as an alert's title and
    // message: that none could be opened and nothing will be kept, or that an unreadable one was
    // replaced and what was kept of it; empty when all is well.
    static std::pair<QString, QString> storeTrouble(const DataBaseManager& store);
    // The same of a replaced store, from what came over of it.
    static std::pair<QString, QString> storeReplaced(const StoreCarryOver& carried);

private:
    // The launch's second half, once the waiting page is on screen: the secret store, the store,
    // the stored-version bookkeeping, then the automatic login or the login screen.
    void finishLaunching();
    void tellOfStoreTrouble();
    void initializePlat();
    void subscribeLoginAndLogout();
    // Stored-version bookkeeping and the first-run answer of the run.
    void reconcileStoredVersion();
    void registerPushAfterLogin();
    void uploadTabStatistics(const std::string& moduleType, const std::optional<std::string>& moduleId);
    // The configured servers' origins, and those of the setting "tokenHosts", are the only ones a
    // page address may send the token to.
    bool mayReceiveToken(const std::string& url) const;
    // The logged-in user owns the house (user type "01").
    bool currentUserIsOwner() const;

    AppFolders folders_;
    AppSettings settings_;
    TokenOrigins tokenOrigins_;
    // The origins whose pages may use the page bridge: the configured servers' and "bridgeHosts".
    TokenOrigins bridgeOrigins_;
    UnavailablePaymentGateway payment_;
    SecretStoreOpener openSecrets_;
    std::unique_ptr<SecretStore> ownedSecrets_;
    SecretStore* secrets_ = nullptr;
    QtMainLoop mainLoop_;
    UserDefaults defaults_;
    std::unique_ptr<DataBaseManager> store_;
    std::unique_ptr<BusinessRuntime> runtime_;
    std::unique_ptr<BusinessManager> business_;
    std::unique_ptr<AccountDoorAccess> doorAccess_;
    std::unique_ptr<AppDoorServices> doors_;
    std::unique_ptr<BeaconRegionMonitor> locationManager_;
    std::unique_ptr<AutoOpenDoorController> automaticDoors_;
    // The alerts and the vibration of the automatic openings.
    std::unique_ptr<DoorFeedback> automaticDoorFeedback_;
    bool turnDown_ = false;
    LoggingAnalyticsClient analytics_;
    LoggingSharingKit sharingKit_;
    std::unique_ptr<HttpTransport> pictureTransport_ = makeHttpTransport();
    std::unique_ptr<ImageDownloader> pictures_;

    std::unique_ptr<uikit::Window> window_;
    QPointer<CMTabBarController> tabCtl_;
    // The account, community and user type of the login the main screen was built for: the tabs'
    // layout follows all three.
    struct MainScreenOwner {
        std::optional<std::string> mobileNo;
        std::optional<std::string> communityId;
        std::optional<std::string> checkType;
        bool operator==(const MainScreenOwner&) const = default;
    };
    std::optional<MainScreenOwner> mainScreenOwner_;
    // The latest main screen asked for; one asked earlier and still waiting is not built.
    std::uint64_t mainViewRequest_ = 0;
    FirstRunTest firstRunTest_;
    bool firstRun_ = false;
    bool frestLoginOut_ = false;
    bool startsBrowserEarly_ = false;
    // A login succeeded and neither a sign-out nor the login screen followed: the doors open for
    // someone, from the login's reply on, whether or not the main screen is built yet.
    bool signedIn_ = false;

    std::unique_ptr<SingleInstance> instance_;
    Dict notificationDic_ = Dict::object();
    // A launch's payload that came before the store was open.
    std::optional<Dict> launchPayload_;
    int badgeNumber_ = 0;
    std::string trackViewUrl_;
    QPointer<QTimer> backgroundTimer_;
    // The background timer's attempts, each kept until it has ended.
    std::vector<std::unique_ptr<OpenDoorController>> backgroundDoors_;

    // What the application hears: the logins and sign-outs whichever screen asked, the unread point
    // while the tabs show, the sharing kit's account. Gone before the rest of the application.
    std::unique_ptr<ReplyDesk> replies_ = std::make_unique<ReplyDesk>();
};

}  // namespace briarton
