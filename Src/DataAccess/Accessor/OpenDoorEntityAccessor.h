#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Accessor/SystemAccountAccessor.h"
#include "DataAccess/Entity/OpenDoorEntity.h"

namespace briarton {

// The doors the account may open, as the last login reply listed them.
class OpenDoorEntityAccessor : private EntityAccessor<OpenDoorEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    explicit OpenDoorEntityAccessor(const RecordScope& scope) : EntityAccessor("OpenDoorEntityAccessor", &scope) {}

    Record newOpenDoorEntity() const { return make(); }
    [[nodiscard]] bool insertOpenDoorEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteOpenDoorEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    // The doors of the last logged-in account's own account and community, so that the list can
    // be read before this run's first login.
    Records OpenDoorEntitys() const {
        auto account = SystemAccountAccessor().lastLoginSystemAccount();
        return fetch(account ? scopedRequest(account->accountName(), account->communityID())
                             : scopedRequest(std::nullopt, std::nullopt),
                     "OpenDoorEntitys");
    }
    Record OpenDoorEntityWithID(std::optional<std::string> deviceId) const {
        return first(scopedRequest().whereEqual(OpenDoorEntity::Attr::deviceId, toValue(deviceId)),
                     "OpenDoorEntityWithID");
    }
    // Marks every door of every account and community deleted; the caller saves.
    void deleteAllOpenDoorEntitys() const { deleteAll(request(), "deleteAllOpenDoorEntitys"); }

    // A door as a login reply lists it.
    struct Listing {
        std::optional<std::string> deviceId;
        std::optional<std::string> accessName;
    };
    // Makes the listed doors the only stored ones, all of this accessor's account and community; the
    // caller saves. The result is what deleting every door and inserting the listed ones gives, but
    // a door already stored for the account and community under its device keeps its row, written
    // only where it differs: a login that lists the same doors writes none. A device listed twice is
    // stored once, with its last listing's values; every other stored door, of any account and
    // community, is deleted.
    void replaceOpenDoorEntitys(const std::vector<Listing>& listed) const {
        const std::optional<std::string> account = scope().systemAccountID();
        const std::optional<std::string> community = scope().communityID();
        Records unclaimed = fetch(request(), "replaceOpenDoorEntitys");  // by row: the oldest row of a device stays
        Records kept;
        for (const Listing& door : listed) {
            const auto sameDevice = [&door](const Record& record) {
                return record && record->deviceId() == door.deviceId;
            };
            Record record;
            if (auto found = std::find_if(kept.begin(), kept.end(), sameDevice); found != kept.end()) {
                record = *found;
            } else if (auto stored = std::find_if(unclaimed.begin(), unclaimed.end(),
                                                  [&](const Record& candidate) {
                                                      return sameDevice(candidate) &&
                                                             candidate->systemAccountID() == account &&
                                                             candidate->communityID() == community;
                                                  });
                       stored != unclaimed.end()) {
                record = std::exchange(*stored, nullptr);
                kept.push_back(record);
            } else {
                record = make();
                record->setDeviceId(door.deviceId);
                if (!insert(record)) {
                    continue;
                }
                kept.push_back(record);
            }
            record->setSystemAccountID(account);
            record->setCommunityID(community);
            record->setAccessName(door.accessName);
            record->setAccessTermEnd(std::nullopt);  // a listing has none, as a new row would
        }
        // A refusal is logged by the store; the other doors still go.
        for (const auto& record : unclaimed) {
            if (record) {
                (void)remove(record);
            }
        }
    }
};

}  // namespace briarton
