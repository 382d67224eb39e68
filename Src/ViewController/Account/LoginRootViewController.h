#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The login screen; its form arrives with the account screens.
class LoginRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
};

}  // namespace briarton
