/*
 * Declares the static creators BusinessManager uses to build its managers; each takes the context
 * by non-const reference and returns a unique_ptr the caller owns.
 */
#pragma once

#include <memory>

#include "Business/BusinessContext.h"

namespace briarton {

// Forward declarations keep the manager headers out of every includer. Code that uses or destroys
// a returned pointer must include that manager's own header, as BusinessFactory.cpp and
// BusinessManager.cpp do.
class VersionUpdateManager;
class SystemAccountManager;
class SystemConfigManager;
class ReportEntityManager;
class ComplainEntityManager;
class NewsEntityManager;
class CommunityNewsManager;
class ActivityEntityManager;
class HouseRentalManager;
class BillManager;
class VistorEntityManager;
class OpenDoorEntityManager;
class OpenDoorHistoryEntityManager;

// Creates each manager with its plain constructor; the caller owns what it gets.
class BusinessFactory {
public:
    // Static, so no factory instance is needed, though initBusiness calls them through a local
    // one. The context must be a modifiable lvalue.
    static std::unique_ptr<VersionUpdateManager> createVersionUpdateManager(BusinessContext& context);
    static std::unique_ptr<SystemAccountManager> createSystemAccountManager(BusinessContext& context);
    static std::unique_ptr<SystemConfigManager> createSystemConfigManager(BusinessContext& context);
    static std::unique_ptr<ReportEntityManager> createReportEntityManager(BusinessContext& context);
    static std::unique_ptr<ComplainEntityManager> createComplainEntityManager(BusinessContext& context);
    static std::unique_ptr<NewsEntityManager> createNewsEntityManager(BusinessContext& context);
    static std::unique_ptr<CommunityNewsManager> createCommunityNewsManager(BusinessContext& context);
    static std::unique_ptr<ActivityEntityManager> createActivityEntityManager(BusinessContext& context);
    static std::unique_ptr<HouseRentalManager> createHouseRentalManager(BusinessContext& context);
    static std::unique_ptr<BillManager> createBillManager(BusinessContext& context);
    static std::unique_ptr<VistorEntityManager> createVistorEntityManager(BusinessContext& context);
    static std::unique_ptr<OpenDoorEntityManager> createOpenDoorEntityManager(BusinessContext& context);
    static std::unique_ptr<OpenDoorHistoryEntityManager> createOpenDoorHistoryEntityManager(BusinessContext& context);
};

}  // namespace briarton
