#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "DataAccess/BaseAccessor.h"
#include "DataAccess/FetchRequest.h"
#include "DataAccess/RecordScope.h"

namespace briarton {

// What the entity accessors share: the family of new, insert, delete and save for their entity,
// fetches that log as "<accessor> <operation> error:<error>" and yield an empty list or nullptr,
// and the filter by the current account and community.
template <class Entity>
class EntityAccessor {
public:
    using Record = std::shared_ptr<Entity>;
    using Records = std::vector<Record>;

protected:
    // The scope, when the accessor filters by one, must outlive the accessor.
    EntityAccessor(const char* name, const RecordScope* scope) : name_(name), scope_(scope) {}

    Record make() const { return BaseAccessor::newManagerObject<Entity>(); }
    [[nodiscard]] bool insert(const Record& record) const { return BaseAccessor::insertObject(record); }
    [[nodiscard]] bool remove(const Record& record) const { return BaseAccessor::deleteObject(record); }

    [[nodiscard]] bool saveContext() const {
        std::string error;
        if (!BaseAccessor::save(&error)) {
            SPDLOG_ERROR("{} {} error:{}", name_, "save", error);
            return false;
        }
        return true;
    }

    static FetchRequest request() { return FetchRequest(Entity::entityDescription()); }

    // Records of the current account and community.
    FetchRequest scopedRequest() const { return scopedRequest(scope_->systemAccountID(), scope_->communityID()); }
    static FetchRequest scopedRequest(const std::optional<std::string>& account,
                                      const std::optional<std::string>& community) {
        FetchRequest fetch = request();
        fetch.whereEqual(Entity::Attr::systemAccountID, toValue(account));
        fetch.whereEqual(Entity::Attr::communityID, toValue(community));
        return fetch;
    }

    Records fetch(const FetchRequest& fetchRequest, const char* operation) const {
        std::string error;
        auto records = BaseAccessor::executeFetchRequest<Entity>(fetchRequest, &error);
        if (!records) {
            SPDLOG_ERROR("{} {} error:{}", name_, operation, error);
            return {};
        }
        return std::move(*records);
    }

    Record first(FetchRequest fetchRequest, const char* operation) const {
        Records records = fetch(fetchRequest.limit(1), operation);
        return records.empty() ? nullptr : records.front();
    }

    // Pages newest first by a date attribute. The next page starts after the last record shown, by
    // its date and then its row, so records of the same date are neither skipped nor repeated.
    static constexpr std::size_t kPageSize = 20;

    Records newestPage(std::size_t dateAttribute, const char* operation) const {
        return fetch(scopedRequest().sortBy(dateAttribute, false).limit(kPageSize), operation);
    }
    Records pageAfter(std::size_t dateAttribute, const Entity& lastShown, const char* operation) const {
        return fetch(scopedRequest().sortBy(dateAttribute, false).after(lastShown).limit(kPageSize), operation);
    }
    // The page strictly before the date: records of exactly that date are left out.
    Records pageBefore(std::size_t dateAttribute, std::optional<Date> date, const char* operation) const {
        return fetch(scopedRequest()
                         .where(dateAttribute, FetchRequest::Operator::Less, toValue(date))
                         .sortBy(dateAttribute, false)
                         .limit(kPageSize),
                     operation);
    }

    void deleteAll(const FetchRequest& fetchRequest, const char* operation) const {
        // A refusal is logged by the store; the other records still go.
        for (const auto& record : fetch(fetchRequest, operation)) {
            (void)remove(record);
        }
    }

    const RecordScope& scope() const { return *scope_; }

private:
    const char* name_;
    const RecordScope* scope_;
};

}  // namespace briarton
