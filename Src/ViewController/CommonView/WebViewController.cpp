#include "ViewController/CommonView/WebViewController.h"

namespace briarton {

void WebViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
}

}  // namespace briarton
