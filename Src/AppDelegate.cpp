/*
 * Wires the application together at start and then moves the window between its screens as account
 * events arrive. The constructor builds the business runtime, the business manager, the door
 * services and the image downloader, and installs the shared manager and downloader.
 * didFinishLaunchingWithOptions sets up logging, sharing, the routing sources and the window. Once
 * the waiting page has first been painted, it starts the beacon scan and then finishLaunching,
 * which opens the secret store and the database before logging in with the last account. Login and
 * logout announcements swap the window's root between the login screen and a four-tab main screen,
 * and a request counter drops main-screen builds that have gone stale.
 */
#include "AppDelegate.h"

#include <chrono>
#include <functional>
#include <limits>

#include <QColor>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QKeySequence>
#include <QPointer>
#include <QPalette>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include <optional>
#include <utility>

#include <QGuiApplication>

#include <spdlog/spdlog.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Business/BusinessManager/VersionUpdateManager.h"
#include "Business/Door/AccountDoorAccess.h"
#include "Business/Push/PushPayload.h"
#include "Business/BusinessRuntime.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Log.h"
#include "Foundation/PrivateFiles.h"
#include "Platform/Qt/AppDoorServices.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/ImageDownloader.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Account/MyRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/CommonView/ShoppingWebViewController.h"
#include "ViewController/CommonView/WebBridge/WebAddress.h"
#include "ViewController/CommonView/WebPageSource.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/Base/TabBarNotifications.h"
#include "Platform/Qt/SharingAccountList.h"
#include "Platform/Qt/StoreLookup.h"
#include "Platform/Qt/WindowDoorFeedback.h"
#include "Platform/Qt/SingleInstance.h"
#include "ViewController/Guide/IphoneGuideViewController.h"
#include "ViewController/Guide/WaitingViewController.h"
#include "ViewController/Home/HomeRootViewController.h"
#include "Door/device/BeaconRegionMonitor.h"
#include "Door/openDoor/AutoOpenDoorController.h"
#include "ViewController/Routing/ModuleLinkSource.h"
#include "ViewController/Routing/PushJumpSource.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "ViewController/TabBar/CMTabBarItem.h"
#include "ViewController/Tenement/TenementRootViewController.h"

namespace briarton {

namespace {

// Lists the addresses a web page may use the bridge from: the server, shop-token and web bases
// first, then every configured bridge host, duplicates included.
TokenOrigins bridgeOriginsOf(const AppSettings& settings) {
    std::vector<std::string> addresses = {settings.service.serverBase, settings.service.shopTokenBase,
                                          settings.service.webBase};
    addresses.insert(addresses.end(), settings.bridgeHosts.begin(), settings.bridgeHosts.end());
    return TokenOrigins(addresses);
}

// An empty user info gives nullopt rather than reaching textForKey.
std::optional<std::string> textOf(const UserInfo& info, const char* key) {
    return info ? textForKey(*info, key) : std::nullopt;
}

// True only for a boolean true stored under the key; a missing key, a non-object, or the text
// "true" all give false.
bool flagOf(const UserInfo& info, const char* key) {
    if (!info || !info->is_object()) {
        return false;
    }
    const auto flag = info->find(key);
    return flag != info->end() && flag->is_boolean() && flag->get<bool>();
}

// Shows the alert in the window once the alerts already up there are answered: a login refused just
// after a registration or a binding went through is told after their success, not over it, or the
// resident reads the refusal first and does it all again.
void showAfterOpenAlerts(uikit::AlertView* alert, uikit::Window* window) {
    // When several other alerts are visible, the last one findChildren returns is waited on;
    // whichever is answered next, the check runs again.
    uikit::AlertView* open = nullptr;
    for (uikit::AlertView* shown : window->findChildren<uikit::AlertView*>()) {
        if (shown != alert && shown->isVisible()) {
            open = shown;
        }
    }
    // Nothing else is up, so the alert shows at once.
    if (!open) {
        alert->showIn(window);
        return;
    }
    // Waiting, it goes with the window.
    alert->setParent(window);
    // Each dismissal of the alert being waited on re-runs the whole check, so a chain of three
    // open alerts is answered one by one before this one shows. The alert is the receiver, so if
    // it is deleted first the connection goes with it.
    QObject::connect(open, &uikit::ChoiceOverlay::didDismissWithButtonIndex, alert,
                     [alert, window = QPointer<uikit::Window>(window)] {
                         // The QPointer turns null if the window is destroyed while waiting, and
                         // then the alert is not shown.
                         if (window) {
                             showAfterOpenAlerts(alert, window);
                         }
                     });
}

// A value given in the settings wins over the one stored in the defaults. With neither present,
// the text is empty and DoorSettings::fromText decides what that means.
DoorSettings doorSettingsFor(const AppSettings& settings, const UserDefaults& defaults) {
    const std::string key = settings.doorFrameKey.value_or(defaults.stringForKey(std::string(DoorSettings::kKeySetting)).value_or(""));
    const std::string password =
        settings.doorDevicePassword.value_or(defaults.stringForKey(std::string(DoorSettings::kPasswordSetting)).value_or(""));
    return DoorSettings::fromText(key, password);
}

// Runs the work once from the event loop, after the window's first paint has reached the screen, or
// after a while when the window is never painted (one that is not shown on any screen).
class AfterFirstPaint final : public QObject {
public:
    // Parented to the window, so it is deleted with the window even if the work never runs.
    AfterFirstPaint(QWidget* window, std::function<void()> work) : QObject(window), work_(std::move(work)) {
        // The window itself may never be painted, covered by its opaque children: any of its widgets.
        QCoreApplication::instance()->installEventFilter(this);
        // The fallback run. If a paint came first, run has already cleared work_, so this call
        // returns at once.
        QTimer::singleShot(kUnpaintedWait, this, [this] { run(); });
    }

    // Watches every object in the application and reacts only to the first paint of a widget whose
    // top-level window is the parent.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !painted_ && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == parent()) {
            painted_ = true;
            // The painted backing store is flushed to the screen before the event loop comes back.
            QTimer::singleShot(0, this, [this] { run(); });
        }
        // Never consumes the event, so painting goes on as usual.
        return false;
    }

private:
    // How long the work waits for a window that is never painted.
    static constexpr std::chrono::milliseconds kUnpaintedWait{1000};

    // Runs at most once, whichever of the paint path and the timeout fires first; the second
    // caller finds work_ empty.
    void run() {
        if (!work_) {
            return;
        }
        // The work is moved out and the object is scheduled for deletion before the work runs, so
        // work that re-enters the event loop or throws still finds this object already spent.
        auto work = std::move(work_);
        work_ = nullptr;
        deleteLater();
        work();
    }

    std::function<void()> work_;
    bool painted_ = false;
};

// One tab of the main screen: its title and its plain and selected icon file names.
struct TabSpec {
    const char* title;
    const char* icon;
    const char* selectedIcon;
};

// The order matches the roots array in showMainView, index for index. The fourth entry belongs to
// MyRootViewController, which onMyUnreadCount reaches at index 3.
constexpr TabSpec kTabs[] = {
    {"首页", "icon_menu05.png", "icon_menu05_5.png"},
    {"物业", "icon_menu01.png", "icon_menu01_1.png"},
    {"社区购", "icon_menu02.png", "icon_menu02_2.png"},
    {"我的", "icon_menu04.png", "icon_menu04_4.png"},
};

}  // namespace

// Delegates with an empty opener, then points secrets_ at the caller's store; finishLaunching sees
// secrets_ already set and never opens or owns a store.
AppDelegate::AppDelegate(AppFolders folders, AppSettings settings, SecretStore& secrets, QObject* parent)
    : AppDelegate(std::move(folders), std::move(settings), SecretStoreOpener(), parent) {
    secrets_ = &secrets;
}

// Member order matters here: runtime_ needs the main loop and the service settings, business_
// needs the runtime's context, doorAccess_ needs business_'s managers, and doors_ needs
// doorAccess_ and the door settings read from defaults_.
AppDelegate::AppDelegate(AppFolders folders, AppSettings settings, SecretStoreOpener openSecrets, QObject* parent)
    : QObject(parent),
      folders_(std::move(folders)),
      settings_(std::move(settings)),
      tokenOrigins_(TokenOrigins::fromSettings(settings_)),
      bridgeOrigins_(bridgeOriginsOf(settings_)),
      openSecrets_(std::move(openSecrets)),
      defaults_(folders_.data / "UserDefaults.json"),
      runtime_(std::make_unique<BusinessRuntime>(mainLoop_, defaultNotificationCenter(), settings_.service)),
      business_(std::make_unique<BusinessManager>(runtime_->context())),
      doorAccess_(std::make_unique<AccountDoorAccess>(business_->openDoorEntityManager(),
                                                       business_->systemAccountManager(),
                                                       business_->openDoorHistoryEntityManager())),
      doors_(std::make_unique<AppDoorServices>(doorSettingsFor(settings_, defaults_), settings_.simulatedDoors,
                                               [this] { return signedIn_; }, *doorAccess_, *doorAccess_)),
      sharingKit_(folders_.cache),
      pictures_(std::make_unique<ImageDownloader>(folders_.cache, *pictureTransport_, settings_.service.caFile)) {
    // Installs the shared manager and downloader that screens reach without going through this
    // object; the destructor uninstalls the manager.
    BusinessManager::setSharedManager(business_.get());
    ImageDownloader::setShared(pictures_.get());
}

AppDelegate::~AppDelegate() {
    // Teardown runs in reverse dependency order: subscriptions and routing sources first so no
    // callback reaches this object, then the window and its screens, then door work, then images,
    // door services and door access, and only then the runtime, the business layer and the store.
    replies_.reset();
    setPushJumpSource({});
    setModuleLinkSource({});
    setWebPageSource({});
    window_.reset();
    locationManager_.reset();
    automaticDoors_.reset();
    backgroundDoors_.clear();
    automaticDoorFeedback_.reset();
    pictures_.reset();
    doors_.reset();
    doorAccess_.reset();
    // No worker may run a handler of a manager that is gone, nor use the store once it closes.
    runtime_->shutdown();
    // Screens still alive must not reach a business layer that is gone.
    if (BusinessManager::installed() == business_.get()) {
        BusinessManager::setSharedManager(nullptr);
    }
    business_.reset();
    // The store is reset last, after the runtime's workers have stopped and can no longer use it.
    runtime_.reset();
    store_.reset();
}

bool AppDelegate::didFinishLaunchingWithOptions() {
    // A fresh launch has not signed out, so the first-run guide may show on the login screen.
    frestLoginOut_ = false;
    for (const auto* folder : {&folders_.data, &folders_.cache}) {
        // Each non-empty data or cache folder is claimed; a failure is logged and the launch goes
        // on with the folder as it is.
        if (std::string why; !folder->empty() && !PrivateFiles::claimFolder(*folder, &why)) {
            spdlog::error("AppDelegate: {}", why);
        }
    }
    // With no log folder, logs go to the console only.
    if (folders_.logs.empty()) {
        Log::setupConsole();
    } else {
        Log::setup(folders_.logs);
    }
    analytics_.startWithAppkey(settings_.keys.analyticsKey);
    sharingKit_.registerApp(settings_.keys.sharingKey);
    initializePlat();
    sharingKit_.ssoEnabled(LoggingSharingKit::kQZone);
    // Sharing-kit user info updates feed the stored list of sharing accounts.
    replies_->listen(LoggingSharingKit::kUserInfoUpdate, [this](const Notification& n) { userInfoUpdateHandler(n); });
    subscribeLoginAndLogout();
    SystemUtils::setDocumentPath(folders_.documents);
    SystemUtils::createMediaFile();

    // Push jumps read the current token, the token-origin check, the login state and the owner
    // test through these lambdas, so each answer reflects the moment of the jump.
    setPushJumpSource({[this] { return business_->systemAccountManager().curLoginAccountToken(); },
                       [this](const std::string& url) { return mayReceiveToken(url); },
                       [this] { return isLoggedIn(); },
                       [this] { return currentUserIsOwner(); }});

    // Two separate checks: bridgeOrigins_ decides which pages may use the bridge, tokenOrigins_
    // decides which may receive the login token.
    setWebPageSource({.mayUseBridge = [this](const std::string& url) { return bridgeOrigins_.mayReceiveToken(url); },
                      .mayReceiveToken = [this](const std::string& url) { return mayReceiveToken(url); },
                      .payment = &payment_,
                      .pageTimeout = settings_.service.requestTimeout});

    // Module links open doors as manual attempts (false), reporting to whatever feedback the
    // caller passes.
    setModuleLinkSource({settings_.service.webBase,
                         [this](const std::string& url) { return mayReceiveToken(url); },
                         [this](DoorFeedback& feedback) { return doors_->makeOpenDoorController(false, &feedback); },
                         settings_.service.serverBase + "/briarton/appconfig/download/download.html",
                         settings_.service.serverBase,
                         settings_.service.operatorSite()});

    window_ = std::make_unique<uikit::Window>();
    window_->setWindowTitle(QStringLiteral("Briarton"));
    const Rgba colour = SystemUtils::colorWithHexColor(kWindowColor);
    QPalette palette = window_->palette();
    palette.setColor(QPalette::Window, QColor::fromRgbF(colour.red, colour.green, colour.blue, colour.alpha));
    window_->setPalette(palette);
    window_->setAutoFillBackground(true);

    // Only with simulated doors: keyboard shortcuts stand in for walking to the doors and for the
    // Bluetooth switch.
    if (SimulatedBeacon* beacon = doors_->simulatedBeacon()) {
        auto* walk = new QShortcut(QKeySequence(QStringLiteral("Ctrl+B")), window_.get());
        walk->setContext(Qt::ApplicationShortcut);
        // Ctrl+B flips the simulated beacon between in range and out of range on each press.
        connect(walk, &QShortcut::activated, this, [beacon] {
            beacon->setInRange(!beacon->inRange());
            spdlog::info("simulated door beacon: the phone is {} the doors", beacon->inRange() ? "at" : "away from");
        });
        // The phone's Bluetooth switch, for the simulated adapter.
        auto* bluetooth = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+B")), window_.get());
        bluetooth->setContext(Qt::ApplicationShortcut);
        connect(bluetooth, &QShortcut::activated, this, [this] {
            if (SimulatedBleCentral* adapter = doors_->simulatedAdapter()) {
                const bool on = adapter->state() == BleAdapterState::PoweredOn;
                adapter->setAdapterState(on ? BleAdapterState::PoweredOff : BleAdapterState::PoweredOn);
                spdlog::info("simulated Bluetooth adapter switched {}", on ? "off" : "on");
            }
        });
    }

    // The waiting page comes up at once; all slow setup is put off until it has been painted.
    window_->setRootViewController(new WaitingViewController);
    window_->makeKeyAndVisible();
    // Bluetooth, the keyring and the store wait for the waiting page to be on screen.
    new AfterFirstPaint(window_.get(), [this] {
        initBeaconsScan();
        finishLaunching();
        if (startsBrowserEarly_) {
            // The doors at the start come first: mapping the engine's libraries stalls the other
            // threads for a while, and its start holds the main thread, which a door attempt runs on.
            automaticDoors_->whenIdle([] { WebPageView::startEngineAhead(); });
        }
    });
    // Push registration comes with the push notifications' work; no push service runs here.
    return true;
}

// Builds the automatic door controller before the monitor, because startScanBeacon hands the
// controller to the monitor as its delegate.
void AppDelegate::initBeaconsScan() {
    // No authorisation to ask for: a desktop's Bluetooth scan needs none of the user.
    automaticDoorFeedback_ = std::make_unique<WindowDoorFeedback>(window_.get());
    // Each automatic attempt gets a fresh controller from the door services, marked automatic
    // (true), reporting to the window feedback.
    automaticDoors_ = std::make_unique<AutoOpenDoorController>(
        doors_->timers(), doors_->clock(),
        [this] { return doors_->makeOpenDoorController(true, automaticDoorFeedback_.get()); },
        [this] { return signedIn_; }, settings_.beaconHoldTime, automaticDoorFeedback_.get());
    // The simulated beacon starts in the range given by the settings.
    if (SimulatedBeacon* beacon = doors_->simulatedBeacon()) {
        beacon->setInRange(settings_.simulatedBeaconInRange);
    }
    startScanBeacon();
}

void AppDelegate::startScanBeacon() {
    // The region comes from a fixed identifier; a region exit is taken only after
    // beaconExitTimeout.
    locationManager_ = std::make_unique<BeaconRegionMonitor>(doors_->makeBeaconCentral(), doors_->timers(),
                                                             AutoOpenDoorController::doorRegion("com.briarton.app"),
                                                             settings_.beaconExitTimeout);
    locationManager_->setDelegate(automaticDoors_.get());
    // Asks for the current region state first, so a phone already at the doors when the app starts
    // is noticed without waiting for an entry.
    locationManager_->requestStateForRegion();
    startMonitoring();
}

void AppDelegate::startMonitoring() {
    // Before initBeaconsScan has run there is no monitor, and these calls do nothing.
    if (locationManager_) {
        locationManager_->startMonitoring();
    }
}

void AppDelegate::stopMonitoring() {
    if (locationManager_) {
        locationManager_->stopMonitoring();
    }
}

void AppDelegate::opendoor() {
    // A no-op until the beacon scan has been set up.
    if (automaticDoors_) {
        automaticDoors_->opendoor();
    }
}

void AppDelegate::sendEnterLocalNotification() { spdlog::info("Open: 您好，您已经靠近门禁处，点击开门"); }

void AppDelegate::sendExitLocalNotification() { spdlog::info("Open: sorry，你离开了 iSS iBeacon region"); }

// Runs once, after the first paint. A store passed to the constructor is used as is; otherwise the
// opener is tried, and when it is missing or fails, passwords live in memory only for this run.
void AppDelegate::finishLaunching() {
    if (!secrets_) {
        ownedSecrets_ = openSecrets_ ? openSecrets_() : nullptr;
        if (!ownedSecrets_) {
            spdlog::warn("no secret store could be opened; passwords are kept in memory for this run only");
            ownedSecrets_ = std::make_unique<InMemorySecretStore>();
        }
        secrets_ = ownedSecrets_.get();
    }
    // The store needs the secret store, and the version check and the login that follow need the
    // store.
    store_ = std::make_unique<DataBaseManager>(folders_.data, mainLoop_, *secrets_);
    reconcileStoredVersion();
    // A push payload that arrived before the store opened is replayed now with update set, which
    // also shows the waiting page and logs in; otherwise the waiting page logs in directly.
    if (launchPayload_) {
        const Dict payload = std::exchange(launchPayload_, std::nullopt).value();
        addMessageFromRemoteNotification(payload, true);
    } else {
        waittingPage();
    }
    // Store trouble is reported last, after the window already shows the waiting page or the login
    // screen.
    tellOfStoreTrouble();
}

void AppDelegate::tellOfStoreTrouble() {
    // An empty title means nothing to report.
    const auto [title, message] = storeTrouble(*store_);
    if (!title.isEmpty()) {
        showAlertView(title, message);
    }
}

// A store that did not open gives the "not saved this run" message. A store that opened gives a
// message only when a damaged file was moved aside and a carry-over report exists; otherwise both
// strings are empty.
std::pair<QString, QString> AppDelegate::storeTrouble(const DataBaseManager& store) {
    if (!store.isOpen()) {
        return {QStringLiteral("本机数据无法打开"), QStringLiteral("本次的开门记录等都不会保存")};
    }
    const auto& carried = store.carriedOver();
    if (!store.movedAsideFile() || !carried) {
        return {};
    }
    return storeReplaced(*carried);
}

std::pair<QString, QString> AppDelegate::storeReplaced(const StoreCarryOver& carried) {
    const QString title = QStringLiteral("本机数据已损坏，已重建");
    // Nothing carried over and the old file not fully read gives the short "old records
    // unreadable" message.
    if (carried.doorOpenings == 0 && carried.accounts == 0 && carried.refused == 0 && !carried.complete) {
        return {title, QStringLiteral("原有的记录无法读取")};
    }
    // For example, 12 door openings, 2 accounts, 1 refused and complete gives: kept 12 openings
    // and 2 accounts, 1 record not kept, the rest fetched from the server again.
    QString message = QStringLiteral("保留了%1条开门记录和%2个账号").arg(carried.doorOpenings).arg(carried.accounts);
    if (carried.refused > 0) {
        message += QStringLiteral("，%1条记录未能保留").arg(carried.refused);
    }
    // Complete tells the user the rest comes back from the server; otherwise it says some records
    // could not be read.
    message += carried.complete ? QStringLiteral("，其他数据将从服务器重新获取") : QStringLiteral("，部分记录无法读取");
    return {title, message};
}

void AppDelegate::initializePlat() {
    const ThirdPartyKeys& keys = settings_.keys;
    // No WeChat client runs here to register with: the registration is only written down.
    spdlog::info("payment client: none on this machine; application id of {} characters, \"demo 2.0\", not registered",
                 keys.weChatAppId.size());
    sharingKit_.connectWeChat(keys.weChatAppId, keys.weChatAppSecret);
    sharingKit_.connectQZone(keys.qqAppId);
    sharingKit_.connectTencentWeibo(keys.qqAppId, keys.tencentWeiboAppSecret, keys.tencentWeiboRedirectUrl);
    sharingKit_.connectMail();
}

void AppDelegate::subscribeLoginAndLogout() {
    using namespace AccountAnnouncements;
    // The login screen, a registration or a re-login asks; the application follows every answer.
    replies_->listen(kLogin, [this](const Notification& n) { onLoginRespone(n); }, ReplyDesk::Take::Everyone);
    replies_->listen(kLogoutUI, [this](const Notification& n) { onLoginOutRespone(n); });
}

void AppDelegate::reconcileStoredVersion() {
    // The first question of the run fixes the answer for the whole run.
    firstRun_ = firstRunTest_.applicationIsFirstNewSetupRun(defaults_);
    business_->versionUpdateManager().initVersionDataBeforeApplicationFinishLaunching(firstRun_,
                                                                                     SystemUtils::programVersion());
}

void AppDelegate::applicationDidEnterBackground() {
    spdlog::info("如果应用程序支持后台运行，则应用程序已经进入后台运行");
}

void AppDelegate::applicationDidBecomeActive() { spdlog::info("applicationDidBecomeActive"); }

// Coming back to the foreground clears the badge count.
void AppDelegate::applicationWillEnterForeground() { badgeNumber_ = 0; }

void AppDelegate::checktheUpdatedVersion() {
    // With no lookup base configured, no request is made.
    if (settings_.storeLookupBase.empty()) {
        spdlog::info("AppDelegate: no store lookup address is set; the version is not checked");
        return;
    }
    HttpRequest request;
    request.url = settings_.storeLookupBase + "/lookup?id=" + kStoreAppId;
    request.headers = {{"Cache-Control", "no-cache"}};
    request.timeout = std::chrono::seconds(10);
    request.caFile = settings_.service.caFile;
    // Sent through a new transport and waited on here. An unreadable answer ends the check
    // quietly.
    const HttpResponse response = makeHttpTransport()->send(request);
    const auto release = readStoreLookup(response.body);
    if (!release) {
        return;
    }
    // The store page is kept even when the version matches; the alert callback reads it later.
    trackViewUrl_ = release->trackViewUrl.value_or("");
    // Compared as text: any difference from the running version, older or newer, offers an update.
    if (release->version == SystemUtils::programVersion()) {
        return;
    }
    auto* alert = new uikit::AlertView(QString(),
                                       QStringLiteral("发现新版本%1可以更新").arg(QString::fromStdString(release->version)),
                                       nullptr, QStringLiteral("以后再说"), {QStringLiteral("立即更新")});
    connect(alert, &uikit::ChoiceOverlay::didDismissWithButtonIndex, this,
            [this](int buttonIndex) { alertViewDidDismissWithButtonIndex(buttonIndex); });
    alert->showIn(window_.get());
}

void AppDelegate::alertViewDidDismissWithButtonIndex(int buttonIndex) {
    // Only button index 1 opens the store page; any other index leaves it.
    if (buttonIndex != 1) {
        return;
    }
    // storePageAddress decides whether the kept text is a web address; an empty one is neither
    // opened nor logged.
    if (const auto page = storePageAddress(trackViewUrl_)) {
        QDesktopServices::openUrl(*page);
    } else if (!trackViewUrl_.empty()) {
        spdlog::warn("AppDelegate: the store page {} is no web address; it is not opened",
                     WebAddress::forLog(trackViewUrl_));
    }
}

void AppDelegate::startBackgroundTimeOut() {
    // A desktop never ends an app for running in the background.
    const double remaining = std::numeric_limits<double>::infinity();
    spdlog::info("background timer!remain time is :{}", remaining);
    // The timer is created once; later calls only restart it with kBackgroundDoorInterval.
    if (!backgroundTimer_) {
        backgroundTimer_ = new QTimer(this);
        backgroundTimer_->setObjectName(QStringLiteral("backgroundTimer"));
        // Each timeout starts a manual door attempt, despite the slot's name.
        connect(backgroundTimer_, &QTimer::timeout, this, [this] { disconnectXmpp(); });
    }
    backgroundTimer_->start(kBackgroundDoorInterval);
}

void AppDelegate::disconnectXmpp() {
    spdlog::info("离程序杀死还有 {}", std::numeric_limits<double>::infinity());
    // Finished attempts are dropped first, so the list holds only attempts still running plus the
    // new one.
    std::erase_if(backgroundDoors_, [](const std::unique_ptr<OpenDoorController>& attempt) { return attempt->finished(); });
    // A null controller from the door services adds nothing.
    if (auto attempt = doors_->makeOpenDoorController(false)) {
        backgroundDoors_.push_back(std::move(attempt));
    }
}

void AppDelegate::showAlertView(const QString& title, const QString& message) {
    (new uikit::AlertView(title, message, nullptr, QStringLiteral("确定")))->showIn(window_.get());
}

// ---- the window's three roots

void AppDelegate::waittingPage() {
    // The waiting page is kept if it is already the root, so a push replayed at launch does not
    // build a second one.
    if (!qobject_cast<WaitingViewController*>(window_->rootViewController())) {
        window_->setRootViewController(new WaitingViewController);
    }
    window_->makeKeyAndVisible();
    const auto account = business_->systemAccountManager().lastLoginSystemAccount();
    // An account the user signed out of is not logged into automatically, even though its password
    // may still be stored.
    const bool signedOut = account && defaults_.stringForKey(kSignedOutAccountKey) == account->accountName();
    // Logs in only with a stored name and password and no sign-out mark. The answer arrives later
    // as a login announcement, and onLoginRespone then changes screens.
    if (account && account->accountName() && account->password() && !signedOut) {
        business_->systemAccountManager().requestLoginWithTel(account->accountName(), account->password());
        return;
    }
    showLoginView(account);
}

// Bumping mainViewRequest_ cancels any main-screen build still waiting for the doors; the tab
// pointer, the screen owner and the unread subscription all go with the old main screen.
void AppDelegate::showLoginView(const SystemAccountAccessor::Record&) {
    signedIn_ = false;
    ++mainViewRequest_;
    tabCtl_.clear();
    mainScreenOwner_.reset();
    replies_->stopListening(AccountAnnouncements::kUnreadPointUI);
    auto* navigation = new CMTNavigationController(new LoginRootViewController);
    // The window deletes a replaced root later, never inside the delivery that replaced it.
    window_->setRootViewController(navigation);
    window_->makeKeyAndVisible();
    // The guide shows over the login screen only on a first run and only before any sign-out in
    // this run.
    if (firstRun_ && !frestLoginOut_) {
        (new IphoneGuideViewController)->showOverView(navigation);
    }
}

void AppDelegate::showMainViewOnceDoorsUnderWay() {
    // Each request gets a new number. A later showLoginView or another login raises the counter,
    // and the waiting build then sees a mismatch and does nothing: login gets 5, a sign-out makes
    // it 6, and build 5 is dropped.
    const std::uint64_t request = ++mainViewRequest_;
    const auto build = [this, request] {
        // A later login or a sign-out has taken its place.
        if (request == mainViewRequest_) {
            showMainView();
        }
    };
    // With no automatic door controller yet, the screen is built at once.
    if (automaticDoors_) {
        automaticDoors_->whenUnderWay(build);
    } else {
        build();
    }
}

void AppDelegate::showMainView() {
    // The unread subscription is taken down before it is made again, so a rebuild never leaves two
    // listeners.
    tabCtl_.clear();
    replies_->stopListening(AccountAnnouncements::kUnreadPointUI);
    replies_->listen(AccountAnnouncements::kUnreadPointUI, [this](const Notification& n) { onMyUnreadCount(n); });

    auto* tabs = new CMTabBarController;
    tabs->setStatisticsUploader([this](const std::string& moduleType, const std::optional<std::string>& moduleId) {
        uploadTabStatistics(moduleType, moduleId);
    });
    auto* shop = new ShoppingWebViewController;
    shop->setWebURL(QStringLiteral("%1/?").arg(QString::fromStdString(settings_.service.webBase)));
    BaseViewController* roots[] = {new HomeRootViewController, new TenementRootViewController, shop,
                                   new MyRootViewController};
    QList<uikit::ViewController*> navigations;
    // Four tabs, matching both kTabs and roots; the same index is stored in each tab item.
    for (int index = 0; index < 4; ++index) {
        const TabSpec& tab = kTabs[index];
        const QString title = QString::fromUtf8(tab.title);
        BaseViewController* root = roots[index];
        root->setTitle(title);
        auto* item = new CMTabBarItem(title, QPixmap(), QPixmap(), index);
        item->setIcon(uikit::imageNamed(QString::fromLatin1(tab.icon)));
        item->setSelectedIcon(uikit::imageNamed(QString::fromLatin1(tab.selectedIcon)));
        item->setTitleColor(QColor(190, 188, 186));
        item->setSelectedTitleColor(QColor(255, 135, 49));
        root->setTabBarItem(item);
        navigations.append(new CMTNavigationController(root));
    }
    tabs->setViewControllers(navigations);
    tabs->setSelectedIndex(0);
    // Remembered for the unread red point and for the silent re-login test.
    tabCtl_ = tabs;
    window_->setRootViewController(tabs);
    window_->makeKeyAndVisible();
    // The tab bar's background is set after the controller becomes the root.
    tabs->tabBar()->setBackgroundImage(uikit::imageNamed(QStringLiteral("home_banr_98.png")));
}

// ---- notifications

void AppDelegate::onLoginRespone(const Notification& notification) {
    // A login asked for before the user signed out changes no screen and shows no message.
    if (!business_->systemAccountManager().loginStillCounts(notification.userInfo)) {
        return;
    }
    // Success needs both ResultCode and loginResult to be the text "0"; a missing field counts as
    // failure.
    const bool success = textOf(notification.userInfo, "ResultCode") == "0" &&
                         textOf(notification.userInfo, "loginResult") == "0";
    if (success) {
        // Set before the automatic doors hear of the login, since their gate reads signedIn_.
        signedIn_ = true;
        // An approach to the doors seen while this login was on its way opens them now, before the
        // main screen is built: the door needs nothing of it, and the building waits for the
        // attempt to be under way.
        if (automaticDoors_) {
            automaticDoors_->signedIn();
        }
        // The sign-out mark is removed only when present. If removing it fails, the next start
        // skips the automatic login.
        if (defaults_.stringForKey(kSignedOutAccountKey) && !defaults_.removeObjectForKey(kSignedOutAccountKey)) {
            spdlog::error("the sign-out mark could not be cleared; the next start will ask for the password");
        }
        // The silent re-login after an expired token, when it keeps the account, the community and
        // the user type, leaves the screens and whatever the user is doing on them as they are. Any
        // other login rebuilds the main screen: a community switch or a house binding waits for it
        // behind its overlay, also when the community or the user type stayed the same.
        const MainScreenOwner owner{textOf(notification.userInfo, "mobileNo"),
                                    textOf(notification.userInfo, "communityId"),
                                    textOf(notification.userInfo, "checkType")};
        // Example: an expired token re-logs in silently with the same phone number, community and
        // check type while the main screen is up; nothing is rebuilt. A change in any one of them,
        // or a non-silent login, rebuilds it.
        const bool silent = flagOf(notification.userInfo, AccountAnnouncements::kSilentReloginKey);
        if (!tabCtl_ || !silent || mainScreenOwner_ != owner) {
            mainScreenOwner_ = owner;
            showMainViewOnceDoorsUnderWay();
        }
        // The push token is sent again after each successful login.
        registerPushAfterLogin();
        return;
    }
    // An approach to the doors that waited for this login waits on for the next one.
    // A login refused on the login screen leaves that screen with what the user typed; from any
    // other screen the login screen comes anew.
    auto* navigation = qobject_cast<CMTNavigationController*>(window_->rootViewController());
    // Checks whether the login screen is the root of the current navigation stack.
    const QList<uikit::ViewController*> stack = navigation ? navigation->viewControllers() : QList<uikit::ViewController*>{};
    if (!stack.isEmpty() && qobject_cast<LoginRootViewController*>(stack.front())) {
        // Pops only what was pushed above the login screen, keeping that screen and the user's
        // input.
        navigation->popToRootViewController(false);
    } else {
        showLoginView(business_->systemAccountManager().lastLoginSystemAccount());
    }
    const QString message = QString::fromStdString(textOf(notification.userInfo, "ResultDesc").value_or(""));
    // The refusal text waits behind any alert already open, such as the success of a registration.
    showAfterOpenAlerts(new uikit::AlertView(QString(), message, nullptr, QStringLiteral("确定")), window_.get());
}

void AppDelegate::onLoginOutRespone(const Notification&) {
    // Only the unread subscription goes: the others stay for the whole run.
    replies_->stopListening(AccountAnnouncements::kUnreadPointUI);
    // Set so the first-run guide is not shown again on the login screen that follows.
    frestLoginOut_ = true;
    SystemAccountManager& accounts = business_->systemAccountManager();
    // Kept apart from the password, which a refusing keyring may keep anyway.
    if (const auto user = accounts.curLoginAccountUserID(); user && !defaults_.setObject(kSignedOutAccountKey, *user)) {
        spdlog::error("the sign-out could not be recorded");
    }
    accounts.signOut();
    // The automatic doors stop acting for the signed-out account, and running background attempts
    // are dropped.
    if (automaticDoors_) {
        automaticDoors_->signedOut();
    }
    backgroundDoors_.clear();
    showLoginView(accounts.lastLoginSystemAccount());
}

void AppDelegate::onMyUnreadCount(const Notification& notification) {
    // Without a main screen of at least four tabs there is no "my" tab to mark.
    if (!tabCtl_ || tabCtl_->viewControllers().size() < 4) {
        return;
    }
    if (auto* item = qobject_cast<CMTabBarItem*>(tabCtl_->viewControllers().at(3)->tabBarItem())) {
        // The red point shows only for noDealFlag "Y"; any other value or a missing field hides
        // it.
        item->setIsShowRedPoint(textOf(notification.userInfo, "noDealFlag") == "Y");
    }
}

void AppDelegate::userInfoUpdateHandler(const Notification& notification) {
    // A missing user info is read as an empty object, so both lookups find nothing.
    const Dict& info = notification.userInfo ? *notification.userInfo : Dict::object();
    int platform = 0;
    // The platform may come as an integer or as text: " 6 " gives 6, text that is no number gives
    // 0, and a missing key leaves 0.
    if (const auto plat = info.find(LoggingSharingKit::kPlatformKey); plat != info.end()) {
        if (plat->is_number_integer()) {
            platform = plat->get<int>();
        } else if (plat->is_string()) {
            platform = QString::fromStdString(plat->get<std::string>()).trimmed().toInt();
        }
    }
    std::optional<std::string> nickname;
    if (const auto user = info.find(LoggingSharingKit::kUserKey); user != info.end()) {
        nickname = textForKey(*user, "nickname");
    }
    // The list is written for the platform whether or not a nickname was found.
    SharingAccountList(sharingKit_.accountListFile()).update(platform, nickname);
}

// ---- services that other work completes

void AppDelegate::registerPushAfterLogin() {
    // Nothing is sent until a device token has been stored.
    if (const auto token = defaults_.stringForKey(kApnsTokenKey)) {
        business_->systemAccountManager().requestApnsNotification(std::string("0"), *token);
    }
}

void AppDelegate::listenForOtherStarts(std::unique_ptr<SingleInstance> instance) {
    // Kept for the whole run so that messages from later starts keep arriving.
    instance_ = std::move(instance);
    connect(instance_.get(), &SingleInstance::messageReceived, this, [this](const Dict& message) {
        // A message carrying a push object is treated as a push that arrives while running (update
        // false); otherwise a url field is handed to handleOpenURL.
        if (const auto push = message.find("push"); push != message.end() && push->is_object()) {
            addMessageFromRemoteNotification(*push, false);
        } else if (const auto url = textForKey(message, "url")) {
            handleOpenURL(QString::fromStdString(*url));
        }
        // The window is raised after the message is handled, so the alert of a push shows in
        // front.
        if (window_) {
            window_->raise();
            window_->activateWindow();
        }
    });
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray& deviceToken) {
    // Stored as lowercase hex: the bytes 0x0a 0xff become "0aff".
    const std::string text = deviceToken.toHex().toStdString();
    BRIARTON_LOG_VERBOSE("didRegisterForRemoteNotificationsWithDeviceToken:{}", text);
    // The defaults are written to disk by every change.
    if (!defaults_.setObject(kApnsTokenKey, text)) {
        spdlog::warn("AppDelegate: the push token could not be stored; the one stored before stays");
    }
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const QString& error) {
    spdlog::warn("didFailToRegisterForRemoteNotificationsWithError. Error: {}", error.toStdString());
}

void AppDelegate::addMessageFromRemoteNotification(const Dict& payload, bool update) {
    // update is set for a launch payload. Before the store opens, the payload is kept and only the
    // last one survives; after that, the waiting page is shown and the login starts from it.
    if (update) {
        if (!store_) {
            // The payload of the launch: the launch's second half, once the store is open, shows the
            // waiting page and logs in through it.
            launchPayload_ = payload;
            return;
        }
        waittingPage();
    }
    badgeNumber_ = 0;
    // The app counts as active when either the application or the window is active; when inactive,
    // the push jumps at once without asking.
    const bool active = QGuiApplication::applicationState() == Qt::ApplicationActive ||
                        (window_ && window_->isActiveWindow());
    if (!active) {
        defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW, makeUserInfo(payload));
        return;
    }
    // The latest push is kept in notificationDic_, while each alert's button uses the payload its
    // lambda captured.
    notificationDic_ = payload;
    const QString message = QString::fromStdString(PushPayload::read(payload).alert);
    auto* alert = new uikit::AlertView(QStringLiteral("要闻推送"), message, nullptr, QStringLiteral("忽略"),
                                       {QStringLiteral("立即查看")});
    alert->setTag(666);
    // Its own push: alerts of later pushes may come up over it before it is answered.
    connect(alert, &uikit::ChoiceOverlay::clickedButtonAtIndex, this, [payload](int buttonIndex) {
        // Only button index 1 jumps to the page.
        if (buttonIndex == 1) {
            spdlog::info("userInfo={}", payload.dump());
            defaultNotificationCenter().post(APNS_NOTICE_JUMP_WEBVIEW, makeUserInfo(payload));
        }
    });
    alert->showIn(window_.get());
}

bool AppDelegate::handleOpenURL(const QString& url) {
    spdlog::info("AppDelegate: an opened address is not taken: no payment client runs here ({})",
                 WebAddress::forLog(url.toStdString()));
    // Always false: an opened address is logged and not acted on.
    return false;
}

void AppDelegate::uploadTabStatistics(const std::string& moduleType, const std::optional<std::string>& moduleId) {
    business_->systemConfigManager().uploadStatisticsInfo(moduleType, moduleId);
}

bool AppDelegate::currentUserIsOwner() const {
    const auto account = currentAccount(*business_);
    // An owner only when the current account's user type is "01"; no current account gives false.
    return account && account->userType() == "01";
}

// The single token check that the push, web page and module link sources share.
bool AppDelegate::mayReceiveToken(const std::string& url) const { return tokenOrigins_.mayReceiveToken(url); }

}  // namespace briarton
