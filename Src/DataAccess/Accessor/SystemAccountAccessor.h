#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/SystemAccount.h"

namespace briarton {

// The accounts that have logged in on this phone, of every account and community.
class SystemAccountAccessor : private EntityAccessor<SystemAccount> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    SystemAccountAccessor() : EntityAccessor("SystemAccountAccessor", nullptr) {}

    Record newSystemAccount() const { return make(); }
    bool insertSystemAccount(const Record& record) const { return insert(record); }
    bool deleteSystemAccount(const Record& record) const { return remove(record); }
    bool save() const { return saveContext(); }

    Record systemAccountWithUserID(std::optional<std::string> accountName) const {
        return first(request().whereEqual(SystemAccount::Attr::accountName, toValue(accountName)),
                     "systemAccountWithUserID");
    }
    // The account with the latest loginTime; nullptr when no account is stored.
    Record lastLoginSystemAccount() const {
        return first(request().sortBy(SystemAccount::Attr::loginTime, false), "lastLoginSystemAccount");
    }
    Records systemAccounts() const { return fetch(request(), "systemAccounts"); }
};

}  // namespace briarton
