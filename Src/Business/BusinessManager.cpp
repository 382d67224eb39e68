/*
 * Keeps one instance of each of the thirteen managers, built by the factory from a single context,
 * and publishes one BusinessManager process-wide through an atomic pointer. Construction builds
 * every manager and then wires the account manager's login follow-ups to the config and
 * door-history managers. The destructor withdraws the published pointer only if it still names
 * this instance, then drops every manager. The setters swap one manager after construction.
 */
#include "Business/BusinessManager.h"

#include <atomic>
#include <cassert>

#include "Business/BusinessManager/VersionUpdateManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/NewsEntityManager.h"
#include "Business/BusinessManager/CommunityNewsManager.h"
#include "Business/BusinessManager/ActivityEntityManager.h"
#include "Business/BusinessManager/HouseRentalManager.h"
#include "Business/BusinessManager/BillManager.h"
#include "Business/BusinessManager/VistorEntityManager.h"
#include "Business/BusinessManager/OpenDoorEntityManager.h"
#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"

namespace briarton {

namespace {
// Null until setSharedManager runs; it is atomic so that a load on any thread reads a whole
// pointer.
std::atomic<BusinessManager*> shared{nullptr};
}

BusinessManager::BusinessManager(BusinessContext& context) { initBusiness(context); }

BusinessManager::~BusinessManager() {
    // compare_exchange_strong clears the slot only while it still holds this instance, so an
    // instance installed later stays published. self is a local because on failure the call writes
    // the current value back into it.
    BusinessManager* self = this;
    shared.compare_exchange_strong(self, nullptr);
    // The pointer is withdrawn first, so installed() stops returning this object before its
    // managers are reset.
    destroyBusiness();
}

BusinessManager& BusinessManager::sharedManager() {
    BusinessManager* manager = shared.load();
    // Precondition: an instance is installed. A caller that cannot be sure uses installed(), which
    // may return nullptr.
    assert(manager && "the application installs the business manager at launch");
    return *manager;
}

// Replaces whatever was published and takes no ownership. The caller keeps the object alive while
// it is installed, and passing nullptr unpublishes.
void BusinessManager::setSharedManager(BusinessManager* manager) { shared.store(manager); }

BusinessManager* BusinessManager::installed() { return shared.load(); }

void BusinessManager::initBusiness(BusinessContext& context) {
    BusinessFactory factory;
    versionUpdateManager_ = factory.createVersionUpdateManager(context);
    systemAccountManager_ = factory.createSystemAccountManager(context);
    systemConfigManager_ = factory.createSystemConfigManager(context);
    reportEntityManager_ = factory.createReportEntityManager(context);
    complainEntityManager_ = factory.createComplainEntityManager(context);
    newsEntityManager_ = factory.createNewsEntityManager(context);
    communityNewsManager_ = factory.createCommunityNewsManager(context);
    activityEntityManager_ = factory.createActivityEntityManager(context);
    houseRentalManager_ = factory.createHouseRentalManager(context);
    billManager_ = factory.createBillManager(context);
    vistorEntityManager_ = factory.createVistorEntityManager(context);
    openDoorEntityManager_ = factory.createOpenDoorEntityManager(context);
    openDoorHistoryEntityManager_ = factory.createOpenDoorHistoryEntityManager(context);

    // A successful login asks for the start-up advertisement; every login reply starts the upload of
    // the stored door openings.
    systemAccountManager_->setLoginFollowUps(
        {[this](const std::string& settingLevel, const std::optional<std::string>& communityID) {
             // Both lambdas capture this and read the member when they run, so a manager swapped
             // in by a setter is the one called. The setting level and optional community ID pass
             // through unchanged.
             systemConfigManager_->requestStartAdConfig(settingLevel, communityID);
         },
         [this] { openDoorHistoryEntityManager_->uploadOpenDoorHistoryList(); }});
}

// Resets in construction order, version manager first and door-history manager last, rather than
// the reverse order that member destructors would use.
void BusinessManager::destroyBusiness() {
    versionUpdateManager_.reset();
    systemAccountManager_.reset();
    systemConfigManager_.reset();
    reportEntityManager_.reset();
    complainEntityManager_.reset();
    newsEntityManager_.reset();
    communityNewsManager_.reset();
    activityEntityManager_.reset();
    houseRentalManager_.reset();
    billManager_.reset();
    vistorEntityManager_.reset();
    openDoorEntityManager_.reset();
    openDoorHistoryEntityManager_.reset();
}

// Each setter destroys the manager it held; references taken earlier from the matching getter must
// not be used after the swap.
void BusinessManager::setVersionUpdateManager(std::unique_ptr<VersionUpdateManager> manager) {
    versionUpdateManager_ = std::move(manager);
}

// The new account manager gets no login follow-ups, since only initBusiness sets them.
void BusinessManager::setSystemAccountManager(std::unique_ptr<SystemAccountManager> manager) {
    systemAccountManager_ = std::move(manager);
}

void BusinessManager::setSystemConfigManager(std::unique_ptr<SystemConfigManager> manager) {
    systemConfigManager_ = std::move(manager);
}

void BusinessManager::setReportEntityManager(std::unique_ptr<ReportEntityManager> manager) {
    reportEntityManager_ = std::move(manager);
}

void BusinessManager::setComplainEntityManager(std::unique_ptr<ComplainEntityManager> manager) {
    complainEntityManager_ = std::move(manager);
}

void BusinessManager::setNewsEntityManager(std::unique_ptr<NewsEntityManager> manager) {
    newsEntityManager_ = std::move(manager);
}

void BusinessManager::setCommunityNewsManager(std::unique_ptr<CommunityNewsManager> manager) {
    communityNewsManager_ = std::move(manager);
}

void BusinessManager::setActivityEntityManager(std::unique_ptr<ActivityEntityManager> manager) {
    activityEntityManager_ = std::move(manager);
}

void BusinessManager::setHouseRentalManager(std::unique_ptr<HouseRentalManager> manager) {
    houseRentalManager_ = std::move(manager);
}

void BusinessManager::setBillManager(std::unique_ptr<BillManager> manager) {
    billManager_ = std::move(manager);
}

void BusinessManager::setVistorEntityManager(std::unique_ptr<VistorEntityManager> manager) {
    vistorEntityManager_ = std::move(manager);
}

void BusinessManager::setOpenDoorEntityManager(std::unique_ptr<OpenDoorEntityManager> manager) {
    openDoorEntityManager_ = std::move(manager);
}

void BusinessManager::setOpenDoorHistoryEntityManager(std::unique_ptr<OpenDoorHistoryEntityManager> manager) {
    openDoorHistoryEntityManager_ = std::move(manager);
}

}  // namespace briarton
