#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"

namespace briarton {

void ReportDetailViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("报修详情"));
}

}  // namespace briarton
