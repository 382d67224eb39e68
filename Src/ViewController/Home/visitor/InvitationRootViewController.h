#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// A screen of the visitor area with nothing of its own: it behaves as every base screen does.
class InvitationRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

protected:
    void viewDidLoad() override { BaseViewController::viewDidLoad(); }
};

}  // namespace briarton
