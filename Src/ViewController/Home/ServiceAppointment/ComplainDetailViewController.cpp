#include "ViewController/Home/ServiceAppointment/ComplainDetailViewController.h"

namespace briarton {

void ComplainDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("投诉详情"));
}

}  // namespace briarton
