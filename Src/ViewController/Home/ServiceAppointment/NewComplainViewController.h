#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The form of a new complaint; its fields arrive with the forms' own work.
class NewComplainViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

protected:
    void viewDidLoad() override;
};

}  // namespace briarton
