#include "Business/Processor/BillProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

using namespace BillAnnouncements;

void BillProcessor::requestBillListWithDic(const RequestArgument& dic) {
    postResult(kBillList, service().requestBillListWithDic(dic));
}

}  // namespace briarton
