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
class ListsFixture : public LocalAppTest {
public:
    static constexpr const char* kAccount = "13800000001";
    static constexpr const char* kCommunity = "C001";

    ListsFixture() {
        // The tests build the lists they page through; the demo's own rows would only be in the way.
        server.withState([](CommunityState& state) {
            for (const char* list : {"reports", "complaints", "notices", "activities", "invitations"}) {
                state.data.erase(list);
            }
        });
        signIn(kAccount, kCommunity);
    }
    // The workers go first: they use the managers and the store.
    ~ListsFixture() override { runtime.shutdown(); }

    // A session as a login reply would leave it, with a token the server accepts.
    void signIn(const std::string& account, const std::string& community) {
        std::string token;
        server.withState([&](CommunityState& state) { token = state.issueToken(account); });
        runtime.context().session.update([&](SessionValues& v) {
            v.userID = account;
            v.communityID = community;
            v.token = token;
        });
    }
    void switchCommunity(const std::string& community) {
        runtime.context().session.update([&](SessionValues& v) { v.communityID = community; });
    }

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
