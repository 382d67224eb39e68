#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The detail of one repair report; its contents arrive with the property-service screens.
class ReportDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QString serviceID() const { return serviceID_; }
    void setServiceID(const QString& value) { serviceID_ = value; }

protected:
    void viewDidLoad() override;

private:
    QString serviceID_;
};

}  // namespace briarton
