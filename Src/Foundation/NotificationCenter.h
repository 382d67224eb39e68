#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "Foundation/Notification.h"

namespace briarton {

class NotificationCenter;

// Keeps one observer registered for as long as it lives. Destroying or resetting it removes the
// observer; once that returns, the handler is neither running nor called again on another thread.
class Observation {
public:
    Observation() = default;
    Observation(Observation&&) noexcept = default;
    Observation& operator=(Observation&& other) noexcept;
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;
    ~Observation();

    void reset();
    explicit operator bool() const { return entry_ != nullptr; }

private:
    friend class NotificationCenter;
    struct Entry;
    Observation(std::weak_ptr<NotificationCenter*> center, std::shared_ptr<Entry> entry)
        : center_(std::move(center)), entry_(std::move(entry)) {}

    std::weak_ptr<NotificationCenter*> center_;
    std::shared_ptr<Entry> entry_;
};

// Publish and subscribe by name. A post runs every observer of the name synchronously on the
// posting thread, in the order they were added. The observer list is taken when the post starts:
// an observer added during a post is not called by it, one removed during it is skipped.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    [[nodiscard]] Observation addObserver(const std::string& name, Handler handler);

    void post(const Notification& notification) const;
    void post(const std::string& name, UserInfo userInfo = nullptr) const {
        post(Notification{name, std::move(userInfo)});
    }

private:
    friend class Observation;
    void remove(const std::shared_ptr<Observation::Entry>& entry);

    // Observations hold a weak reference to this, so one that outlives the center does nothing.
    std::shared_ptr<NotificationCenter*> self_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<Observation::Entry>>> observers_;
};

}  // namespace briarton
