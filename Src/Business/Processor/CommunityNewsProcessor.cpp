#include "Business/Processor/CommunityNewsProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {

// The reply with the category it answers, so a screen can drop the page of a category the user
// has left meanwhile; a request for every category has none.
std::optional<Dict> withSortCode(std::optional<Dict> reply, const RequestArgument& dic) {
    if (reply && reply->is_object() && dic && dic->is_object()) {
        if (const auto it = dic->find("sortCode"); it != dic->end() && !it->is_null()) {
            (*reply)["sortCode"] = *it;
        }
    }
    return reply;
}

}  // namespace

void CommunityNewsProcessor::requestCommunityNewsListWithDic(const RequestArgument& dic) {
    postResult(CommunityNewsAnnouncements::kList, withSortCode(service().requestCommunityNewsListWithDic(dic), dic));
}

void CommunityNewsProcessor::requestCommunityNewsMoreListWithDic(const RequestArgument& dic) {
    postResult(CommunityNewsAnnouncements::kMoreList,
               withSortCode(service().requestCommunityNewsListWithDic(dic), dic));
}

void CommunityNewsProcessor::requestAddCollectWithDic(const RequestArgument& dic) {
    postResult(CommunityNewsAnnouncements::kAddCollect, service().requestAddCollectWithDic(dic));
}

void CommunityNewsProcessor::requestRemoveCollectWithDic(const RequestArgument& dic) {
    postResult(CommunityNewsAnnouncements::kRemoveCollect, service().requestRemoveCollectWithDic(dic));
}

void CommunityNewsProcessor::requestPraiseWithDic(const RequestArgument& dic) {
    postResult(CommunityNewsAnnouncements::kPraise, service().requestPraiseWithDic(dic));
}

}  // namespace briarton
