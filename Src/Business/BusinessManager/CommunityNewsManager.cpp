/*
 * Sends the five community-news requests through one helper that logs the call and queues a
 * processor method with its form. Each raw reply is then relayed to the screens with its payload
 * unchanged. The constructor subscribes once per reply, pairing each announcement with the relay
 * of the same name. Nothing is kept between request and reply.
 */
#include "Business/BusinessManager/CommunityNewsManager.h"

#include "Business/Processor/CommunityNewsProcessor.h"
#include "Business/RequestForm.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {

constexpr const char* kCommunityNewsFile = "CommunityNewsManager";

}  // namespace

CommunityNewsManager::CommunityNewsManager(BusinessContext& context)
    : AbstractManager(context),
      processor_(std::make_shared<CommunityNewsProcessor>(context.service, context.center)) {
    observe(CommunityNewsAnnouncements::kList, &CommunityNewsManager::requestCommunityNewsListRespone);
    observe(CommunityNewsAnnouncements::kMoreList, &CommunityNewsManager::requestCommunityNewsMoreListRespone);
    observe(CommunityNewsAnnouncements::kAddCollect, &CommunityNewsManager::requestAddCollectRespone);
    observe(CommunityNewsAnnouncements::kRemoveCollect, &CommunityNewsManager::requestRemoveCollectRespone);
    observe(CommunityNewsAnnouncements::kPraise, &CommunityNewsManager::requestPraiseRespone);
}

CommunityNewsManager::~CommunityNewsManager() = default;

// The form is taken by value and moved into the operation, so callers' temporaries are not copied.
void CommunityNewsManager::queue(const char* method, void (CommunityNewsProcessor::*selector)(const RequestArgument&),
                                 Dict form) {
    BRIARTON_LOG_VERBOSE("{} {}", kCommunityNewsFile, method);
    addOperation(processor_, selector, std::move(form));
}

void CommunityNewsManager::requestCommunityNewsList(OptionalText pageIndex, OptionalText region, OptionalText sortCode) {
    // The first-page and next-page forms are built alike; only the processor method, and so the
    // answering announcement, differs. With pageIndex missing the form ends up empty.
    queue("requestCommunityNewsList:withRegion:withSortCode:", &CommunityNewsProcessor::requestCommunityNewsListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}, {"region", region}, {"sortCode", sortCode}}));
}

void CommunityNewsManager::requestCommunityNewsMoreList(OptionalText pageIndex, OptionalText region,
                                                        OptionalText sortCode) {
    queue("requestCommunityNewsMoreList:withRegion:withSortCode:",
          &CommunityNewsProcessor::requestCommunityNewsMoreListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}, {"region", region}, {"sortCode", sortCode}}));
}

// Each one-item action sends communityNewsId alone; without it the form is empty.
void CommunityNewsManager::requestAddCollect(OptionalText communityNewsId) {
    queue("requestAddCollect:", &CommunityNewsProcessor::requestAddCollectWithDic,
          RequestForm::valueAndKeyList({{"communityNewsId", communityNewsId}}));
}

void CommunityNewsManager::requestRemoveCollect(OptionalText communityNewsId) {
    queue("requestRemoveCollect:", &CommunityNewsProcessor::requestRemoveCollectWithDic,
          RequestForm::valueAndKeyList({{"communityNewsId", communityNewsId}}));
}

void CommunityNewsManager::requestPraise(OptionalText communityNewsId) {
    queue("requestPraise:", &CommunityNewsProcessor::requestPraiseWithDic,
          RequestForm::valueAndKeyList({{"communityNewsId", communityNewsId}}));
}

// Each relay re-announces under the announcement it heard; the header states that screens get it
// on the main thread with _UI appended.
void CommunityNewsManager::requestCommunityNewsListRespone(const Notification& notification) {
    announce(CommunityNewsAnnouncements::kList, notification.userInfo);
}

void CommunityNewsManager::requestCommunityNewsMoreListRespone(const Notification& notification) {
    announce(CommunityNewsAnnouncements::kMoreList, notification.userInfo);
}

// Collect, uncollect and praise replies are relayed separately, so a screen can tell which action
// answered.
void CommunityNewsManager::requestAddCollectRespone(const Notification& notification) {
    announce(CommunityNewsAnnouncements::kAddCollect, notification.userInfo);
}

void CommunityNewsManager::requestRemoveCollectRespone(const Notification& notification) {
    announce(CommunityNewsAnnouncements::kRemoveCollect, notification.userInfo);
}

void CommunityNewsManager::requestPraiseRespone(const Notification& notification) {
    announce(CommunityNewsAnnouncements::kPraise, notification.userInfo);
}

}  // namespace briarton
