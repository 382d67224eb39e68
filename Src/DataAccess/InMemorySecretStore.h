#pragma once

#include <map>
#include <mutex>

#include "DataAccess/SecretStore.h"

namespace briarton {

// Keeps secrets in memory for the life of the object: for tests and tools.
class InMemorySecretStore final : public SecretStore {
public:
    std::optional<std::string> readSecret(const std::string& key) override;
    [[nodiscard]] bool writeSecret(const std::string& key, const std::string& secret) override;
    [[nodiscard]] bool removeSecret(const std::string& key) override;

    // Every key and secret kept, in key order.
    std::map<std::string, std::string> contents() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::string> secrets_;
};

}  // namespace briarton
