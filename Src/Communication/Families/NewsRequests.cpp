/*
 * Implements the notice, activity and community-news requests of NewsRequests, each one
 * ServiceClient::post with its own ActionSpec and reply copier. The two mark-paged lists share
 * copyMarks, the community-news list copies page counters instead, and the favourite and praise
 * actions all reduce the reply with copyUpdateResult.
 */
#include "Communication/Families/NewsRequests.h"

#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

namespace {

// Copies the paging marks only when the reply holds them, so a reply without them leaves the
// caller's marks to decide the next request.
void copyMarks(const Dict& data, Dict& result) {
    copyPresent(data, result, "refreshTime");
    copyPresent(data, result, "moreTime");
}

}  // namespace

std::optional<Dict> NewsRequests::requestActivityListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestActivityListWithDic:", "/ws/activity/findActivityList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyMarks(data, result);
        // This list goes under "ObjectArray" with a capital O, as does the notice list; the
        // community-news list uses "objectArray".
        result["ObjectArray"] = listOf(
            data, "matchList",
            {"activityId", "title", "status", "statusDesc", "createTime", "smallPicUrl", "bigPicUrl", "detailUrl"});
    });
}

std::optional<Dict> NewsRequests::requestNewsListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestNewsListWithDic:", "/ws/communitybulletin/findSelfCommunityBulletin"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyMarks(data, result);
        result["ObjectArray"] =
            listOf(data, "matchList",
                   {"communityBulletinId", "title", "sendTime", "importantLevelCode", "url", "introduction"});
    });
}

std::optional<Dict> NewsRequests::requestCommunityNewsListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestCommunityNewsListWithDic:", "/ws/communitynews/findCommunityNewsList", true,
                                   true, ReplyLogging::ReplyTwice};
    // This reply is paged by number, so it passes on the page counters instead of the marks.
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        for (const char* key : {"pageIndex", "totalPage", "matchTotal"}) {
            copyPresent(data, result, key);
        }
        result["objectArray"] = listOf(data, "matchList",
                                       {"communityNewsId", "title", "url", "summary", "picUrl", "publishTime", "isTop",
                                        "topTime", "showHits", "praise", "isPraise", "isFavourite"});
    });
}

std::optional<Dict> NewsRequests::requestAddCollectWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestAddCollectWithDic:", "/ws/communitynews/addCommunityNewsUserFavourite", true,
                                   true, ReplyLogging::ReplyTwice};
    // Adding a favourite, removing it and praising share the same reply shape and logging
    // settings, and differ only in path.
    return client_.post(action, dic, copyUpdateResult);
}

std::optional<Dict> NewsRequests::requestRemoveCollectWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestRemoveCollectWithDic:", "/ws/communitynews/deleteUserFavourite", true, true,
                                   ReplyLogging::ReplyTwice};
    return client_.post(action, dic, copyUpdateResult);
}

std::optional<Dict> NewsRequests::requestPraiseWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestPraiseWithDic:", "/ws/communitynews/addCommunityNewsBizModulePraise", true,
                                   true, ReplyLogging::ReplyTwice};
    return client_.post(action, dic, copyUpdateResult);
}

}  // namespace briarton
