/*
 * Observations and the center share each Entry. The center lists entries by name, and a post
 * copies that list and calls each live entry under its own lock. reset marks the entry dead under
 * that same lock before taking it off the list. The center is reached through a weak pointer to a
 * shared pointer of itself, so resetting after the center is gone only clears the observation.
 */
#include "Foundation/NotificationCenter.h"

#include <algorithm>

namespace briarton {

struct Observation::Entry {
    std::string name;
    NotificationCenter::Handler handler;
    // Held while the handler runs, so that removal from another thread waits for it; recursive so
    // that a handler may remove its own observation.
    std::recursive_mutex callMutex;
    bool alive = true;
};

Observation& Observation::operator=(Observation&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::move(other.center_);
        entry_ = std::move(other.entry_);
    }
    return *this;
}

Observation::~Observation() { reset(); }

void Observation::reset() {
    if (!entry_) {
        return;
    }
    {
        // Taking callMutex waits for a handler running on another thread. Once alive is false, no
        // later call runs, even from a post that copied the list earlier.
        std::lock_guard lock(entry_->callMutex);
        entry_->alive = false;
    }
    if (auto center = center_.lock()) {
        (*center)->remove(entry_);
    }
    entry_.reset();
    center_.reset();
}

NotificationCenter::NotificationCenter() : self_(std::make_shared<NotificationCenter*>(this)) {}

NotificationCenter::~NotificationCenter() = default;

Observation NotificationCenter::addObserver(const std::string& name, Handler handler) {
    auto entry = std::make_shared<Observation::Entry>();
    entry->name = name;
    entry->handler = std::move(handler);
    {
        std::lock_guard lock(mutex_);
        observers_[name].push_back(entry);
    }
    return Observation(self_, std::move(entry));
}

void NotificationCenter::remove(const std::shared_ptr<Observation::Entry>& entry) {
    std::lock_guard lock(mutex_);
    auto it = observers_.find(entry->name);
    if (it == observers_.end()) {
        return;
    }
    // An emptied list is dropped, so the map keeps no names that nobody observes.
    std::erase(it->second, entry);
    if (it->second.empty()) {
        observers_.erase(it);
    }
}

void NotificationCenter::post(const Notification& notification) const {
    std::vector<std::shared_ptr<Observation::Entry>> snapshot;
    {
        std::lock_guard lock(mutex_);
        auto it = observers_.find(notification.name);
        if (it == observers_.end()) {
            return;
        }
        // Working on a copy lets handlers add or remove observers without mutex_ being held.
        snapshot = it->second;
    }
    for (const auto& entry : snapshot) {
        std::lock_guard lock(entry->callMutex);
        if (entry->alive) {
            entry->handler(notification);
        }
    }
}

}  // namespace briarton
