#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "DataAccess/SecretStore.h"

namespace briarton {

// Writes and removals of another secret store, run in order on a thread of their own, so that a
// secret service that asks the user for a keyring password or does not answer never holds up a
// save (and with it a login). Until a write has been done, reads in this process get the secret
// as written. A write that fails or gets no answer is logged, and what was kept under its key
// before is removed where possible, so that the next start asks for the password instead of
// using an older one.
//
// A secret read from the other store, or written to it, is remembered for the life of the
// process: every login compares the account's password with the kept one, and a secret service
// answers a read over D-Bus, in milliseconds. Only this process keeps secrets under its keys, so
// what it remembers is what the other store holds. A read that finds nothing is not remembered;
// it may have been a secret service that did not answer.
class BackgroundSecretStore final : public SecretStore {
public:
    explicit BackgroundSecretStore(std::unique_ptr<SecretStore> inner);
    // Waits for the writes already handed over (each bounded by the inner store's own time-out).
    ~BackgroundSecretStore() override;
    BackgroundSecretStore(const BackgroundSecretStore&) = delete;
    BackgroundSecretStore& operator=(const BackgroundSecretStore&) = delete;

    std::optional<std::string> readSecret(const std::string& key) override;
    // Both hand the change over and return true at once.
    [[nodiscard]] bool writeSecret(const std::string& key, const std::string& secret) override;
    [[nodiscard]] bool removeSecret(const std::string& key) override;

    // Waits until every change handed over so far has been tried.
    void waitUntilWritten();

private:
    struct Change {
        std::uint64_t serial;
        std::string key;
        std::optional<std::string> secret;  // nothing: remove
    };
    void enqueue(const std::string& key, std::optional<std::string> secret);
    void run();

    std::unique_ptr<SecretStore> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Change> queue_;
    // The newest change of each key not yet done, with its serial.
    std::map<std::string, Change> pending_;
    // What the other store holds under each key, as far as this process read or wrote it.
    std::map<std::string, std::string> known_;
    std::uint64_t nextSerial_ = 0;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace briarton
