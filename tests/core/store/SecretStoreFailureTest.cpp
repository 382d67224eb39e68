#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DataAccess/BaseAccessor.h"
#include "DataAccess/Entity/SystemAccount.h"
#include "DataAccess/Entity/SystemConfig.h"
#include "StoreFixture.h"
#include "support/StoreFaults.h"

namespace briarton::test {
namespace {

// A secret store that keeps what it was given until it starts refusing, as a keyring that locks
// or whose unlock prompt is cancelled.
class RefusingSecretStore final : public SecretStore {
public:
    std::optional<std::string> readSecret(const std::string& key) override { return kept.readSecret(key); }
    bool writeSecret(const std::string& key, const std::string& secret) override {
        return !refusing && kept.writeSecret(key, secret);
    }
    bool removeSecret(const std::string& key) override { return !refusing && kept.removeSecret(key); }

    InMemorySecretStore kept;
    bool refusing = false;
};

class SecretStoreFailure : public StoreFixture {
protected:
    SecretStoreFailure() {
        store.reset();
        store = std::make_unique<DataBaseManager>(folder(), loop, keyring);
    }

    static std::shared_ptr<SystemAccount> onlyAccount() {
        auto accounts =
            BaseAccessor::executeFetchRequest<SystemAccount>(FetchRequest(SystemAccount::entityDescription()));
        return accounts && accounts->size() == 1 ? accounts->front() : nullptr;
    }

    RefusingSecretStore keyring;
};

struct RefusedChange {
    const char* name;
    bool accountStoredFirst;  // saved with its password while the keyring still accepted
    std::function<void()> change;
    long long accountsAfter;
    // What the keyring holds afterwards: the refused change left it as it was.
    std::map<std::string, std::string> keptAfter;
};

// A refused secret costs the secret only: the rows commit, nothing stays pending, and the next save
// on the same thread, of something else, is stored too. The log names the key, never the secret.
TEST_F(SecretStoreFailure, RefusedSecretSavesTheRowsAndLeavesLaterSavesAlone) {
    const std::string key = "SystemAccount.password:13800000001";
    const std::vector<RefusedChange> cases = {
        {"new account", false,
         [] {
             auto account = BaseAccessor::newManagerObject<SystemAccount>();
             account->setAccountName("13800000001");
             account->setPassword("pass-word-1");
             ASSERT_TRUE(BaseAccessor::insertObject(account));
         },
         1, {}},
        {"changed password", true, [] { onlyAccount()->setPassword("pass-word-2"); }, 1, {{key, "pass-word-1"}}},
        {"cleared password", true, [] { onlyAccount()->setPassword(std::nullopt); }, 1, {{key, "pass-word-1"}}},
        {"deleted account", true, [] { ASSERT_TRUE(BaseAccessor::deleteObject(onlyAccount())); }, 0,
         {{key, "pass-word-1"}}},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.name);
        execRaw("DELETE FROM \"SystemAccount\"; DELETE FROM \"SystemConfig\"");
        for (const auto& [stale, secret] : keyring.kept.contents()) {
            ASSERT_TRUE(keyring.kept.removeSecret(stale));
        }
        keyring.refusing = false;
        // Each case on a worker of its own, as the login reply is handled.
        onWorker([&] {
            if (refused.accountStoredFirst) {
                auto account = BaseAccessor::newManagerObject<SystemAccount>();
                account->setAccountName("13800000001");
                account->setPassword("pass-word-1");
                ASSERT_TRUE(BaseAccessor::insertObject(account));
                ASSERT_TRUE(BaseAccessor::save());
            }
            keyring.refusing = true;
            refused.change();
            LogCapture log;
            EXPECT_TRUE(BaseAccessor::save());
            EXPECT_EQ(countRows("SystemAccount"), refused.accountsAfter);
            EXPECT_NE(log.text().find(key), std::string::npos) << log.text();
            for (const char* secret : {"pass-word-1", "pass-word-2"}) {
                EXPECT_EQ(log.text().find(secret), std::string::npos) << log.text();
            }

            auto config = BaseAccessor::newManagerObject<SystemConfig>();
            config->setKey("KEY_APP_VERSION");
            ASSERT_TRUE(BaseAccessor::insertObject(config));
            EXPECT_TRUE(BaseAccessor::save());
            EXPECT_EQ(countRows("SystemConfig"), 1);
        });
        EXPECT_EQ(keyring.kept.contents(), refused.keptAfter);
    }
}

// A new run finds the account whose password was refused, without a password: automatic login asks.
TEST_F(SecretStoreFailure, RefusedPasswordIsMissingAfterARestart) {
    keyring.refusing = true;
    auto account = BaseAccessor::newManagerObject<SystemAccount>();
    account->setAccountName("13800000001");
    account->setPassword("pass-word-1");
    ASSERT_TRUE(BaseAccessor::insertObject(account));
    ASSERT_TRUE(BaseAccessor::save());
    EXPECT_FALSE(account->hasChanges());

    store.reset();
    keyring.refusing = false;
    store = std::make_unique<DataBaseManager>(folder(), loop, keyring);
    auto stored = onlyAccount();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->accountName(), "13800000001");
    EXPECT_EQ(stored->password(), std::nullopt);
}

// A secret store that does not answer until it is let go, as a keyring behind an unlock prompt.
class HangingSecretStore final : public SecretStore {
public:
    std::optional<std::string> readSecret(const std::string&) override { return std::nullopt; }
    bool writeSecret(const std::string&, const std::string&) override {
        std::unique_lock lock(mutex);
        waiting = true;
        changed.notify_all();
        // Bounded, so that a store that still waited for the keyring inside the save lock fails the
        // test below instead of hanging it.
        changed.wait_for(lock, std::chrono::seconds(30), [this] { return released; });
        waiting = false;
        return false;
    }
    bool removeSecret(const std::string&) override { return true; }

    std::mutex mutex;
    std::condition_variable changed;
    bool waiting = false;
    bool released = false;
};

// The main thread's saves go on while a worker's password waits for the keyring.
TEST_F(StoreFixture, SavesGoOnWhileAnotherThreadWaitsForTheSecretStore) {
    store.reset();
    HangingSecretStore keyring;
    store = std::make_unique<DataBaseManager>(folder(), loop, keyring);

    std::thread worker([] {
        auto account = BaseAccessor::newManagerObject<SystemAccount>();
        account->setAccountName("13800000001");
        account->setPassword("pass-word-1");
        EXPECT_TRUE(BaseAccessor::insertObject(account));
        EXPECT_TRUE(BaseAccessor::save());
    });
    {
        std::unique_lock lock(keyring.mutex);
        keyring.changed.wait(lock, [&] { return keyring.waiting; });
    }

    auto config = BaseAccessor::newManagerObject<SystemConfig>();
    config->setKey("KEY_APP_VERSION");
    ASSERT_TRUE(BaseAccessor::insertObject(config));
    EXPECT_TRUE(BaseAccessor::save());
    {
        std::lock_guard lock(keyring.mutex);
        EXPECT_TRUE(keyring.waiting) << "the save waited for the secret store";
        keyring.released = true;
    }
    keyring.changed.notify_all();
    worker.join();
    EXPECT_EQ(countRows("SystemAccount"), 1);
    EXPECT_EQ(countRows("SystemConfig"), 1);
}

}  // namespace
}  // namespace briarton::test
