#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The owner's review of one house-binding request; its contents arrive with the account screens.
class AccountDetailViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    Dict aDic() const { return aDic_; }
    void setADic(const Dict& value) { aDic_ = value; }

protected:
    void viewDidLoad() override;

private:
    Dict aDic_;
};

}  // namespace briarton
