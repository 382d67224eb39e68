/*
 * Sends the bill-list form to the server and posts the raw result synchronously.
 */
#include "Business/Processor/BillProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void BillProcessor::requestBillListWithDic(const RequestArgument& dic) {
    postResult(BillAnnouncements::kBillList, service().requestBillListWithDic(dic));
}

}  // namespace briarton
