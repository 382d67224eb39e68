/*
 * Lists every entity description of the model in one function-local static array, built on first
 * use and then returned as a span over that same array. Each entry points at a description owned
 * by its entity class. Callers that resolve an entity by name, such as the record-list mirroring,
 * scan this list.
 */
#include "DataAccess/ManagedObjectModel.h"

#include "DataAccess/Entity/ActivityEntity.h"
#include "DataAccess/Entity/ComplainEntity.h"
#include "DataAccess/Entity/NewsEntity.h"
#include "DataAccess/Entity/OpenDoorEntity.h"
#include "DataAccess/Entity/OpenDoorHistoryEntity.h"
#include "DataAccess/Entity/ReportEntity.h"
#include "DataAccess/Entity/SystemAccount.h"
#include "DataAccess/Entity/SystemConfig.h"
#include "DataAccess/Entity/VistorEntity.h"

namespace briarton::ManagedObjectModel {

std::span<const EntityDescription* const> entities() {
    static const EntityDescription* const all[] = {
        &SystemAccount::entityDescription(),
        &SystemConfig::entityDescription(),
        &ActivityEntity::entityDescription(),
        &ComplainEntity::entityDescription(),
        &NewsEntity::entityDescription(),
        &OpenDoorEntity::entityDescription(),
        &OpenDoorHistoryEntity::entityDescription(),
        &ReportEntity::entityDescription(),
        &VistorEntity::entityDescription(),
    };
    return all;
}

}  // namespace briarton::ManagedObjectModel
