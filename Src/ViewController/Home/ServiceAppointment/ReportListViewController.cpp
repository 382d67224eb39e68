/*
 * Fits the shared matter list to repair reports: the base gets makeReportSource and the list and
 * more-list announcements. This class supplies the status colours and builds the detail and
 * new-report screens for taps. One shared instance is kept through SharedMatterList.
 */
#include "ViewController/Home/ServiceAppointment/ReportListViewController.h"

#include "Business/Announcements/ReportAnnouncements.h"

#include "Business/BusinessManager/ReportEntityManager.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Home/ServiceAppointment/MatterSources.h"
#include "ViewController/Home/ServiceAppointment/NewReportViewController.h"
#include "ViewController/Home/ServiceAppointment/ReportDetailViewController.h"

namespace briarton {

ReportListViewController::ReportListViewController()
    : MatterListViewController(makeReportSource, ReportAnnouncements::kList, ReportAnnouncements::kMoreList) {}

ReportListViewController* ReportListViewController::sharedViewController() { return SharedMatterList<ReportListViewController>::get(); }

void ReportListViewController::destroySharedViewController() { SharedMatterList<ReportListViewController>::destroy(); }

// Only codes 01–04 have their own colour; any other text, including an empty one, gets the
// secondary text colour.
QColor ReportListViewController::colorOfStatus(const QString& status) {
    if (status == QLatin1String("01")) {
        return kStateWaitingColor;
    }
    if (status == QLatin1String("02")) {
        return kStateDoneColor;
    }
    if (status == QLatin1String("03")) {
        return kStateWorkingColor;
    }
    if (status == QLatin1String("04")) {
        return kStateClosedColor;
    }
    return kSecondaryTextColor;
}

uikit::ViewController* ReportListViewController::makeDetail(const MatterRow& row) const {
    auto* detail = new ReportDetailViewController;
    // static_pointer_cast does no check, so this needs every row record of the report source to be
    // a ReportEntity.
    detail->pushEntity(std::static_pointer_cast<ReportEntity>(row.record));
    return detail;
}

// Each tap makes a new, empty form.
uikit::ViewController* ReportListViewController::makeForm() const { return new NewReportViewController; }

}  // namespace briarton
