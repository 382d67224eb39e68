#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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
    [[nodiscard]] bool insertSystemAccount(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteSystemAccount(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    Record systemAccountWithUserID(std::optional<std::string> accountName) const {
        return first(request().whereEqual(SystemAccount::Attr::accountName, toValue(accountName)),
                     "systemAccountWithUserID");
    }
    // The account that logged in last on this phone: the highest loginOrder, a count kept here, so
    // that a reply without the server's login time cannot make another account current; among
    // rows without an order, the latest loginTime. nullptr when no account is stored.
    Record lastLoginSystemAccount() const {
        Record last;
        for (const Record& account : fetch(request(), "lastLoginSystemAccount")) {
            if (!last || std::make_pair(account->loginOrder(), account->loginTime()) >
                             std::make_pair(last->loginOrder(), last->loginTime())) {
                last = account;
            }
        }
        return last;
    }
    // The loginOrder for an account that logs in now: above every other account's. One that is so
    // already keeps its own, so that a login of the account that logged in last changes no order.
    std::int64_t loginOrderFor(const Record& account) const {
        std::optional<std::int64_t> highestOther;
        for (const Record& other : fetch(request(), "loginOrderFor")) {
            if (other != account && other->loginOrder() > highestOther) {
                highestOther = other->loginOrder();
            }
        }
        const std::optional<std::int64_t> own = account ? account->loginOrder() : std::nullopt;
        if (own && (!highestOther || *own > *highestOther)) {
            return *own;
        }
        return highestOther.value_or(0) + 1;
    }
    Records systemAccounts() const { return fetch(request(), "systemAccounts"); }
};

}  // namespace briarton
