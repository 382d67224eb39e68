#include <fstream>
#include <iterator>

#include "DataAccess/BaseAccessor.h"
#include "DataAccess/Entity/SystemAccount.h"
#include "DataAccess/ManagedObjectModel.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

// A value of the attribute's kind that differs per attribute and per record.
Value sample(const AttributeDescription& attribute, std::size_t index, int record) {
    switch (attribute.kind) {
    case AttributeKind::Date:
        return at(1700000000 + record * 1000 + static_cast<long long>(index), 123456);
    case AttributeKind::Number:
        return std::int64_t(record * 100 + static_cast<long long>(index));
    default:
        return std::string("值 ") + std::string(attribute.name) + " '" + std::to_string(record) + "\"";
    }
}

// Every attribute of every entity, set, then read back by a second run of the app: texts (with
// quotes and Chinese), dates to the microsecond, numbers; an absent value stays absent and the
// empty text stays empty.
TEST_F(StoreFixture, EveryEntityKeepsEveryAttributeAcrossARestart) {
    for (const EntityDescription* entity : ManagedObjectModel::entities()) {
        auto full = entity->makeObject();
        auto sparse = entity->makeObject();
        for (std::size_t i = 0; i < entity->attributes().size(); ++i) {
            full->setValueAt(i, sample(entity->attribute(i), i, 1));
            if (entity->attribute(i).kind == AttributeKind::Text && i % 2 == 0) {
                sparse->setValueAt(i, std::string());
            }
        }
        // The secret is keyed by the identifying attribute, which must be present to be kept.
        sparse->setValueAt(entity->identifyingAttribute(), sample(entity->attribute(entity->identifyingAttribute()),
                                                                  entity->identifyingAttribute(), 2));
        ASSERT_TRUE(BaseAccessor::insertObject(full));
        ASSERT_TRUE(BaseAccessor::insertObject(sparse));
    }
    ASSERT_TRUE(BaseAccessor::save());

    reopen();

    for (const EntityDescription* entity : ManagedObjectModel::entities()) {
        SCOPED_TRACE(std::string(entity->name()));
        auto rows = BaseAccessor::executeFetchRequest(FetchRequest(*entity));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->size(), 2u);
        const auto& full = rows->at(0);
        const auto& sparse = rows->at(1);
        for (std::size_t i = 0; i < entity->attributes().size(); ++i) {
            const auto& attribute = entity->attribute(i);
            SCOPED_TRACE(std::string(attribute.name));
            if (attribute.kind == AttributeKind::MemoryText) {
                EXPECT_TRUE(isNil(full->valueAt(i)));  // not kept across runs
                continue;
            }
            EXPECT_EQ(full->valueAt(i), sample(attribute, i, 1));
            if (i == entity->identifyingAttribute()) {
                continue;
            }
            const bool empty = attribute.kind == AttributeKind::Text && i % 2 == 0;
            EXPECT_EQ(sparse->valueAt(i), empty ? Value(std::string()) : Value());
        }
    }
}

// The password kept for automatic login is in the secret store, not in any file of the store.
TEST_F(StoreFixture, PasswordGoesToTheSecretStoreAndTheTokenNowhere) {
    auto account = BaseAccessor::newManagerObject<SystemAccount>();
    account->setAccountName("13800000001");
    account->setPassword("pass-word-1");
    account->setToken("token-abc-1");
    ASSERT_TRUE(BaseAccessor::insertObject(account));
    ASSERT_TRUE(BaseAccessor::save());

    EXPECT_EQ(secrets.contents(),
              (std::map<std::string, std::string>{{"SystemAccount.password:13800000001", "pass-word-1"}}));
    for (const auto& file : std::filesystem::directory_iterator(folder())) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(bytes.find("pass-word-1"), std::string::npos) << file.path();
        EXPECT_EQ(bytes.find("token-abc-1"), std::string::npos) << file.path();
    }

    // A changed password replaces the kept one; a cleared one removes it.
    account->setPassword("pass-word-2");
    ASSERT_TRUE(BaseAccessor::save());
    reopen();
    auto stored = BaseAccessor::executeFetchRequest<SystemAccount>(FetchRequest(SystemAccount::entityDescription()));
    ASSERT_TRUE(stored && stored->size() == 1);
    EXPECT_EQ(stored->front()->password(), "pass-word-2");
    stored->front()->setPassword(std::nullopt);
    ASSERT_TRUE(BaseAccessor::save());
    EXPECT_TRUE(secrets.contents().empty());
}

TEST_F(StoreFixture, RenamedAccountTakesItsPasswordAlong) {
    auto account = BaseAccessor::newManagerObject<SystemAccount>();
    account->setAccountName("13800000001");
    account->setPassword("secret");
    ASSERT_TRUE(BaseAccessor::insertObject(account));
    ASSERT_TRUE(BaseAccessor::save());
    reopen();

    auto stored = BaseAccessor::executeFetchRequest<SystemAccount>(FetchRequest(SystemAccount::entityDescription()));
    ASSERT_TRUE(stored && stored->size() == 1);
    stored->front()->setAccountName("13800000009");  // its password was never read in this run
    ASSERT_TRUE(BaseAccessor::save());
    EXPECT_EQ(secrets.contents(),
              (std::map<std::string, std::string>{{"SystemAccount.password:13800000009", "secret"}}));
}

}  // namespace
}  // namespace briarton::test
