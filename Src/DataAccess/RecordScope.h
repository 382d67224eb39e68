#pragma once

#include <optional>
#include <string>

namespace briarton {

// The account and community whose records the accessors read and stamp: the logged-in account's
// mobile number and the current community, read at every call. Both are absent before the first
// login; the scoped fetches then match only records stored without them.
class RecordScope {
public:
    virtual ~RecordScope() = default;
    virtual std::optional<std::string> systemAccountID() const = 0;
    virtual std::optional<std::string> communityID() const = 0;
};

// A scope fixed when it is made, e.g. the one a request was sent under.
class FixedRecordScope final : public RecordScope {
public:
    FixedRecordScope() = default;
    FixedRecordScope(std::optional<std::string> systemAccountID, std::optional<std::string> communityID)
        : systemAccountID_(std::move(systemAccountID)), communityID_(std::move(communityID)) {}

    std::optional<std::string> systemAccountID() const override { return systemAccountID_; }
    std::optional<std::string> communityID() const override { return communityID_; }

private:
    std::optional<std::string> systemAccountID_;
    std::optional<std::string> communityID_;
};

}  // namespace briarton
