#pragma once

#include "Communication/Session.h"
#include "DataAccess/RecordScope.h"

namespace briarton {

// The accessors' scope read from the session at each call: the logged-in user and community.
class SessionRecordScope final : public RecordScope {
public:
    explicit SessionRecordScope(const Session& session) : session_(session) {}

    std::optional<std::string> systemAccountID() const override { return session_.snapshot()->userID; }
    std::optional<std::string> communityID() const override { return session_.snapshot()->communityID; }

private:
    const Session& session_;
};

}  // namespace briarton
