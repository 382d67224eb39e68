#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "DataAccess/SecretStore.h"

class QObject;
class QThread;

namespace briarton {

// Secrets in the desktop's secret service (Secret Service over D-Bus, through QtKeychain), under
// the service name given. QtKeychain answers asynchronously on an event loop, and the store is
// called synchronously from any thread, so every request runs on a thread of its own here while
// the caller waits for its answer, at most the time-out. A request that fails or times out is
// logged and reported as the interface says (no secret, or false). It lives in the keyring module
// (libbriarton_keyring), which the app loads when it first needs its secrets (Keyring.h).
class KeychainSecretStore final : public SecretStore {
public:
    KeychainSecretStore(const QString& service, std::chrono::milliseconds timeout);
    ~KeychainSecretStore() override;
    KeychainSecretStore(const KeychainSecretStore&) = delete;
    KeychainSecretStore& operator=(const KeychainSecretStore&) = delete;

    // Whether the secret service answers at all: a read of a key that is not there succeeds.
    bool serviceAnswers(std::string* why = nullptr);

    std::optional<std::string> readSecret(const std::string& key) override;
    [[nodiscard]] bool writeSecret(const std::string& key, const std::string& secret) override;
    [[nodiscard]] bool removeSecret(const std::string& key) override;

private:
    enum class Request { Read, Write, Remove };
    struct Outcome {
        bool finished = false;  // false: no answer within the time-out
        bool ok = false;
        bool notFound = false;
        std::string text;
        std::string error;
    };
    Outcome run(Request request, const std::string& key, const std::string& secret = {});

    const QString service_;
    const std::chrono::milliseconds timeout_;
    std::unique_ptr<QThread> thread_;
    QObject* context_ = nullptr;  // lives on thread_
};

}  // namespace briarton
