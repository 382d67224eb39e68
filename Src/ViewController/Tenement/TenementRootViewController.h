#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The property-service tab; its contents arrive with the property-service screens.
class TenementRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;
};

}  // namespace briarton
