#pragma once

#include <algorithm>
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
    // The accounts are every stored one (systemAccounts()), the account itself among them or not.
    static std::int64_t loginOrderFor(const Record& account, const Records& accounts) {
        std::optional<std::int64_t> highestOther;
        for (const Record& other : accounts) {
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
    // What systemAccountWithUserID finds, among every stored account (systemAccounts(), in their
    // order): for a save that reads the accounts once for the account and its login order.
    static Record systemAccountWithUserID(const Records& accounts, const std::optional<std::string>& accountName) {
        const auto named = std::find_if(accounts.begin(), accounts.end(),
                                        [&](const Record& account) { return account->accountName() == accountName; });
        return named == accounts.end() ? nullptr : *named;
    }
    Records systemAccounts() const { return fetch(request(), "systemAccounts"); }
};

}  // namespace briarton
