#pragma once

#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the community-news requests on the operation threads and posts their raw results. A first
// page and a following page are the same server request under two names.
class CommunityNewsProcessor : public AbstractProcessor {
public:
    static constexpr const char* kListName = "REQUEST_COMMUNITYNEWS_LIST_RESPONSE";
    static constexpr const char* kMoreListName = "REQUEST_COMMUNITYNEWS_MORELIST_RESPONSE";
    static constexpr const char* kAddCollectName = "REQUEST_ADD_COLLECT_RESPONSE";
    static constexpr const char* kRemoveCollectName = "REQUEST_REMOVE_COLLECT_RESPONSE";
    static constexpr const char* kPraiseName = "REQUEST_PRAISE_COMMUNITYNEWS_RESPONSE";

    using AbstractProcessor::AbstractProcessor;

    void requestCommunityNewsListWithDic(const RequestArgument& dic);
    void requestCommunityNewsMoreListWithDic(const RequestArgument& dic);
    void requestAddCollectWithDic(const RequestArgument& dic);
    void requestRemoveCollectWithDic(const RequestArgument& dic);
    void requestPraiseWithDic(const RequestArgument& dic);
};

}  // namespace briarton
