#pragma once

#include "Platform/Qt/UIKit/NavigationController.h"

namespace briarton {

// The navigation controller of every tab and of the login flow: its bar shows "home_banr_128.png",
// which covers the status strip and the bar.
class CMTNavigationController : public uikit::NavigationController {
    Q_OBJECT
public:
    explicit CMTNavigationController(uikit::ViewController* rootViewController, QWidget* parent = nullptr);

    int navTag() const { return navTag_; }
    void setNavTag(int tag) { navTag_ = tag; }

protected:
    void viewDidLoad() override;

private:
    int navTag_ = 0;
};

}  // namespace briarton
