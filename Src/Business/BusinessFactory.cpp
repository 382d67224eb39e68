/*
 * Builds each of the thirteen managers on the heap from one shared BusinessContext and returns it
 * with sole ownership. Every function has the same shape: it forwards the context by reference to
 * the manager's constructor. The factory keeps no state, so the order in which managers come to
 * exist is set entirely by the caller, BusinessManager::initBusiness.
 */
#include "Business/BusinessFactory.h"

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

// Each create function is a thin wrapper over make_unique. A manager whose constructor needs more
// than the context would need a new signature here and in the header.
std::unique_ptr<VersionUpdateManager> BusinessFactory::createVersionUpdateManager(BusinessContext& context) {
    return std::make_unique<VersionUpdateManager>(context);
}

// The account manager is created before the config and door-history managers, but initBusiness
// links its login follow-ups to them only after all thirteen exist.
std::unique_ptr<SystemAccountManager> BusinessFactory::createSystemAccountManager(BusinessContext& context) {
    return std::make_unique<SystemAccountManager>(context);
}

std::unique_ptr<SystemConfigManager> BusinessFactory::createSystemConfigManager(BusinessContext& context) {
    return std::make_unique<SystemConfigManager>(context);
}

std::unique_ptr<ReportEntityManager> BusinessFactory::createReportEntityManager(BusinessContext& context) {
    return std::make_unique<ReportEntityManager>(context);
}

std::unique_ptr<ComplainEntityManager> BusinessFactory::createComplainEntityManager(BusinessContext& context) {
    return std::make_unique<ComplainEntityManager>(context);
}

std::unique_ptr<NewsEntityManager> BusinessFactory::createNewsEntityManager(BusinessContext& context) {
    return std::make_unique<NewsEntityManager>(context);
}

std::unique_ptr<CommunityNewsManager> BusinessFactory::createCommunityNewsManager(BusinessContext& context) {
    return std::make_unique<CommunityNewsManager>(context);
}

std::unique_ptr<ActivityEntityManager> BusinessFactory::createActivityEntityManager(BusinessContext& context) {
    return std::make_unique<ActivityEntityManager>(context);
}

std::unique_ptr<HouseRentalManager> BusinessFactory::createHouseRentalManager(BusinessContext& context) {
    return std::make_unique<HouseRentalManager>(context);
}

std::unique_ptr<BillManager> BusinessFactory::createBillManager(BusinessContext& context) {
    return std::make_unique<BillManager>(context);
}

std::unique_ptr<VistorEntityManager> BusinessFactory::createVistorEntityManager(BusinessContext& context) {
    return std::make_unique<VistorEntityManager>(context);
}

std::unique_ptr<OpenDoorEntityManager> BusinessFactory::createOpenDoorEntityManager(BusinessContext& context) {
    return std::make_unique<OpenDoorEntityManager>(context);
}

// Created last. The login follow-up set in initBusiness calls this manager's upload, so it must be
// in place whenever a login reply arrives.
std::unique_ptr<OpenDoorHistoryEntityManager> BusinessFactory::createOpenDoorHistoryEntityManager(BusinessContext& context) {
    return std::make_unique<OpenDoorHistoryEntityManager>(context);
}

}  // namespace briarton
