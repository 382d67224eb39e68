#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The user's house-binding requests; its contents arrive with the account screens.
class UserPermissonRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

protected:
    void viewDidLoad() override;
};

}  // namespace briarton
