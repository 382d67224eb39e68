#include <gtest/gtest.h>

#include "Platform/Qt/Modules/Keyring.h"

namespace briarton::test {
namespace {

// Whatever the machine offers (a desktop's secret service, or none and the in-memory fallback),
// the store the app opens keeps, replaces and forgets a secret, and says so truthfully.
TEST(KeychainSecretStore, TheStoreTheAppOpensKeepsReplacesAndForgetsASecret) {
    const std::unique_ptr<SecretStore> store = Keyring::open(QStringLiteral("briarton-test"));
    const std::string key = "SystemAccount.password:19900000000";
    ASSERT_TRUE(store->removeSecret(key)) << "removing what is not there succeeds";
    EXPECT_EQ(store->readSecret(key), std::nullopt);
    ASSERT_TRUE(store->writeSecret(key, "first 密码"));
    EXPECT_EQ(store->readSecret(key), "first 密码");
    ASSERT_TRUE(store->writeSecret(key, "second"));
    EXPECT_EQ(store->readSecret(key), "second");
    EXPECT_EQ(store->readSecret(key + "x"), std::nullopt);
    ASSERT_TRUE(store->removeSecret(key));
    EXPECT_EQ(store->readSecret(key), std::nullopt);
}

}  // namespace
}  // namespace briarton::test
