#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"

#include "Business/Announcements/ReportAnnouncements.h"

#include "Business/BusinessManager/ReportEntityManager.h"
#include "ViewController/Home/ServiceAppointment/MatterSources.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"

namespace briarton {

ReportListViewController::ReportListViewController()
    : MatterListViewController(makeReportSource(), ReportAnnouncements::kList.ui(),
                               ReportAnnouncements::kMoreList.ui()) {}

ReportListViewController* ReportListViewController::sharedViewController() { return SharedMatterList<ReportListViewController>::get(); }

void ReportListViewController::destroySharedViewController() { SharedMatterList<ReportListViewController>::destroy(); }

QColor ReportListViewController::colorOfStatus(const QString& status) {
    if (status == QLatin1String("01")) {
        return QColor(222, 114, 72);
    }
    if (status == QLatin1String("02")) {
        return QColor(136, 168, 61);
    }
    if (status == QLatin1String("03")) {
        return QColor(247, 172, 114);
    }
    if (status == QLatin1String("04")) {
        return QColor(193, 192, 184);
    }
    return QColor(153, 153, 153);
}

uikit::ViewController* ReportListViewController::makeDetail(const MatterRow& row) const {
    auto* detail = new ReportDetailViewController;
    detail->pushEntity(std::static_pointer_cast<ReportEntity>(row.record));
    return detail;
}

uikit::ViewController* ReportListViewController::makeForm() const { return new NewReportViewController; }

}  // namespace briarton
