#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The window's root while the automatic login of a launch is under way: the launch picture, full
// screen.
class WaitingViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

protected:
    void viewDidLoad() override;
};

}  // namespace briarton
