#pragma once

#include <memory>
#include <string>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "DataAccess/Entity/SystemAccount.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "ViewController/Account/LoginRootViewController.h"
#include "ViewController/Base/CMTNavigationController.h"
#include "ViewController/Guide/IphoneGuideViewController.h"
#include "ViewController/Home/AdvertisingViewController.h"
#include "ViewController/TabBar/CMTabBarController.h"
#include "app/BusinessScreenTest.h"
#include "app/ScreenTestSupport.h"
#include "support/CommunityServer/ActionSupport.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {

// Types the text into the field one character at a time, as a keyboard does.
inline void typeInto(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// Lets the screens' push and pop animations finish, for a picture of where they end.
inline void settle() { QTest::qWait(500); }

// What the account screens' tests look at in a window: the alert showing, buttons by name.
struct WindowProbe {
    QWidget* window;

    QString alertMessage() const {
        auto* message = window->findChild<QLabel*>(QStringLiteral("alertMessage"));
        return message && message->isVisible() ? message->text() : QString();
    }
    QString alertTitle() const {
        auto* title = window->findChild<QLabel*>(QStringLiteral("alertTitle"));
        return title && title->isVisible() ? title->text() : QString();
    }
    QString alertButton(int index = 0) const {
        auto* button = window->findChild<QAbstractButton*>(QStringLiteral("alertButton%1").arg(index));
        return button ? button->text() : QString();
    }
    // Taps the alert's button; false when no alert shows.
    bool answerAlert(int index = 0) const {
        auto* button = window->findChild<QAbstractButton*>(QStringLiteral("alertButton%1").arg(index));
        if (!button || !button->isVisible()) {
            return false;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        pumpPending();
        return true;
    }
    // Taps the visible button of that name (screens further down the stack may have one too).
    bool tap(const char* name) const {
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>(QString::fromLatin1(name))) {
            if (button->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
};

// The demo owner logged in through the account manager (so the account is stored as after a real
// login), and a navigation stack over a plain root, ready for the screen under test.
class SignedInScreenTest : public BusinessScreenTest {
protected:
    SignedInScreenTest() {
        Announcements login{defaultNotificationCenter(), AccountAnnouncements::kLogin.ui()};
        accounts.requestLoginWithTel(kDemoOwner, kDemoPassword);
        EXPECT_TRUE(pumpUntil([&] { return !login.received.empty(); }));
        root = new BaseViewController;
        navigation = new CMTNavigationController(root);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        pumpPending();
        server.clearRequests();
    }

    template <typename Screen>
    Screen* open(Screen* screen) {
        navigation->pushViewController(screen, false);
        pumpPending();
        return screen;
    }
    SystemAccountAccessor::Record storedAccount() const {
        return accounts.systemAccountWithUserID(accounts.curLoginAccountUserID());
    }
    bool overlayShown() const { return uikit::ProgressOverlay::of(navigation) != nullptr; }
    std::string sent(const char* path, const char* field) const {
        const auto requests = server.requestsTo(path);
        return requests.empty() ? "<nothing sent>" : requests.back().field(field).value_or("<no such field>");
    }

    SystemAccountManager& accounts = business.systemAccountManager();
    WindowProbe probe{&window};
    BaseViewController* root = nullptr;
    CMTNavigationController* navigation = nullptr;
};

// The whole application over a store that outlives it: a test logs in, changes something, and
// starts the application again over the same folders and secrets.
class RestartedAppTest : public ::testing::Test {
protected:
    RestartedAppTest() { start(); }
    ~RestartedAppTest() override {
        app.reset();
        pumpPending();
    }

    void start() {
        app.reset();
        pumpPending();
        AppSettings settings;
        settings.service.serverBase = server.baseUrl();
        app = std::make_unique<AppDelegate>(AppFolders{directory.path(), directory.path(), directory / "cache", {}},
                                            settings, secrets);
        EXPECT_TRUE(app->didFinishLaunchingWithOptions());
        pumpUntil([&] { return login() != nullptr || app->isLoggedIn(); });
        if (auto* guide = app->window()->findChild<IphoneGuideViewController*>()) {
            guide->startServiceBtn(nullptr);
        }
        pumpPending();
    }
    uikit::NavigationController* loginNavigation() const {
        return qobject_cast<uikit::NavigationController*>(app->window()->rootViewController());
    }
    LoginRootViewController* login() const {
        return loginNavigation() ? qobject_cast<LoginRootViewController*>(loginNavigation()->viewControllers().value(0))
                                 : nullptr;
    }
    ::testing::AssertionResult waitForFourTabs() {
        if (pumpUntil([&] { return app->tabCtl() && app->window()->rootViewController() == app->tabCtl(); }) &&
            app->tabCtl()->viewControllers().size() == 4) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no four-tab main screen";
    }
    ::testing::AssertionResult logIn(const std::string& number, const std::string& password) {
        if (!login()) {
            return ::testing::AssertionFailure() << "no login screen";
        }
        login()->nameField()->setText(QString::fromStdString(number));
        login()->pwdField()->setText(QString::fromStdString(password));
        login()->onLoginButtonClicked();
        if (::testing::AssertionResult tabs = waitForFourTabs(); !tabs) {
            return tabs;
        }
        // The start-up advertisement holds the keys while it shows: the tests type once it has gone.
        if (!pumpUntil([&] { return !app->window()->findChild<AdvertisingViewController*>(); })) {
            return ::testing::AssertionFailure() << "the start-up advertisement stayed";
        }
        return ::testing::AssertionSuccess();
    }
    // The navigation controller of the tab showing, where the test pushes the account screens.
    uikit::NavigationController* currentTab() const {
        return qobject_cast<uikit::NavigationController*>(app->tabCtl()->selectedViewController());
    }
    template <typename Screen>
    Screen* openOnCurrentTab(Screen* screen) {
        screen->setHidesBottomBarWhenPushed(true);
        currentTab()->pushViewController(screen, false);
        pumpPending();
        return screen;
    }
    SystemAccountAccessor::Record sessionAccount() const {
        SystemAccountManager& accounts = BusinessManager::sharedManager().systemAccountManager();
        return accounts.systemAccountWithUserID(accounts.curLoginAccountUserID());
    }
    WindowProbe probe() const { return WindowProbe{app->window()}; }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    InMemorySecretStore secrets;
    std::unique_ptr<AppDelegate> app;
};

}  // namespace briarton::test
