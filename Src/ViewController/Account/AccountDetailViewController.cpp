#include "ViewController/Account/AccountDetailViewController.h"

namespace briarton {

void AccountDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("账号审核"));
}

}  // namespace briarton
