#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace briarton {

// The values of the logged-in session. Absent user and community before the first login of a run;
// the tokens are the empty text until a reply sets them.
struct SessionValues {
    std::optional<std::string> userID;
    std::string token;
    std::optional<std::string> communityID;
    std::string shoppingToken;
};

// Holds the session as one immutable snapshot that is replaced whole under a lock, so that any
// thread reads a consistent set of values (never a new token with the old user).
class Session {
public:
    Session() : values_(std::make_shared<const SessionValues>()) {}

    std::shared_ptr<const SessionValues> snapshot() const {
        std::lock_guard lock(mutex_);
        return values_;
    }

    // Applies the change to a copy of the current values and publishes the copy.
    void update(const std::function<void(SessionValues&)>& change) {
        std::lock_guard lock(mutex_);
        auto next = std::make_shared<SessionValues>(*values_);
        change(*next);
        values_ = std::move(next);
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const SessionValues> values_;
};

}  // namespace briarton
