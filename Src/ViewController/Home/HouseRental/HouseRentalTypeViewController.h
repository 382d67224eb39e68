#pragma once

#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// An empty page of the rental area with only its way back; no screen opens it today.
class HouseRentalTypeViewController : public BaseViewController {
    Q_OBJECT
public:
    explicit HouseRentalTypeViewController(QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};

}  // namespace briarton
