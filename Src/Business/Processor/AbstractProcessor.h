#pragma once

#include <optional>
#include <string>

#include "Business/BusinessOperation.h"
#include "Foundation/Announcement.h"
#include "Foundation/Dict.h"
#include "Foundation/NotificationCenter.h"

namespace briarton {

class ServiceInterface;

// What the processors share: the server interface they call on the operation threads and the
// notification center on which they post the raw results, synchronously, so that their manager's
// handler runs inside the post on the same thread.
class AbstractProcessor {
public:
    AbstractProcessor(ServiceInterface& service, NotificationCenter& center) : service_(service), center_(center) {}
    AbstractProcessor(const AbstractProcessor&) = delete;
    AbstractProcessor& operator=(const AbstractProcessor&) = delete;

protected:
    ServiceInterface& service() const { return service_; }

    // Posts the result dictionary as user info, or no user info for a reply with an empty body.
    void postResult(const Announcement& announcement, std::optional<Dict> result) const {
        center_.post(announcement.raw(), result ? makeUserInfo(std::move(*result)) : nullptr);
    }

private:
    ServiceInterface& service_;
    NotificationCenter& center_;
};

}  // namespace briarton
