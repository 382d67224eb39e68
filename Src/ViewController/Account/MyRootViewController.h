#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The "我的" tab; its contents arrive with the account screens.
class MyRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
};

}  // namespace briarton
