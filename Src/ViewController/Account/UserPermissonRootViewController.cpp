#include "ViewController/Account/UserPermissonRootViewController.h"

namespace briarton {

void UserPermissonRootViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
}

}  // namespace briarton
