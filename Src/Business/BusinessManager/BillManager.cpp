/*
 * Queues the bill request through a processor on the operation queue and, when the processor's raw
 * reply is heard, re-announces its payload for the bill screen.
 */
#include "Business/BusinessManager/BillManager.h"

#include "Business/Processor/BillProcessor.h"
#include "Business/RequestForm.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {
constexpr const char* kBillFile = "BillManager";
}

BillManager::BillManager(BusinessContext& context)
    : AbstractManager(context), processor_(std::make_shared<BillProcessor>(context.service, context.center)) {
    observe(BillAnnouncements::kBillList, &BillManager::requestBillListRespone);
}

BillManager::~BillManager() = default;

void BillManager::requestBillList(OptionalText propertyId, OptionalText monthImport) {
    BRIARTON_LOG_VERBOSE("{} {}", kBillFile, "requestBillList:withMonthImport:");
    // Keys are sent in this order, so without propertyId the month is dropped too.
    addOperation(processor_, &BillProcessor::requestBillListWithDic,
                 RequestForm::valueAndKeyList({{"propertyId", propertyId}, {"monthImport", monthImport}}));
}

void BillManager::requestBillListRespone(const Notification& notification) {
    announce(BillAnnouncements::kBillList, notification.userInfo);
}

}  // namespace briarton
