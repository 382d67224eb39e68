#include "Business/BusinessManager/CommunityNewsManager.h"

#include "Business/Processor/CommunityNewsProcessor.h"
#include "Business/RequestForm.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {

constexpr const char* kSourceFile = "CommunityNewsManager";

std::string uiName(const char* raw) { return std::string(raw) + "_UI"; }

}  // namespace

CommunityNewsManager::CommunityNewsManager(BusinessContext& context)
    : AbstractManager(context),
      processor_(std::make_shared<CommunityNewsProcessor>(context.service, context.center)) {
    observe(CommunityNewsProcessor::kListName, &CommunityNewsManager::requestCommunityNewsListRespone);
    observe(CommunityNewsProcessor::kMoreListName, &CommunityNewsManager::requestCommunityNewsMoreListRespone);
    observe(CommunityNewsProcessor::kAddCollectName, &CommunityNewsManager::requestAddCollectRespone);
    observe(CommunityNewsProcessor::kRemoveCollectName, &CommunityNewsManager::requestRemoveCollectRespone);
    observe(CommunityNewsProcessor::kPraiseName, &CommunityNewsManager::requestPraiseRespone);
}

CommunityNewsManager::~CommunityNewsManager() = default;

void CommunityNewsManager::queue(const char* method, void (CommunityNewsProcessor::*selector)(const RequestArgument&),
                                 Dict form) {
    BRIARTON_LOG_VERBOSE("{} {}", kSourceFile, method);
    addOperation(processor_, selector, std::move(form));
}

void CommunityNewsManager::requestCommunityNewsList(OptionalText pageIndex, OptionalText region, OptionalText sortCode) {
    queue("requestCommunityNewsList:withRegion:withSortCode:", &CommunityNewsProcessor::requestCommunityNewsListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}, {"region", region}, {"sortCode", sortCode}}));
}

void CommunityNewsManager::requestCommunityNewsMoreList(OptionalText pageIndex, OptionalText region,
                                                        OptionalText sortCode) {
    queue("requestCommunityNewsMoreList:withRegion:withSortCode:",
          &CommunityNewsProcessor::requestCommunityNewsMoreListWithDic,
          RequestForm::valueAndKeyList({{"pageIndex", pageIndex}, {"region", region}, {"sortCode", sortCode}}));
}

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

void CommunityNewsManager::requestCommunityNewsListRespone(const Notification& notification) {
    postNotificationOnMainThreadName(uiName(CommunityNewsProcessor::kListName), notification.userInfo);
}

void CommunityNewsManager::requestCommunityNewsMoreListRespone(const Notification& notification) {
    postNotificationOnMainThreadName(uiName(CommunityNewsProcessor::kMoreListName), notification.userInfo);
}

void CommunityNewsManager::requestAddCollectRespone(const Notification& notification) {
    postNotificationOnMainThreadName(uiName(CommunityNewsProcessor::kAddCollectName), notification.userInfo);
}

void CommunityNewsManager::requestRemoveCollectRespone(const Notification& notification) {
    postNotificationOnMainThreadName(uiName(CommunityNewsProcessor::kRemoveCollectName), notification.userInfo);
}

void CommunityNewsManager::requestPraiseRespone(const Notification& notification) {
    postNotificationOnMainThreadName(uiName(CommunityNewsProcessor::kPraiseName), notification.userInfo);
}

}  // namespace briarton
