/*
 * Sends the door-record upload and the bill query through client_.post, each with a static
 * ActionSpec that asks for ReplyLogging::ReplyTwice, and copies named reply fields into the
 * result.
 */
#include "Communication/Families/DoorRecordRequests.h"

#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

std::optional<Dict> DoorRecordRequests::uploadOpenDoorHistoryList(const RequestDictionary& dic) {
    static const ActionSpec action{"uploadOpenDoorHistoryList:", "/ws/accesscontrol/accessRecord", true, true,
                                   ReplyLogging::ReplyTwice};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyPresent(data, result, "updateResult");
        // updateDescript is stored under kResultDesc, not under its own name.
        copyPresent(data, result, "updateDescript", kResultDesc);
    });
}

std::optional<Dict> DoorRecordRequests::requestBillListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestBillListWithDic:", "/ws/customerbillimport/findSelfCustomerBillImport",
                                   true, true, ReplyLogging::ReplyTwice};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        for (const char* key : {"isResult", "propertyName", "wyfy", "byfy", "byfyhj"}) {
            copyPresent(data, result, key);
        }
        // A null matchList is treated like a missing one, so objectArray is absent rather than
        // empty.
        if (const auto lines = data.find("matchList"); lines != data.end() && !lines->is_null()) {
            result["objectArray"] = listOf(data, "matchList", {"text", "value"});
        }
    });
}

}  // namespace briarton
