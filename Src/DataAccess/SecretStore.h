#pragma once

#include <optional>
#include <string>

namespace briarton {

// Where secrets live instead of the database: the password kept for automatic login. The app's
// implementation uses the desktop's secret service; tests use InMemorySecretStore. Called
// synchronously from any thread; implementations are thread-safe and log their own failures.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The secret kept under the key; nullopt when there is none or it cannot be read.
    virtual std::optional<std::string> readSecret(const std::string& key) = 0;
    // False when the secret could not be kept.
    [[nodiscard]] virtual bool writeSecret(const std::string& key, const std::string& secret) = 0;
    // True also when nothing was kept under the key.
    [[nodiscard]] virtual bool removeSecret(const std::string& key) = 0;
};

}  // namespace briarton
