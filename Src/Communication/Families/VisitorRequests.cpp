/*
 * Sends the visitor invitation and the invitation list through client_.post, copying the reply's
 * data into the result under the reply's own names.
 */
#include "Communication/Families/VisitorRequests.h"

#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

std::optional<Dict> VisitorRequests::requestVistorInvitationWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestVistorInvitationWithDic:", "/ws/visitor/createVisitorInviteRecord"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // createResult and createDescript keep their names here, unlike the report submits, which
        // rename createDescript.
        for (const char* key : {"inviteId", "createResult", "createDescript"}) {
            copyPresent(data, result, key);
        }
    });
}

std::optional<Dict> VisitorRequests::requestVistorListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestVistorListWithDic:", "/ws/visitor/getSelfVisitorInviteList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // The paging marks keep the reply's names, unlike the report lists, which carry
        // TimestampRefresh and TimestampMore.
        copyPresent(data, result, "refreshTime");
        copyPresent(data, result, "moreTime");
        result["ObjectArray"] =
            listOf(data, "matchList",
                   {"inviteId", "propertyName", "startDate", "endDate", "canUsedTimes", "isEffect", "createTime"});
    });
}

}  // namespace briarton
