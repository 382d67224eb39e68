#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_SYSTEM_CONFIG_ATTRIBUTES(X) \
    X(key, setKey, Text)                          \
    X(value, setValue, Text)                      \
    X(settingLevel, setSettingLevel, Text)        \
    X(version, setVersion, Text)                  \
    X(systemAccountID, setSystemAccountID, Text)  \
    X(communityID, setCommunityID, Text)
// clang-format on

namespace briarton {

// A key/value row of an account and community: paging marks, cached server configuration and
// dictionaries. The application-version row has neither account nor community.
class SystemConfig final : public ManagedObject {
    BRIARTON_DECLARE_ENTITY(SystemConfig, BRIARTON_SYSTEM_CONFIG_ATTRIBUTES)
};

}  // namespace briarton
