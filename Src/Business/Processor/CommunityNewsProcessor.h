#pragma once

#include "Business/Announcements/CommunityNewsAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the community-news requests on the operation threads and posts their raw results. A first
// page and a following page are the same server request under two names.
class CommunityNewsProcessor : public AbstractProcessor {
public:

    using AbstractProcessor::AbstractProcessor;

    void requestCommunityNewsListWithDic(const RequestArgument& dic);
    void requestCommunityNewsMoreListWithDic(const RequestArgument& dic);
    void requestAddCollectWithDic(const RequestArgument& dic);
    void requestRemoveCollectWithDic(const RequestArgument& dic);
    void requestPraiseWithDic(const RequestArgument& dic);
};

}  // namespace briarton
