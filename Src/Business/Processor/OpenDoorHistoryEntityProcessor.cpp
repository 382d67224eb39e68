/*
 * Uploads the door records and posts the reply with the request's TimestampUpload added.
 */
#include "Business/Processor/OpenDoorHistoryEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void OpenDoorHistoryEntityProcessor::uploadOpenDoorHistoryList(const RequestArgument& dic) {
    std::optional<Dict> result = service().uploadOpenDoorHistoryList(dic);
    // A missing or non-object reply becomes an empty object, so the mark is posted even when the
    // upload failed.
    Dict copy = result && result->is_object() ? std::move(*result) : Dict::object();
    if (dic && dic->is_object()) {
        if (const auto mark = dic->find("TimestampUpload"); mark != dic->end() && !mark->is_null()) {
            copy["TimestampUpload"] = *mark;
        }
    }
    postResult(OpenDoorHistoryAnnouncements::kUpload, std::move(copy));
}

}  // namespace briarton
