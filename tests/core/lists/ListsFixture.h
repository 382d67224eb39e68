#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/BusinessManager/ActivityEntityManager.h"
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/BusinessManager/NewsEntityManager.h"
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/BusinessManager/VistorEntityManager.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {

// The five list managers over a fresh store, talking to the local community server as the demo
// account 13800000001 in its community C001.
class ListsFixture : public SignedInAppTest {
public:
    static constexpr const char* kAccount = kDemoOwner;
    static constexpr const char* kCommunity = kDemoCommunity;

    ListsFixture() {
        // The tests build the lists they page through; the demo's own rows would only be in the way.
        server.withState([](CommunityState& state) {
            for (const char* list : {"reports", "complaints", "notices", "activities", "invitations"}) {
                state.data.erase(list);
            }
        });
    }
    // The workers go first: they use the managers and the store.
    ~ListsFixture() override { runtime.shutdown(); }

    std::optional<std::string> mark(const char* key, const std::string& account = kAccount,
                                    const std::string& community = kCommunity) {
        const FixedRecordScope scope(account, community);
        const auto row = SystemConfigAccessor(scope).systemConfigWithKey(std::string(key));
        return row ? row->value() : std::nullopt;
    }

    ReportEntityManager reports{runtime.context()};
    ComplainEntityManager complaints{runtime.context()};
    NewsEntityManager notices{runtime.context()};
    ActivityEntityManager activities{runtime.context()};
    VistorEntityManager visitors{runtime.context()};
};

}  // namespace briarton::test
