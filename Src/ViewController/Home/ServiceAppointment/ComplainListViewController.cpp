/*
 * Adapts the generic matter list to complaints. It passes the complaint source and its two
 * announcements, keeps one shared instance through SharedMatterList, and creates the complaint
 * detail for a tapped row and the new-complaint form.
 */
#include "ViewController/Home/ServiceAppointment/ComplainListViewController.h"

#include "Business/Announcements/ComplainAnnouncements.h"

#include "Business/BusinessManager/ComplainEntityManager.h"
#include "ViewController/Home/ServiceAppointment/ComplainDetailViewController.h"
#include "ViewController/Home/ServiceAppointment/MatterSources.h"
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"

namespace briarton {

ComplainListViewController::ComplainListViewController()
    : MatterListViewController(makeComplainSource, ComplainAnnouncements::kList, ComplainAnnouncements::kMoreList) {}

ComplainListViewController* ComplainListViewController::sharedViewController() { return SharedMatterList<ComplainListViewController>::get(); }

void ComplainListViewController::destroySharedViewController() { SharedMatterList<ComplainListViewController>::destroy(); }

uikit::ViewController* ComplainListViewController::makeDetail(const MatterRow& row) const {
    auto* detail = new ComplainDetailViewController;
    // The unchecked cast rests on every row of this list carrying a ComplainEntity record. The
    // detail asks for its data as soon as it gets the entity, before it is shown.
    detail->pushEntity(std::static_pointer_cast<ComplainEntity>(row.record));
    return detail;
}

uikit::ViewController* ComplainListViewController::makeForm() const { return new NewComplainViewController; }

}  // namespace briarton
