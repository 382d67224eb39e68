/*
 * Adapts the door, account and history managers to the door layer's two interfaces, forwarding
 * each call to the manager that holds the data.
 */
#include "Business/Door/AccountDoorAccess.h"

#include "Business/BusinessManager/OpenDoorEntityManager.h"
#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"

namespace briarton {

AccountDoorAccess::AccountDoorAccess(const OpenDoorEntityManager& doors, const SystemAccountManager& accounts,
                                     OpenDoorHistoryEntityManager& history)
    : doors_(doors), accounts_(accounts), history_(history) {}

std::vector<PermittedDoor> AccountDoorAccess::OpenDoorEntitys() const {
    std::vector<PermittedDoor> permitted;
    for (const auto& door : doors_.OpenDoorEntitys()) {
        if (door->deviceId()) {
            // A door without an access name is listed with an empty name.
            permitted.push_back({*door->deviceId(), door->accessName().value_or("")});
        }
    }
    return permitted;
}

std::optional<Date> AccountDoorAccess::canAccessTime() const {
    const auto account = accounts_.lastLoginSystemAccount();
    // With no last logged-in account there is no access time.
    return account ? account->canAccessTime() : std::nullopt;
}

bool AccountDoorAccess::saveOpenDoorList(const std::string& deviceId, const std::string& openType) {
    return history_.saveOpenDoorList(deviceId, openType);
}

}  // namespace briarton
