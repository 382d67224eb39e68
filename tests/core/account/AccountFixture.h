#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "DataAccess/Accessor/OpenDoorEntityAccessor.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {

// The account manager over the local community and a fresh store.
class AccountTest : public LocalAppTest {
protected:
    SystemAccountAccessor::Record account(const std::string& mobile) const {
        return manager.systemAccountWithUserID(mobile);
    }
    // Every stored door, of every account and community.
    static std::vector<std::shared_ptr<OpenDoorEntity>> allDoors() {
        return BaseAccessor::executeFetchRequest<OpenDoorEntity>(FetchRequest(OpenDoorEntity::entityDescription()))
            .value_or(std::vector<std::shared_ptr<OpenDoorEntity>>{});
    }

    SystemAccountManager manager{runtime.context()};
    Announcements loginScreen{center, AccountAnnouncements::kLogin.ui()};
};

}  // namespace briarton::test
