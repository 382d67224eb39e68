/*
 * Builds the screens that routing opens but does not show them. makeModuleScreen maps a dispatch
 * action's target to a screen and copies the action's title, address and flags onto it. The other
 * makers build the call centre, authentication, registration and community switch screens. Every
 * screen passes through titled, which sets the title if one is given and marks the screen to hide
 * the bottom bar when pushed. The complaint and report lists come from their shared instances
 * instead of new ones when the action's sharedList says so.
 */
#include "ViewController/Routing/ModuleScreens.h"

#include "ViewController/Account/CommunitySwitchRootViewController.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/CommonView/WebViewController.h"
#include "ViewController/Home/HouseRental/HouseRentalRootViewController.h"
#include "ViewController/Home/News/CommunityNewsListViewController.h"
#include "ViewController/Home/News/NewsListViewController.h"
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "ViewController/Service/CallCenterViewController.h"
#include "ViewController/Service/ServiceViewController.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"

namespace briarton {

namespace {

// Returns the same concrete pointer type, so callers can go on setting up the screen; without a
// title the screen keeps the one it already has.
template <typename Screen>
Screen* titled(Screen* screen, const std::optional<std::string>& title) {
    if (title) {
        screen->setTitle(QString::fromStdString(*title));
    }
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

}  // namespace

uikit::ViewController* makeModuleScreen(const DispatchAction& action) {
    switch (action.target) {
    case DispatchTarget::WebPage: {
        auto* page = titled(new WebViewController, action.title);
        page->setWebURL(QString::fromStdString(action.webURL));
        page->setIsActivity(action.isActivity);
        return page;
    }
    // A shared list is reused across opens, so its title and bottom-bar flag are set again on each
    // open.
    case DispatchTarget::ComplainList:
        return titled(action.sharedList ? ComplainListViewController::sharedViewController()
                                        : new ComplainListViewController,
                      action.title);
    case DispatchTarget::ReportList:
        return titled(action.sharedList ? ReportListViewController::sharedViewController()
                                        : new ReportListViewController,
                      action.title);
    case DispatchTarget::BillQuery: return titled(new BillRootViewController, action.title);
    case DispatchTarget::RentalHome: return titled(new HouseRentalRootViewController, action.title);
    case DispatchTarget::NoticeList: return titled(new NewsListViewController, action.title);
    case DispatchTarget::CommunityNewsList: {
        // The list hides the navigation bar and shows the module title in its own label.
        auto* list = titled(new CommunityNewsListViewController, action.title);
        // An absent title gives the label an empty text.
        list->setNewTitle(QString::fromStdString(action.title.value_or("")));
        return list;
    }
    case DispatchTarget::VisitorPass: {
        auto* visitor = titled(new VisitorRootViewController, action.title);
        // Only some screens get an object name; the others keep Qt's empty default.
        visitor->setObjectName(QStringLiteral("VisitorRootViewController"));
        return visitor;
    }
    case DispatchTarget::ServiceModules: return titled(new ServiceViewController, action.title);
    // Targets that are not screens, such as alerts, prompts and the door, give null, which perform
    // treats as nothing to push.
    default: return nullptr;
    }
}

uikit::ViewController* makeCallCenterScreen() { return titled(new CallCenterViewController, std::nullopt); }

uikit::ViewController* makeAuthenticationScreen(int jumpToindex) {
    auto* screen = titled(new UserAuthenticationViewController, std::nullopt);
    screen->setJumpToindex(jumpToindex);
    return screen;
}

uikit::ViewController* makeRegistrationScreen() {
    auto* screen = titled(new RegiterViewController, std::nullopt);
    screen->setObjectName(QStringLiteral("RegiterViewController"));
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
}

uikit::ViewController* makeCommunitySwitchScreen() {
    // The only maker here with a fixed title.
    auto* screen = titled(new CommunitySwitchRootViewController, std::string("切换小区"));
    screen->setObjectName(QStringLiteral("CommunitySwitchRootViewController"));
    return screen;
}

}  // namespace briarton
