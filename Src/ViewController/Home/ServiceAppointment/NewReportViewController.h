#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The form of a new repair report; its fields arrive with the forms' own work.
class NewReportViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

protected:
    void viewDidLoad() override;
};

}  // namespace briarton
