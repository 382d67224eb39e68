#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The accounts under the owner's houses; its contents arrive with the account screens.
class UserHouseListViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

protected:
    void viewDidLoad() override;
};

}  // namespace briarton
