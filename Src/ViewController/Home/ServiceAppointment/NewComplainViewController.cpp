#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"

namespace briarton {

void NewComplainViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("新建"));
}

}  // namespace briarton
