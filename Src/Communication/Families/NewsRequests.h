#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The notice, community-news and activity requests. The notice and activity lists are paged by the
// marks refreshTime and moreTime that the server returns and the client sends back unchanged; the
// community-news list by page number.
class NewsRequests {
public:
    std::optional<Dict> requestActivityListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestNewsListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestCommunityNewsListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestAddCollectWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestRemoveCollectWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestPraiseWithDic(const RequestDictionary& dic);

protected:
    explicit NewsRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
