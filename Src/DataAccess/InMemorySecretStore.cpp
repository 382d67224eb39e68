/*
 * Keeps secrets in a key-ordered map behind one mutex, and each call holds the lock for its whole
 * body. A write replaces any earlier secret for that key. Removing a key that is not there still
 * reports success. contents returns a copy taken under the lock.
 */
#include "DataAccess/InMemorySecretStore.h"

namespace briarton {

std::optional<std::string> InMemorySecretStore::readSecret(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (auto found = secrets_.find(key); found != secrets_.end()) {
        return found->second;
    }
    return std::nullopt;
}

bool InMemorySecretStore::writeSecret(const std::string& key, const std::string& secret) {
    std::lock_guard lock(mutex_);
    secrets_[key] = secret;
    return true;
}

bool InMemorySecretStore::removeSecret(const std::string& key) {
    std::lock_guard lock(mutex_);
    secrets_.erase(key);
    return true;
}

std::map<std::string, std::string> InMemorySecretStore::contents() const {
    std::lock_guard lock(mutex_);
    return secrets_;
}

}  // namespace briarton
