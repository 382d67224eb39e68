/*
 * Turns each rental call into a form and queues it with the named processor call, then relays each
 * reply to the screens. The constructor subscribes one handler per reply name. Request methods
 * differ only in the processor call they name and in how the form is built: valueAndKeyList for
 * fixed keys, eachWhenGiven for optional filters, or the caller's form as given. Only the
 * public-list handler inspects its reply; every other handler re-announces userInfo as received.
 */
#include "Business/BusinessManager/HouseRentalManager.h"

#include "Business/Announcements/AccountAnnouncements.h"

#include "Business/Processor/HouseRentalProcessor.h"
#include "Business/RequestForm.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {
// Written first on every verbose request log line, before the selector-style method name.
constexpr const char* kRentalFile = "HouseRentalManager";
}

using Rental = HouseRentalProcessor;

// Ten subscriptions, one per reply name, each to the private handler that re-announces it. The
// processor is held by shared_ptr, and addOperation receives that pointer with every queued form.
HouseRentalManager::HouseRentalManager(BusinessContext& context)
    : AbstractManager(context), processor_(std::make_shared<HouseRentalProcessor>(context.service, context.center)) {
    observe(HouseRentalAnnouncements::kIssue, &HouseRentalManager::requestIssueHouseRentalRespone);
    observe(HouseRentalAnnouncements::kOwnList, &HouseRentalManager::requestIssueMyHouseRentalListRespone);
    observe(HouseRentalAnnouncements::kOwnMoreList, &HouseRentalManager::requestIssueMoreMyHouseRentalListRespone);
    observe(HouseRentalAnnouncements::kOwnDetail, &HouseRentalManager::requestIssueMyHouseRentalDetailRespone);
    observe(HouseRentalAnnouncements::kUndo, &HouseRentalManager::requestUndoMyHouseRentalRespone);
    observe(HouseRentalAnnouncements::kDelete, &HouseRentalManager::requestDeleteMyHouseRentalRespone);
    observe(HouseRentalAnnouncements::kRefresh, &HouseRentalManager::requestRefreshMyHouseRentalRespone);
    observe(HouseRentalAnnouncements::kPublicList, &HouseRentalManager::requestHouseRentalListRespone);
    observe(HouseRentalAnnouncements::kPublicMoreList, &HouseRentalManager::requestMoreHouseRentalListRespone);
    observe(HouseRentalAnnouncements::kCommission, &HouseRentalManager::requestGetRentCommissionSettingRespone);
}

HouseRentalManager::~HouseRentalManager() = default;

// The single path for every request: it logs the file and method name at verbose level, then
// queues the member call with the form. For example, requestDeleteMyHouseRental("7") logs
// "HouseRentalManager requestDeleteMyHouseRental:" and queues requestDeleteMyHouseRentalWithDic
// with a form holding rentInfoId "7".
void HouseRentalManager::queue(const char* method, void (HouseRentalProcessor::*selector)(const RequestArgument&),
                               RequestArgument form) {
    BRIARTON_LOG_VERBOSE("{} {}", kRentalFile, method);
    addOperation(processor_, selector, std::move(form));
}

// The caller's form goes out unchanged, with no keys added or checked here.
void HouseRentalManager::requestIssueHouseRental(RequestArgument dic) {
    queue("requestIssueHouseRental:", &Rental::requestIssueHouseRentalWithDic, std::move(dic));
}

void HouseRentalManager::requestIssueMyHouseRentalList(OptionalText pageIndex) {
    queue("requestIssueMyHouseRentalList:", &Rental::requestIssueMyHouseRentalListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}}));
}

void HouseRentalManager::requestIssueMoreMyHouseRentalList(OptionalText pageIndex) {
    queue("requestIssueMoreMyHouseRentalList:", &Rental::requestIssueMoreMyHouseRentalListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}}));
}

void HouseRentalManager::requestIssueMyHouseRentalDetail(OptionalText rentInfoId) {
    queue("requestIssueMyHouseRentalDetail:", &Rental::requestIssueMyHouseRentalDetailWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}}));
}

// rentInfoId is listed first, so a missing rentInfoId also drops operateCode. operateCode takes
// kRevokeCode or kWithdrawCode.
void HouseRentalManager::requestUndoMyHouseRental(OptionalText rentInfoId, OptionalText operateCode) {
    queue("requestUndoMyHouseRental:withOperateCode:", &Rental::requestUndoMyHouseRentalWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}, {"operateCode", operateCode}}));
}

void HouseRentalManager::requestDeleteMyHouseRental(OptionalText rentInfoId) {
    queue("requestDeleteMyHouseRental:", &Rental::requestDeleteMyHouseRentalWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}}));
}

void HouseRentalManager::requestRefreshMyHouseRental(OptionalText rentInfoId) {
    queue("requestRefreshMyHouseRental:", &Rental::requestRefreshMyHouseRentalWithDic,
          RequestForm::valueAndKeyList({{"rentInfoId", rentInfoId}}));
}

// eachWhenGiven skips a missing filter and keeps going. With pageIndex "1", no departCode, no
// rentFeeType and hallType "2", the form carries pageIndex and hallType only.
void HouseRentalManager::requestHouseRentalList(OptionalText pageIndex, OptionalText departCode,
                                                OptionalText rentFeeType, OptionalText hallType) {
    queue("requestHouseRentalList:withDepartCode:withRentFeeType:withHallType:", &Rental::requestHouseRentalListWithDic,
          RequestForm::eachWhenGiven({{"pageIndex", pageIndex},
                                      {"departCode", departCode},
                                      {"rentFeeType", rentFeeType},
                                      {"hallType", hallType}}));
}

// Same keys as the first page. This reply name is not shared with the room search, so its handler
// checks no tag.
void HouseRentalManager::requestMoreHouseRentalList(OptionalText pageIndex, OptionalText departCode,
                                                    OptionalText rentFeeType, OptionalText hallType) {
    queue("requestMoreHouseRentalList:withDepartCode:withRentFeeType:withHallType:",
          &Rental::requestMoreHouseRentalListWithDic,
          RequestForm::eachWhenGiven({{"pageIndex", pageIndex},
                                      {"departCode", departCode},
                                      {"rentFeeType", rentFeeType},
                                      {"hallType", hallType}}));
}

void HouseRentalManager::requestGetRentCommissionSetting(OptionalText commissionType) {
    queue("requestGetRentCommissionSetting:", &Rental::requestGetRentCommissionSettingDic,
          RequestForm::valueAndKeyList({{"commissionType", commissionType}}));
}

// Each handler below announces under the same constant it was subscribed with, passing userInfo on
// as received.
void HouseRentalManager::requestIssueHouseRentalRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kIssue, n.userInfo);
}
void HouseRentalManager::requestIssueMyHouseRentalListRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kOwnList, n.userInfo);
}
void HouseRentalManager::requestIssueMoreMyHouseRentalListRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kOwnMoreList, n.userInfo);
}
void HouseRentalManager::requestIssueMyHouseRentalDetailRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kOwnDetail, n.userInfo);
}
void HouseRentalManager::requestUndoMyHouseRentalRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kUndo, n.userInfo);
}
void HouseRentalManager::requestDeleteMyHouseRentalRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kDelete, n.userInfo);
}
void HouseRentalManager::requestRefreshMyHouseRentalRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kRefresh, n.userInfo);
}
// userInfo must be present and a JSON object, and a missing tag reads as "". A reply that fails
// either test is dropped rather than announced. A match goes out through announcedTaggedReply, not
// as received.
void HouseRentalManager::requestHouseRentalListRespone(const Notification& n) {
    // Only the rental list's own replies: the room search answers under the same name.
    if (n.userInfo && n.userInfo->is_object() &&
        n.userInfo->value(AccountAnnouncements::kRequestTagKey, "") == AccountAnnouncements::kHouseRentalListTag) {
        announce(HouseRentalAnnouncements::kPublicList, AccountAnnouncements::announcedTaggedReply(n.userInfo));
    }
}
// No tag filter: this reply name is only answered by the rental list.
void HouseRentalManager::requestMoreHouseRentalListRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kPublicMoreList, n.userInfo);
}
void HouseRentalManager::requestGetRentCommissionSettingRespone(const Notification& n) {
    announce(HouseRentalAnnouncements::kCommission, n.userInfo);
}

}  // namespace briarton
