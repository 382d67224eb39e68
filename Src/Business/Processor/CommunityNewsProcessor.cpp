#include "Business/Processor/CommunityNewsProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

using namespace CommunityNewsAnnouncements;

void CommunityNewsProcessor::requestCommunityNewsListWithDic(const RequestArgument& dic) {
    postResult(kList, service().requestCommunityNewsListWithDic(dic));
}

void CommunityNewsProcessor::requestCommunityNewsMoreListWithDic(const RequestArgument& dic) {
    postResult(kMoreList, service().requestCommunityNewsListWithDic(dic));
}

void CommunityNewsProcessor::requestAddCollectWithDic(const RequestArgument& dic) {
    postResult(kAddCollect, service().requestAddCollectWithDic(dic));
}

void CommunityNewsProcessor::requestRemoveCollectWithDic(const RequestArgument& dic) {
    postResult(kRemoveCollect, service().requestRemoveCollectWithDic(dic));
}

void CommunityNewsProcessor::requestPraiseWithDic(const RequestArgument& dic) {
    postResult(kPraise, service().requestPraiseWithDic(dic));
}

}  // namespace briarton
