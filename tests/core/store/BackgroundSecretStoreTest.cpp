/*
 * Tests a background secret store that sits in front of a keyring whose writes block until the
 * test releases them. The fixture rebuilds the fixture's store over that background store, and
 * saves run on a worker the way a login reply does. The tests expect four things. A save returns
 * before the keyring write ends. A refused write is logged by key without the password and leaves
 * no older password behind. Found passwords are remembered, while empty answers are asked again. A
 * read overtaken by a write, or a refused write, does not leave a stale value to be read later.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <condition_variable>
#include <mutex>
#include <sstream>

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include "DataAccess/BackgroundSecretStore.h"
#include "DataAccess/BaseAccessor.h"
#include "DataAccess/Entity/SystemAccount.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

// A keyring whose writes wait until released, as one that asks for a new keyring password or does
// not answer (a minute at most, so that a save that waits for it fails instead of hanging); then
// it keeps them or refuses them.
class StallingKeyring final : public SecretStore {
public:
    // Counts every read that reaches the keyring, so a test can tell which reads the background
    // store answered itself. afterRead runs after the answer is taken from kept but before it is
    // returned, which lets a test slip a write in between.
    std::optional<std::string> readSecret(const std::string& key) override {
        ++reads;
        auto secret = kept.readSecret(key);
        if (afterRead) {
            afterRead();
        }
        return secret;
    }
    bool writeSecret(const std::string& key, const std::string& secret) override {
        std::unique_lock lock(mutex);
        // Returns once open is true, or after a minute; on the timeout it goes on and still counts
        // the write.
        released.wait_for(lock, std::chrono::minutes(1), [this] { return open; });
        ++writesEnded;
        // A refused write reports failure and leaves kept untouched.
        return !refusing && kept.writeSecret(key, secret);
    }
    bool removeSecret(const std::string& key) override { return kept.removeSecret(key); }
    // The flags are set under the mutex before notifying, so a waiting writer's predicate sees
    // them; open then stays true, and later writes do not wait.
    void release(bool refuse) {
        {
            std::lock_guard lock(mutex);
            open = true;
            refusing = refuse;
        }
        released.notify_all();
    }

    InMemorySecretStore kept;
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    bool refusing = false;
    std::atomic<int> reads = 0;
    std::atomic<int> writesEnded = 0;
    std::function<void()> afterRead;  // runs inside a read, once its answer is known
};

class BackgroundSecrets : public StoreFixture {
protected:
    BackgroundSecrets() {
        auto stalling = std::make_unique<StallingKeyring>();
        // A raw pointer is taken before ownership moves into the background store; it stays valid
        // while background lives.
        keyring = stalling.get();
        background = std::make_unique<BackgroundSecretStore>(std::move(stalling));
        store.reset();
        // The new store holds background by reference, so background must outlive it.
        store = std::make_unique<DataBaseManager>(folder(), loop, *background);
    }
    ~BackgroundSecrets() override {
        // Releasing first lets any write still waiting end at once instead of after the minute.
        keyring->release(false);
        // background is destroyed before the base class's store, so store is dropped here while
        // background still exists.
        store.reset();
    }

    // Saves an account with the password on a worker, as the login reply does.
    void saveAccount(const std::string& password) {
        onWorker([&] {
            auto account = BaseAccessor::newManagerObject<SystemAccount>();
            account->setAccountName("13800000001");
            account->setPassword(password);
            ASSERT_TRUE(BaseAccessor::insertObject(account));
            ASSERT_TRUE(BaseAccessor::save());
        });
    }
    static std::optional<std::string> keptPassword() {
        std::optional<std::string> password;
        onWorker([&] {
            auto accounts =
                BaseAccessor::executeFetchRequest<SystemAccount>(FetchRequest(SystemAccount::entityDescription()));
            // Stays nullopt unless exactly one account comes back, so a missing or duplicated
            // account fails the comparison.
            if (accounts && accounts->size() == 1) {
                password = accounts->front()->password();
            }
        });
        return password;
    }

    StallingKeyring* keyring = nullptr;
    std::unique_ptr<BackgroundSecretStore> background;
};

TEST_F(BackgroundSecrets, AStalledKeyringHoldsUpNoSaveAndTheRunReadsTheNewPassword) {
    saveAccount("pass-word-1");
    // No write has ended yet, so the save returned while the keyring write was still blocked.
    EXPECT_EQ(keyring->writesEnded, 0) << "the save waited for the keyring";
    // kept is still empty here, so this answer can only come from the background store.
    EXPECT_EQ(keptPassword(), "pass-word-1");
    keyring->release(false);
    // Waiting after the release makes the check on kept see the finished write.
    background->waitUntilWritten();
    EXPECT_EQ(keyring->kept.readSecret("SystemAccount.password:13800000001"), "pass-word-1");
}

TEST_F(BackgroundSecrets, ARefusedWriteIsLoggedAndLeavesNoOlderPasswordForTheNextStart) {
    // Seeds kept directly, bypassing the background store.
    ASSERT_TRUE(keyring->kept.writeSecret("SystemAccount.password:13800000001", "older"));
    std::ostringstream log;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(log);
    // Log lines go to a captured stream as well; the sink is popped before the checks.
    spdlog::default_logger()->sinks().push_back(sink);
    saveAccount("pass-word-1");
    keyring->release(true);
    background->waitUntilWritten();
    spdlog::default_logger()->sinks().pop_back();

    EXPECT_NE(log.str().find("SystemAccount.password:13800000001"), std::string::npos) << log.str();
    // The key is named in the log but the password never is.
    EXPECT_EQ(log.str().find("pass-word-1"), std::string::npos);
    EXPECT_EQ(keyring->kept.readSecret("SystemAccount.password:13800000001"), std::nullopt);
    EXPECT_EQ(keptPassword(), std::nullopt) << "what the next start would read";
}

TEST_F(BackgroundSecrets, ThePasswordIsReadFromTheKeyringOnceAndNotAtAllAfterItsWrite) {
    constexpr const char* kKey = "SystemAccount.password:13800000001";
    ASSERT_TRUE(keyring->kept.writeSecret(kKey, "kept-before"));
    keyring->release(false);
    EXPECT_EQ(background->readSecret(kKey), "kept-before");
    EXPECT_EQ(background->readSecret(kKey), "kept-before");
    // The second read of a found key does not reach the keyring.
    EXPECT_EQ(keyring->reads, 1);

    EXPECT_EQ(background->readSecret("SystemAccount.password:13900000002"), std::nullopt);
    EXPECT_EQ(background->readSecret("SystemAccount.password:13900000002"), std::nullopt);
    // Each empty answer reaches the keyring: 1 earlier read plus 2 here makes 3.
    EXPECT_EQ(keyring->reads, 3) << "finding nothing may be a keyring that did not answer: asked again";

    saveAccount("pass-word-1");
    background->waitUntilWritten();
    const int before = keyring->reads;
    EXPECT_EQ(keptPassword(), "pass-word-1");
    EXPECT_EQ(keptPassword(), "pass-word-1");
    EXPECT_EQ(keyring->reads, before) << "the written password is known";
}

TEST_F(BackgroundSecrets, AReadOvertakenByAWriteIsNotRememberedOverIt) {
    constexpr const char* kKey = "SystemAccount.password:13800000001";
    ASSERT_TRUE(keyring->kept.writeSecret(kKey, "older"));
    keyring->release(false);
    keyring->afterRead = [&] {
        // Cleared first, so the read at the end of the test runs without the hook.
        keyring->afterRead = nullptr;
        ASSERT_TRUE(background->writeSecret(kKey, "newer"));
        // The write ends inside the read, after its answer "older" was taken and before it is
        // returned.
        background->waitUntilWritten();
    };
    EXPECT_EQ(background->readSecret(kKey), "older") << "read before the write";
    EXPECT_EQ(background->readSecret(kKey), "newer");
}

TEST_F(BackgroundSecrets, AfterARefusedWriteTheKeyringIsAskedAgain) {
    constexpr const char* kKey = "SystemAccount.password:13800000001";
    ASSERT_TRUE(keyring->kept.writeSecret(kKey, "older"));
    // This makes the background store know "older" before the write.
    EXPECT_EQ(background->readSecret(kKey), "older");
    ASSERT_TRUE(background->writeSecret(kKey, "pass-word-1"));
    // Refusing means neither the new nor the older password may be answered afterwards.
    keyring->release(true);
    background->waitUntilWritten();
    EXPECT_EQ(background->readSecret(kKey), std::nullopt) << "not the remembered older one";
}

}  // namespace
}  // namespace briarton
