#pragma once

#include "ViewController/CommonView/WebViewController.h"

namespace briarton {

// The community shop tab's page ("社区购"): always a shop page, the root of its tab. Inside the
// shop's deeper pages it hides the tab bar and offers back and close (close returns to the shop's
// home page); at a page without history it shows the tab bar and a phone button that opens the
// service desk's list. The shop starts again at its home page whenever the tab comes into view.
class ShoppingWebViewController : public WebViewController {
    Q_OBJECT
public:
    explicit ShoppingWebViewController(QWidget* parent = nullptr);

    // The tab bar may be hidden: the screen is in view.
    bool canHideTabBar() const { return canHideTabBar_; }

    void onNavigationRightButtonClicked(QObject* sender) override;
    void onNavigationRightCloseButtonClicked(QObject* sender) override;

protected:
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void pageDidFinish(const QString& title) override;
    bool showsBackButtonOnAppearance() const override { return false; }
    bool shopsAlways() const override { return true; }

private:
    bool canHideTabBar_ = false;
};

}  // namespace briarton
