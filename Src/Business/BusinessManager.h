/*
 * Declares the owner of the business managers: one instance built from a BusinessContext holds
 * each manager behind a unique_ptr, hands it out by reference and lets it be replaced through its
 * setter. A static slot publishes one instance process-wide: sharedManager requires the slot to be
 * filled, while installed may return null.
 */
#pragma once

#include <memory>

#include "Business/BusinessContext.h"
#include "Business/BusinessFactory.h"

namespace briarton {

// The registry through which every caller reaches the thirteen managers. It creates them once, in
// a fixed order (which settles the order of their subscriptions), and keeps them for its life.
class BusinessManager {
public:
    // Builds every manager at once, so each part of the context must already exist.
    explicit BusinessManager(BusinessContext& context);
    // Unpublishes the shared instance only if it is this one.
    ~BusinessManager();
    // With copying deleted and a destructor declared, no move is generated either, so the address
    // given to setSharedManager stays valid for the object's whole life.
    BusinessManager(const BusinessManager&) = delete;
    BusinessManager& operator=(const BusinessManager&) = delete;

    // The instance the application installed at launch, for a caller that knows one is installed.
    static BusinessManager& sharedManager();
    static void setSharedManager(BusinessManager* manager);
    // The installed instance, or nullptr before the application installed one. Screens reach the
    // managers through businessManager() (ReplyDesk.h), which is this.
    static BusinessManager* installed();

    // Each getter dereferences without a check. The precondition is a non-null member, which holds
    // from construction on unless a setter stored an empty pointer. Though the getters are const,
    // they return non-const references, so a const BusinessManager still lets callers change the
    // managers.
    VersionUpdateManager& versionUpdateManager() const { return *versionUpdateManager_; }
    SystemAccountManager& systemAccountManager() const { return *systemAccountManager_; }
    SystemConfigManager& systemConfigManager() const { return *systemConfigManager_; }
    ReportEntityManager& reportEntityManager() const { return *reportEntityManager_; }
    ComplainEntityManager& complainEntityManager() const { return *complainEntityManager_; }
    NewsEntityManager& newsEntityManager() const { return *newsEntityManager_; }
    CommunityNewsManager& communityNewsManager() const { return *communityNewsManager_; }
    ActivityEntityManager& activityEntityManager() const { return *activityEntityManager_; }
    HouseRentalManager& houseRentalManager() const { return *houseRentalManager_; }
    BillManager& billManager() const { return *billManager_; }
    VistorEntityManager& vistorEntityManager() const { return *vistorEntityManager_; }
    OpenDoorEntityManager& openDoorEntityManager() const { return *openDoorEntityManager_; }
    OpenDoorHistoryEntityManager& openDoorHistoryEntityManager() const { return *openDoorHistoryEntityManager_; }

    // A replacement takes the place of one manager only; the others, and the follow-ups that read
    // the members at call time, are untouched.
    void setVersionUpdateManager(std::unique_ptr<VersionUpdateManager> manager);
    void setSystemAccountManager(std::unique_ptr<SystemAccountManager> manager);
    void setSystemConfigManager(std::unique_ptr<SystemConfigManager> manager);
    void setReportEntityManager(std::unique_ptr<ReportEntityManager> manager);
    void setComplainEntityManager(std::unique_ptr<ComplainEntityManager> manager);
    void setNewsEntityManager(std::unique_ptr<NewsEntityManager> manager);
    void setCommunityNewsManager(std::unique_ptr<CommunityNewsManager> manager);
    void setActivityEntityManager(std::unique_ptr<ActivityEntityManager> manager);
    void setHouseRentalManager(std::unique_ptr<HouseRentalManager> manager);
    void setBillManager(std::unique_ptr<BillManager> manager);
    void setVistorEntityManager(std::unique_ptr<VistorEntityManager> manager);
    void setOpenDoorEntityManager(std::unique_ptr<OpenDoorEntityManager> manager);
    void setOpenDoorHistoryEntityManager(std::unique_ptr<OpenDoorHistoryEntityManager> manager);

private:
    // Called only from the constructor; destroyBusiness is called only from the destructor.
    void initBusiness(BusinessContext& context);
    void destroyBusiness();

    // Declaration order here does not decide teardown: destroyBusiness resets these explicitly
    // before the members' own destructors run.
    std::unique_ptr<VersionUpdateManager> versionUpdateManager_;
    std::unique_ptr<SystemAccountManager> systemAccountManager_;
    std::unique_ptr<SystemConfigManager> systemConfigManager_;
    std::unique_ptr<ReportEntityManager> reportEntityManager_;
    std::unique_ptr<ComplainEntityManager> complainEntityManager_;
    std::unique_ptr<NewsEntityManager> newsEntityManager_;
    std::unique_ptr<CommunityNewsManager> communityNewsManager_;
    std::unique_ptr<ActivityEntityManager> activityEntityManager_;
    std::unique_ptr<HouseRentalManager> houseRentalManager_;
    std::unique_ptr<BillManager> billManager_;
    std::unique_ptr<VistorEntityManager> vistorEntityManager_;
    std::unique_ptr<OpenDoorEntityManager> openDoorEntityManager_;
    std::unique_ptr<OpenDoorHistoryEntityManager> openDoorHistoryEntityManager_;
};

}  // namespace briarton
