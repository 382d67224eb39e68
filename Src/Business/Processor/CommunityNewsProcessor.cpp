#include "Business/Processor/CommunityNewsProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void CommunityNewsProcessor::requestCommunityNewsListWithDic(const RequestArgument& dic) {
    postResult(kListName, service().requestCommunityNewsListWithDic(dic));
}

void CommunityNewsProcessor::requestCommunityNewsMoreListWithDic(const RequestArgument& dic) {
    postResult(kMoreListName, service().requestCommunityNewsListWithDic(dic));
}

void CommunityNewsProcessor::requestAddCollectWithDic(const RequestArgument& dic) {
    postResult(kAddCollectName, service().requestAddCollectWithDic(dic));
}

void CommunityNewsProcessor::requestRemoveCollectWithDic(const RequestArgument& dic) {
    postResult(kRemoveCollectName, service().requestRemoveCollectWithDic(dic));
}

void CommunityNewsProcessor::requestPraiseWithDic(const RequestArgument& dic) {
    postResult(kPraiseName, service().requestPraiseWithDic(dic));
}

}  // namespace briarton
