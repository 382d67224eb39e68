#pragma once

#include <optional>
#include <string>

#include "Business/AbstractManager.h"
#include "Business/SessionRecordScope.h"
#include "DataAccess/Accessor/OpenDoorEntityAccessor.h"

namespace briarton {

// Gives access to the door list: the doors the account may open, which the login reply handler
// rebuilds after every successful login and the door-opening procedure reads. It sends no request;
// every operation runs on the calling thread's store context.
class OpenDoorEntityManager : public AbstractManager {
public:
    using Record = OpenDoorEntityAccessor::Record;
    using Records = OpenDoorEntityAccessor::Records;

    explicit OpenDoorEntityManager(BusinessContext& context);

    Record newOpenDoorEntity() const { return doors_.newOpenDoorEntity(); }
    [[nodiscard]] bool insertOpenDoorEntity(const Record& record) const { return doors_.insertOpenDoorEntity(record); }
    [[nodiscard]] bool deleteOpenDoorEntity(const Record& record) const { return doors_.deleteOpenDoorEntity(record); }
    [[nodiscard]] bool save() const { return doors_.save(); }
    // The doors of the last logged-in account in its community, also before this run's first login.
    Records OpenDoorEntitys() const { return doors_.OpenDoorEntitys(); }
    // The door with that device number of the session's account and community.
    Record OpenDoorEntityWithID(std::optional<std::string> deviceId) const {
        return doors_.OpenDoorEntityWithID(std::move(deviceId));
    }
    // Marks the doors of every account and community deleted; the caller saves.
    void deleteAllOpenDoorEntitys() const { doors_.deleteAllOpenDoorEntitys(); }

private:
    SessionRecordScope sessionScope_;
    OpenDoorEntityAccessor doors_;
};

}  // namespace briarton
