#include "ViewController/Account/UserHouseListViewController.h"

namespace briarton {

void UserHouseListViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
}

}  // namespace briarton
