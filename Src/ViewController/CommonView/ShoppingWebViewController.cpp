/*
 * Sets up the navigation bar after each page load. When the page can go back, the screen shows
 * back and close and hides the tab bar. Otherwise it shows the phone button and the tab bar.
 * canHideTabBar_ is true from viewWillAppear until viewDidDisappear, so a page that finishes
 * loading while off screen never hides the tab bar.
 */
#include "ViewController/CommonView/ShoppingWebViewController.h"

#include "Platform/Qt/UIKit/NavigationController.h"
#include "ViewController/CommonView/WebPageView.h"
#include "ViewController/Routing/ModuleScreens.h"

namespace briarton {

ShoppingWebViewController::ShoppingWebViewController(QWidget* parent) : WebViewController(parent) {
    setObjectName(QStringLiteral("ShoppingWebViewController"));
}

void ShoppingWebViewController::viewWillAppear(bool animated) {
    canHideTabBar_ = true;
    WebViewController::viewWillAppear(animated);
}

void ShoppingWebViewController::viewDidDisappear(bool animated) {
    WebViewController::viewDidDisappear(animated);
    canHideTabBar_ = false;
}

void ShoppingWebViewController::pageDidFinish(const QString& title) {
    if (pageView()->canGoBack()) {
        showCustomNavigationBackButton();
        if (canHideTabBar_) {
            hideTabBarController(true);
        }
        showCustomNavigationCloseButton();
    } else {
        hideCustomNavigationBackButton();
        hideTabBarController(false);
        showCustomNavigationRightButtonWithTitle(QString(), QStringLiteral("icon_phone.png"),
                                                 QStringLiteral("icon_phone.png"));
    }
    showPageTitle(title);
}

void ShoppingWebViewController::onNavigationRightButtonClicked(QObject*) {
    if (navigationController()) {
        navigationController()->pushViewController(makeCallCenterScreen(), true);
    }
}

void ShoppingWebViewController::onNavigationRightCloseButtonClicked(QObject*) {
    // Close reloads through refreshData and drops both buttons. The next pageDidFinish sets the
    // bar for whatever page it lands on.
    refreshData();
    hideCustomNavigationBackButton();
    hideCustomNavigationCloseButton();
}

}  // namespace briarton
