#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"

namespace briarton {

void NewReportViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    showCustomNavigationBackButton();
    setTitle(QStringLiteral("个人报修"));
}

}  // namespace briarton
