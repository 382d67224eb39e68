#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The home tab; its contents arrive with the community-information screens.
class HomeRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
};

}  // namespace briarton
