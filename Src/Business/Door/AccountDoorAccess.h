#pragma once

#include <optional>
#include <vector>

#include "Door/openDoor/DoorAccessSource.h"
#include "Door/openDoor/OpenDoorRecorder.h"

namespace briarton {

class OpenDoorEntityManager;
class OpenDoorHistoryEntityManager;
class SystemAccountManager;

// What a door attempt reads of the account and where its openings go: the door list and key term
// of the last logged-in account, from the store, and the door records of the session's account.
// The door layer sees only its two interfaces; the app hands this to whatever central it chose.
// Reads and records on the calling thread's store context (the attempts run on the main thread).
class AccountDoorAccess final : public DoorAccessSource, public OpenDoorRecorder {
public:
    AccountDoorAccess(const OpenDoorEntityManager& doors, const SystemAccountManager& accounts,
                      OpenDoorHistoryEntityManager& history);

    // Doors without a device number are left out: nothing could reach them.
    std::vector<PermittedDoor> OpenDoorEntitys() const override;
    std::optional<Date> canAccessTime() const override;
    bool saveOpenDoorList(const std::string& deviceId, const std::string& openType) override;

private:
    const OpenDoorEntityManager& doors_;
    const SystemAccountManager& accounts_;
    OpenDoorHistoryEntityManager& history_;
};

}  // namespace briarton
