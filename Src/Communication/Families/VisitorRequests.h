#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The visitor-invitation, door-record and bill requests.
class VisitorRequests {
public:
    // A refused invitation is told by createResult other than "0", with its reason in createDescript.
    std::optional<Dict> requestVistorInvitationWithDic(const RequestDictionary& dic);
    // Paged by the marks refreshTime and moreTime, which the result carries under those names.
    std::optional<Dict> requestVistorListWithDic(const RequestDictionary& dic);

protected:
    explicit VisitorRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
