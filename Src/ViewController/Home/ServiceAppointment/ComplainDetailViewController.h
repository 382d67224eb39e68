#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The detail of one complaint; its contents arrive with the property-service screens.
class ComplainDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QString serviceID() const { return serviceID_; }
    void setServiceID(const QString& value) { serviceID_ = value; }
    QString complainType() const { return complainType_; }
    void setComplainType(const QString& value) { complainType_ = value; }

protected:
    void viewDidLoad() override;

private:
    QString serviceID_;
    QString complainType_;
};

}  // namespace briarton
