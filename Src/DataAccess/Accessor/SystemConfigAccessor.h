#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/SystemConfig.h"

namespace briarton {

// The key/value rows: per account and community, except the application-version row.
class SystemConfigAccessor : private EntityAccessor<SystemConfig> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    static constexpr const char* kAppVersionKey = "KEY_APP_VERSION";

    explicit SystemConfigAccessor(const RecordScope& scope) : EntityAccessor("SystemConfigAccessor", &scope) {}

    Record newSystemConfig() const { return make(); }
    [[nodiscard]] bool insertSystemConfig(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteSystemConfig(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    Record systemConfigWithKey(std::optional<std::string> key) const {
        return first(scopedRequest().whereEqual(SystemConfig::Attr::key, toValue(key)), "systemConfigWithKey");
    }
    // The row of that key, or a new one with the key, the account and the community of the scope,
    // inserted but not saved. Two callers that may race for one key must hold a lock across this
    // and their save, or the key gets two rows.
    Record systemConfigWithKeyOrNew(const std::string& key) const {
        if (auto row = systemConfigWithKey(key)) {
            return row;
        }
        auto row = newSystemConfig();
        row->setKey(key);
        row->setSystemAccountID(scope().systemAccountID());
        row->setCommunityID(scope().communityID());
        // A row the context refused is never saved; the caller sets values on it all the same.
        (void)insertSystemConfig(row);
        return row;
    }
    // The row of that key whatever its account and community.
    Record systemConfigForAllUserWithKey(std::optional<std::string> key) const {
        return first(request().whereEqual(SystemConfig::Attr::key, toValue(key)), "systemConfigForAllUserWithKey");
    }
    Records systemConfigs() const { return fetch(scopedRequest(), "systemConfigs"); }
    // Marks every row of every account and community deleted except the application-version row;
    // the caller saves.
    void deleteAllSystemConfigs() const {
        deleteAll(request().where(SystemConfig::Attr::key, FetchRequest::Operator::NotEqual,
                                  Value(std::string(kAppVersionKey))),
                  "deleteAllSystemConfigs");
    }
};

}  // namespace briarton
