#include "Business/BusinessManager/HouseRentalManager.h"

#include "Business/Announcements/AccountAnnouncements.h"

#include "Business/Processor/HouseRentalProcessor.h"
#include "Business/RequestForm.h"
#include "Foundation/Log.h"

namespace briarton {

using namespace HouseRentalAnnouncements;

namespace {
constexpr const char* kSourceFile = "HouseRentalManager";
}

using P = HouseRentalProcessor;

HouseRentalManager::HouseRentalManager(BusinessContext& context)
    : AbstractManager(context), processor_(std::make_shared<HouseRentalProcessor>(context.service, context.center)) {
    observe(kIssue, &HouseRentalManager::requestIssueHouseRentalRespone);
    observe(kOwnList, &HouseRentalManager::requestIssueMyHouseRentalListRespone);
    observe(kOwnMoreList, &HouseRentalManager::requestIssueMoreMyHouseRentalListRespone);
    observe(kOwnDetail, &HouseRentalManager::requestIssueMyHouseRentalDetailRespone);
    observe(kUndo, &HouseRentalManager::requestUndoMyHouseRentalRespone);
    observe(kDelete, &HouseRentalManager::requestDeleteMyHouseRentalRespone);
    observe(kRefresh, &HouseRentalManager::requestRefreshMyHouseRentalRespone);
    observe(kPublicList, &HouseRentalManager::requestHouseRentalListRespone);
    observe(kPublicMoreList, &HouseRentalManager::requestMoreHouseRentalListRespone);
    observe(kCommission, &HouseRentalManager::requestGetRentCommissionSettingRespone);
}

HouseRentalManager::~HouseRentalManager() = default;

void HouseRentalManager::queue(const char* method, void (HouseRentalProcessor::*selector)(const RequestArgument&),
                               RequestArgument form) {
    BRIARTON_LOG_VERBOSE("{} {}", kSourceFile, method);
    addOperation(processor_, selector, std::move(form));
}

void HouseRentalManager::requestIssueHouseRental(RequestArgument dic) {
    queue("requestIssueHouseRental:", &P::requestIssueHouseRentalWithDic, std::move(dic));
}

void HouseRentalManager::requestIssueMyHouseRentalList(OptionalText pageIndex) {
    queue("requestIssueMyHouseRentalList:", &P::requestIssueMyHouseRentalListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}}));
}

void HouseRentalManager::requestIssueMoreMyHouseRentalList(OptionalText pageIndex) {
    queue("requestIssueMoreMyHouseRentalList:", &P::requestIssueMoreMyHouseRentalListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}}));
}

void HouseRentalManager::requestIssueMyHouseRentalDetail(OptionalText rentInfoId) {
    queue("requestIssueMyHouseRentalDetail:", &P::requestIssueMyHouseRentalDetailWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}}));
}

void HouseRentalManager::requestUndoMyHouseRental(OptionalText rentInfoId, OptionalText operateCode) {
    queue("requestUndoMyHouseRental:withOperateCode:", &P::requestUndoMyHouseRentalWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}, {"operateCode", operateCode}}));
}

void HouseRentalManager::requestDeleteMyHouseRental(OptionalText rentInfoId) {
    queue("requestDeleteMyHouseRental:", &P::requestDeleteMyHouseRentalWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}}));
}

void HouseRentalManager::requestRefreshMyHouseRental(OptionalText rentInfoId) {
    queue("requestRefreshMyHouseRental:", &P::requestRefreshMyHouseRentalWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}}));
}

void HouseRentalManager::requestHouseRentalList(OptionalText pageIndex, OptionalText departCode,
                                                OptionalText rentFeeType, OptionalText hallType) {
    queue("requestHouseRentalList:withDepartCode:withRentFeeType:withHallType:", &P::requestHouseRentalListWithDic,
          RequestForm::eachWhenGiven({{"pageIndex", pageIndex},
                                      {"departCode", departCode},
                                      {"rentFeeType", rentFeeType},
                                      {"hallType", hallType}}));
}

void HouseRentalManager::requestMoreHouseRentalList(OptionalText pageIndex, OptionalText departCode,
                                                    OptionalText rentFeeType, OptionalText hallType) {
    queue("requestMoreHouseRentalList:withDepartCode:withRentFeeType:withHallType:",
          &P::requestMoreHouseRentalListWithDic,
          RequestForm::eachWhenGiven({{"pageIndex", pageIndex},
                                      {"departCode", departCode},
                                      {"rentFeeType", rentFeeType},
                                      {"hallType", hallType}}));
}

void HouseRentalManager::requestGetRentCommissionSetting(OptionalText commissionType) {
    queue("requestGetRentCommissionSetting:", &P::requestGetRentCommissionSettingDic,
          RequestForm::valueAndKeyList({{"commissionType", commissionType}}));
}

void HouseRentalManager::requestIssueHouseRentalRespone(const Notification& n) { announce(kIssue, n.userInfo); }
void HouseRentalManager::requestIssueMyHouseRentalListRespone(const Notification& n) { announce(kOwnList, n.userInfo); }
void HouseRentalManager::requestIssueMoreMyHouseRentalListRespone(const Notification& n) {
    announce(kOwnMoreList, n.userInfo);
}
void HouseRentalManager::requestIssueMyHouseRentalDetailRespone(const Notification& n) {
    announce(kOwnDetail, n.userInfo);
}
void HouseRentalManager::requestUndoMyHouseRentalRespone(const Notification& n) { announce(kUndo, n.userInfo); }
void HouseRentalManager::requestDeleteMyHouseRentalRespone(const Notification& n) { announce(kDelete, n.userInfo); }
void HouseRentalManager::requestRefreshMyHouseRentalRespone(const Notification& n) { announce(kRefresh, n.userInfo); }
void HouseRentalManager::requestHouseRentalListRespone(const Notification& n) {
    // Only the rental list's own replies: the room search answers under the same name.
    if (n.userInfo && n.userInfo->is_object() &&
        n.userInfo->value(AccountAnnouncements::kRequestTagKey, "") == AccountAnnouncements::kHouseRentalListTag) {
        announce(kPublicList, AccountAnnouncements::announcedTaggedReply(n.userInfo));
    }
}
void HouseRentalManager::requestMoreHouseRentalListRespone(const Notification& n) {
    announce(kPublicMoreList, n.userInfo);
}
void HouseRentalManager::requestGetRentCommissionSettingRespone(const Notification& n) {
    announce(kCommission, n.userInfo);
}

}  // namespace briarton
