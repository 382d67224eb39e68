/*
 * An empty screen that, once loaded, shows only the custom back button.
 */
#include "ViewController/Home/HouseRental/HouseRentalTypeViewController.h"

namespace briarton {

HouseRentalTypeViewController::HouseRentalTypeViewController(QWidget* parent) : BaseViewController(parent) {
    setObjectName(QStringLiteral("HouseRentalTypeViewController"));
}

void HouseRentalTypeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
}

}  // namespace briarton
