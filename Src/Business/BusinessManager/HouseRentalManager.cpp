#include "Business/BusinessManager/HouseRentalManager.h"

#include "Business/AccountNotifications.h"

#include "Business/Processor/HouseRentalProcessor.h"
#include "Business/RequestForm.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {
constexpr const char* kSourceFile = "HouseRentalManager";
}

using P = HouseRentalProcessor;

HouseRentalManager::HouseRentalManager(BusinessContext& context)
    : AbstractManager(context), processor_(std::make_shared<HouseRentalProcessor>(context.service, context.center)) {
    observe(P::kIssueName, &HouseRentalManager::requestIssueHouseRentalRespone);
    observe(P::kOwnListName, &HouseRentalManager::requestIssueMyHouseRentalListRespone);
    observe(P::kOwnMoreListName, &HouseRentalManager::requestIssueMoreMyHouseRentalListRespone);
    observe(P::kOwnDetailName, &HouseRentalManager::requestIssueMyHouseRentalDetailRespone);
    observe(P::kUndoName, &HouseRentalManager::requestUndoMyHouseRentalRespone);
    observe(P::kDeleteName, &HouseRentalManager::requestDeleteMyHouseRentalRespone);
    observe(P::kRefreshName, &HouseRentalManager::requestRefreshMyHouseRentalRespone);
    observe(P::kPublicListName, &HouseRentalManager::requestHouseRentalListRespone);
    observe(P::kPublicMoreListName, &HouseRentalManager::requestMoreHouseRentalListRespone);
    observe(P::kCommissionName, &HouseRentalManager::requestGetRentCommissionSettingRespone);
}

HouseRentalManager::~HouseRentalManager() = default;

void HouseRentalManager::queue(const char* method, void (HouseRentalProcessor::*selector)(const RequestArgument&),
                               RequestArgument form) {
    BRIARTON_LOG_VERBOSE("{} {}", kSourceFile, method);
    addOperation(processor_, selector, std::move(form));
}

void HouseRentalManager::announce(const char* rawName, const Notification& notification) {
    postNotificationOnMainThreadName(std::string(rawName) + "_UI", notification.userInfo);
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

void HouseRentalManager::requestIssueHouseRentalRespone(const Notification& n) { announce(P::kIssueName, n); }
void HouseRentalManager::requestIssueMyHouseRentalListRespone(const Notification& n) { announce(P::kOwnListName, n); }
void HouseRentalManager::requestIssueMoreMyHouseRentalListRespone(const Notification& n) {
    announce(P::kOwnMoreListName, n);
}
void HouseRentalManager::requestIssueMyHouseRentalDetailRespone(const Notification& n) {
    announce(P::kOwnDetailName, n);
}
void HouseRentalManager::requestUndoMyHouseRentalRespone(const Notification& n) { announce(P::kUndoName, n); }
void HouseRentalManager::requestDeleteMyHouseRentalRespone(const Notification& n) { announce(P::kDeleteName, n); }
void HouseRentalManager::requestRefreshMyHouseRentalRespone(const Notification& n) { announce(P::kRefreshName, n); }
void HouseRentalManager::requestHouseRentalListRespone(const Notification& n) {
    // Only the rental list's own replies: the room search answers under the same name.
    if (n.userInfo && n.userInfo->is_object() &&
        n.userInfo->value(AccountNotifications::kRequestTagKey, "") == AccountNotifications::kHouseRentalListTag) {
        announce(P::kPublicListName, n);
    }
}
void HouseRentalManager::requestMoreHouseRentalListRespone(const Notification& n) {
    announce(P::kPublicMoreListName, n);
}
void HouseRentalManager::requestGetRentCommissionSettingRespone(const Notification& n) {
    announce(P::kCommissionName, n);
}

}  // namespace briarton
