#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Business/AbstractManager.h"

namespace briarton {

class CommunityNewsProcessor;

// Community news pages, collecting and praising. It stores nothing: the screens keep the pages and
// tell a first page from a following one by the name of the announcement.
class CommunityNewsManager : public AbstractManager {
public:
    using OptionalText = std::optional<std::string>;

    explicit CommunityNewsManager(BusinessContext& context);
    ~CommunityNewsManager() override;

    // Each answers on the main thread under its raw name with "_UI" appended. The page forms stop
    // at the first missing value, so a page without a category sends pageIndex and region only.
    void requestCommunityNewsList(OptionalText pageIndex, OptionalText region, OptionalText sortCode);
    void requestCommunityNewsMoreList(OptionalText pageIndex, OptionalText region, OptionalText sortCode);
    void requestAddCollect(OptionalText communityNewsId);
    void requestRemoveCollect(OptionalText communityNewsId);
    void requestPraise(OptionalText communityNewsId);

private:
    void requestCommunityNewsListRespone(const Notification& notification);
    void requestCommunityNewsMoreListRespone(const Notification& notification);
    void requestAddCollectRespone(const Notification& notification);
    void requestRemoveCollectRespone(const Notification& notification);
    void requestPraiseRespone(const Notification& notification);

    void queue(const char* method, void (CommunityNewsProcessor::*selector)(const RequestArgument&), Dict form);

    std::shared_ptr<CommunityNewsProcessor> processor_;
};

}  // namespace briarton
