#pragma once

#include <string>
#include <vector>

#include "Business/Announcements/ComplainAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the complaint requests on the operation threads.
class ComplainEntityProcessor : public AbstractProcessor {
public:
    using AbstractProcessor::AbstractProcessor;

    // Both send the form given to the server's list request; the first posts the result under the
    // list name, the second under the more name.
    void requestComplainListWithDic(const RequestArgument& dic);
    void requestMoreComplainListWithDic(const RequestArgument& dic);

    // The upload file type of a complaint's photos.
    static constexpr const char* kPhotoFileType = "1002";

    // Either kind of complaint: its form keys and fileIds = the chosen photos (pictures). Nothing is
    // sent unless every photo was uploaded.
    void requestSubmitComplainInfoWithDic(const RequestArgument& dic);
    void requestPubulicAddressWithDic(const RequestArgument& dic);
    void requestComplainDetailWithDic(const RequestArgument& dic);

    // The complaint form: the known keys from the input, and the uploaded paths.
    static Dict produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds);
};

}  // namespace briarton
