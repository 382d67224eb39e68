/*
 * Queues writes and removals under one mutex and has a single worker thread apply them in order to
 * the inner store. Reads check pending changes, then remembered values, and only then the inner
 * store. The serials on each change stop a slow read, or an older finished change, from hiding a
 * newer value.
 */
#include "DataAccess/BackgroundSecretStore.h"

#include <spdlog/spdlog.h>

namespace briarton {

// worker_ is declared last, so every member that run() touches is already built when the thread
// starts.
BackgroundSecretStore::BackgroundSecretStore(std::unique_ptr<SecretStore> inner)
    : inner_(std::move(inner)), worker_([this] { run(); }) {}

BackgroundSecretStore::~BackgroundSecretStore() {
    {
        std::lock_guard lock(mutex_);
        // run() returns only once the queue is empty, so the join below waits for every change
        // already handed over.
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

std::optional<std::string> BackgroundSecretStore::readSecret(const std::string& key) {
    std::uint64_t serial = 0;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = pending_.find(key); it != pending_.end()) {
            return it->second.secret;
        }
        if (const auto it = known_.find(key); it != known_.end()) {
            return it->second;
        }
        // The serial taken here shows, after the unlocked read, whether any change was handed over
        // in the meantime.
        serial = nextSerial_;
    }
    // The inner read runs without the lock, so a slow secret service does not block callers that
    // hand over changes.
    std::optional<std::string> secret = inner_->readSecret(key);
    std::lock_guard lock(mutex_);
    // A change handed over meanwhile may have made what was read out of date.
    if (secret && nextSerial_ == serial) {
        known_[key] = *secret;
    }
    return secret;
}

// Always true; a failed write is only logged by the worker.
bool BackgroundSecretStore::writeSecret(const std::string& key, const std::string& secret) {
    enqueue(key, secret);
    return true;
}

bool BackgroundSecretStore::removeSecret(const std::string& key) {
    enqueue(key, std::nullopt);
    return true;
}

void BackgroundSecretStore::enqueue(const std::string& key, std::optional<std::string> secret) {
    {
        std::lock_guard lock(mutex_);
        // pending_ keeps only the newest change of each key for reads, while queue_ keeps every
        // change so that all of them are applied in order.
        Change change{nextSerial_++, key, std::move(secret)};
        pending_[key] = change;
        queue_.push_back(std::move(change));
    }
    changed_.notify_all();
}

void BackgroundSecretStore::waitUntilWritten() {
    std::unique_lock lock(mutex_);
    // busy_ also counts the change the worker has taken off the queue but not yet finished.
    changed_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void BackgroundSecretStore::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;  // stopping, and everything handed over is done
        }
        const Change change = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // The lock is released while the inner store works, so reads and new changes are not held
        // up.
        lock.unlock();
        bool written = false;
        if (change.secret) {
            written = inner_->writeSecret(change.key, *change.secret);
            if (!written) {
                spdlog::warn("the password kept for automatic login ({}) could not be written; the next start asks "
                             "for it",
                             change.key);
                if (!inner_->removeSecret(change.key)) {
                    spdlog::warn("an older password may remain under {}", change.key);
                }
            }
        } else if (!inner_->removeSecret(change.key)) {
            spdlog::warn("the secret store did not remove {}", change.key);
        }
        lock.lock();
        busy_ = false;
        if (written) {
            known_[change.key] = *change.secret;
        } else {
            known_.erase(change.key);
        }
        // Example: a write with serial 3 is running when a write with serial 4 is handed over for
        // the same key; when serial 3 finishes, pending_ still holds serial 4, so it stays and
        // reads keep returning the newer secret.
        if (const auto it = pending_.find(change.key); it != pending_.end() && it->second.serial == change.serial) {
            pending_.erase(it);
        }
        changed_.notify_all();
    }
}

}  // namespace briarton
