/*
 * Builds the whole app in this process and drives its login screen for the crawl. The constructor
 * loads the demo seed into a local community server and puts a recorder in front of the desktop's
 * URL handlers. `launch` then builds the AppDelegate over a temporary folder, the demo settings
 * and in-memory secrets, and waits for the login screen. `enter` and `logIn` tap through that
 * screen with the server answering, and `setServerFault` switches the server's fault on only for
 * the last tap. The screen probes compare the window's root view controller with the tab
 * controller, or with a navigation stack whose first screen is the login screen.
 */
#include "app/crawler/AppUnderTest.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/Window.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Guide/IphoneGuideViewController.h"
#include "app/ScreenTestSupport.h"

namespace briarton::test {

namespace {

// What the app hands to the desktop (a call, a page for the browser) goes nowhere here.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name, so the string "open" must match the slot below.
    DesktopRecorder() {
        for (const char* scheme : {"tel", "http", "https", "mailto", "file"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // Unsetting each scheme keeps QDesktopServices from calling this object after it is gone.
    ~DesktopRecorder() override {
        for (const char* scheme : {"tel", "http", "https", "mailto", "file"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }

public slots:
    void open(const QUrl&) {}
};

// The settings `make run` writes for the demo (scripts/run-demo.sh).
AppSettings demoSettings(const CommunityServer& server) {
    const std::string base = server.baseUrl();
    const std::string origin = server.origin();
    AppSettings settings;
    // The shop token base and the web pages use the server's origin, not its base URL, so shop
    // pages come from the same local server.
    settings.apply(Dict{
        {"serverBase", base},
        {"shopTokenBase", origin},
        {"webBase", origin + "/backend/pages/shop"},
        {"DoorFrameKey", "42726961727430446f6f724b65793031"},
        {"DoorDevicePassword", "0x20160331"},
        {"simulatedDoors",
         Dict::array({{{"deviceId", "0a1b2c3d"}, {"name", "DH0a1b2c3d"}}, {{"deviceId", "0a1b2c3e"}, {"name", "DH0a1b2c3e"}}})},
    });
    return settings;
}

// What the refusing server says to every request.
constexpr const char* kRefusalText = "服务器维护中，请稍后再试";

}  // namespace

// A function-local static is built on the first call, and the reference stays valid for the rest
// of the process; the crawl cases hold pointers to these functions.
const Resident& residentOwner() {
    static const Resident resident{"owner", QStringLiteral("13800000001"), QStringLiteral("123456")};
    return resident;
}

const Resident& residentTenant() {
    static const Resident resident{"tenant", QStringLiteral("13800000002"), QStringLiteral("654321")};
    return resident;
}

const Resident& residentUnbound() {
    static const Resident resident{"unbound", QStringLiteral("13800000004"), QStringLiteral("888888")};
    return resident;
}

const Resident& residentVisitor() {
    // Mobile and password stay empty; `enter` picks the visitor branch by the flag alone.
    static const Resident resident{"visitor", {}, {}, true};
    return resident;
}

// The final return covers a value outside the three enumerators, which the switch does not catch.
const char* nameOf(ServerFault fault) {
    switch (fault) {
    case ServerFault::None:
        return "answering";
    case ServerFault::Refusing:
        return "refusing";
    case ServerFault::Unreachable:
        return "unreachable";
    }
    return "?";
}

// The recorder exists before `launch`, so every address the app hands out during launch already
// goes to it.
AppUnderTest::AppUnderTest()
    : server_(CommunityServer::loadSeed(CommunityServer::demoSeedPath())), desktop_(new DesktopRecorder) {}

// The app goes first, while the server still listens and the recorder is still registered;
// `pumpPending` then runs its queued events and deferred deletions before the members are
// destroyed.
AppUnderTest::~AppUnderTest() {
    app_.reset();
    pumpPending();
}

// Null before `launch`.
uikit::Window* AppUnderTest::window() const { return app_ ? app_->window() : nullptr; }

bool AppUnderTest::launch() {
    const AppFolders folders{directory_.path(), directory_.path(), directory_ / "cache", {}};
    app_ = std::make_unique<AppDelegate>(folders, demoSettings(server_), secrets_);
    // As the program starts it.
    app_->startBrowserEarly();
    app_->didFinishLaunchingWithOptions();
    // Returns false if the login screen has not shown within kEventWaitMs; the log level is
    // lowered either way.
    const bool shown = QTest::qWaitFor([this] { return showsLoginScreen(); }, kEventWaitMs);
    // The launch set up the app's log; what a walk of thousands of taps wants from it is the
    // warnings and errors.
    spdlog::default_logger()->set_level(spdlog::level::warn);
    return shown;
}

bool AppUnderTest::showsMainScreen() const {
    return app_ && app_->tabCtl() && window()->rootViewController() == app_->tabCtl();
}

bool AppUnderTest::showsLoginScreen() const {
    auto* navigation = app_ ? qobject_cast<CMTNavigationController*>(window()->rootViewController()) : nullptr;
    return navigation && !navigation->viewControllers().isEmpty() &&
           qobject_cast<LoginRootViewController*>(navigation->viewControllers().front()) != nullptr;
}

void AppUnderTest::setServerFault(ServerFault fault) {
    fault_ = fault;
    // Any fault but Refusing passes nullopt, which lifts an earlier refusal, so Refusing followed
    // by Unreachable leaves only the stopped listener.
    server_.refuseEverything(fault == ServerFault::Refusing ? std::optional<std::string>(kRefusalText) : std::nullopt);
    if (fault == ServerFault::Unreachable) {
        server_.stopListening();
    } else {
        server_.listenAgain();
    }
}

bool AppUnderTest::logIn(const Resident& resident) {
    // `enter` resets the fault to None, so the fault in force is kept here and restored after the
    // login, whether or not it succeeded.
    const ServerFault fault = fault_;
    // When `enter` fails, the short-circuit skips the wait.
    const bool in = enter(resident, ServerFault::None) &&
                    QTest::qWaitFor([this] { return showsMainScreen(); }, kEventWaitMs);
    setServerFault(fault);
    return in;
}

bool AppUnderTest::enter(const Resident& resident, ServerFault fault) {
    // Every tap before the last one is answered.
    setServerFault(ServerFault::None);
    auto* navigation = qobject_cast<CMTNavigationController*>(window()->rootViewController());
    if (!navigation) {
        return false;
    }
    // Without animation, so the login screen is on top at once.
    navigation->popToRootViewController(false);
    auto* login = qobject_cast<LoginRootViewController*>(navigation->topViewController());
    if (!login) {
        return false;
    }
    // On the first run the guide covers the login screen; its start button clears it out of the
    // way.
    if (auto* guide = window()->findChild<IphoneGuideViewController*>(); guide && guide->isVisible()) {
        guide->startServiceBtn(nullptr);
    }
    QWidget* last = nullptr;
    if (resident.visitor) {
        // "游客", then the demo's community from the list of communities.
        QTest::mouseClick(login->findChild<QPushButton*>(QStringLiteral("visitorButton")), Qt::LeftButton);
        if (!QTest::qWaitFor(
                [&] {
                    last = window()->findChild<QWidget*>(QStringLiteral("communityRow"));
                    return last && last->isVisible();
                },
                kEventWaitMs)) {
            return false;
        }
    } else {
        // The fields get their text directly, with no key events.
        login->nameField()->setText(resident.mobile);
        login->pwdField()->setText(resident.password);
        last = login->findChild<QPushButton*>(QStringLiteral("loginButton"));
    }
    // The fault starts only now, so only the final tap meets it.
    setServerFault(fault);
    QTest::mouseClick(last, Qt::LeftButton);
    // True means only that the last tap was made, not that the entry succeeded.
    return true;
}

QString AppUnderTest::alertShown() const {
    if (!window()) {
        return {};
    }
    // Labels of closed alerts can remain hidden in the tree, so only a visible one counts.
    for (const QLabel* message : window()->findChildren<QLabel*>(QStringLiteral("alertMessage"))) {
        if (message->isVisible()) {
            return message->text();
        }
    }
    return {};
}

}  // namespace briarton::test

#include "AppUnderTest.moc"
