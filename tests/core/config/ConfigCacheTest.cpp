/*
 * Checks how SystemConfigManager caches server configuration rows: with their value, version and
 * setting level, which replies replace a row and which leave it, under which community a late
 * reply is filed, and how the start-up advertisement is stored. Each test sends a request, waits
 * for its announcement through counters fed by observers set up in the fixture, then reads the row
 * back by its key and inspects what the local server received. VersionCheck reuses the fixture to
 * check the start-up version step, which keeps the stored application version row in step and
 * deletes other rows only when the version changed.
 */
#include <gtest/gtest.h>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "Business/BusinessManager/VersionUpdateManager.h"
#include "Foundation/SystemUtils.h"
#include "support/CommunityServer/LocalCommunity.h"

namespace briarton {
namespace {

// Endpoint paths used both to read back the requests the server received and to script or hold its
// replies.
constexpr const char* kPage = "/ws/appconfig/findFirstPageModuleList";
constexpr const char* kAd = "/ws/appconfig/findAdvertList";

// The demo community, a store in a fresh folder and the configuration manager, with a session of
// the owner of community C001 whose token the server knows.
class ConfigCache : public test::SignedInAppTest {
protected:
    // Shuts the runtime down before the members it uses are destroyed.
    ~ConfigCache() override { runtime.shutdown(); }

    // Waits on a count rather than on equality, so announcements from earlier requests in the same
    // test are allowed for.
    void waitFor(const char* uiName, std::size_t count) {
        ASSERT_TRUE(loop.runUntil([&] { return announced[uiName] >= count; }));
    }
    SystemConfigManager::Record row(const std::string& key) { return configs.systemConfigWithKey(key); }

    SystemConfigManager configs{runtime.context()};
    // Number of announcements seen for each ui name; it is declared before observations because
    // the observers started there increment it.
    std::map<std::string, std::size_t> announced;
    // Starts an observer for each of the four config announcements while the fixture is built, and
    // keeps what addObserver returns for as long as the fixture lives.
    std::vector<Observation> observations = [this] {
        std::vector<Observation> list;
        for (const char* name : {ConfigAnnouncements::kPageConfig.ui(), ConfigAnnouncements::kAdConfig.ui(),
                                 ConfigAnnouncements::kExpandConfig.ui(), ConfigAnnouncements::kStartAdConfig.ui()}) {
            list.push_back(center.addObserver(name, [this, name](const Notification&) { ++announced[name]; }));
        }
        return list;
    }();
};

TEST_F(ConfigCache, ARoundTripCachesValueAndVersionAndANonNewReplyKeepsThem) {
    configs.requestpageConfig(std::string("03"), std::string("01"));
    waitFor(ConfigAnnouncements::kPageConfig.ui(), 1);

    const auto first = server.requestsTo(kPage).at(0);
    // The first request has no cached version to send, so it carries only these two fields.
    EXPECT_EQ(first.fieldNames(), (std::vector<std::string>{"settingLevel", "settingType"})) << "no versionNo yet";
    const auto cached = row(SystemConfigManager::pageConfigKey("01"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->version(), "1");
    EXPECT_EQ(cached->settingLevel(), "03");
    // Parsed without throwing, so text that is not JSON fails the is_object assertion instead of
    // aborting the test.
    const Dict text = Dict::parse(cached->value().value_or(""), nullptr, false);
    ASSERT_TRUE(text.is_object());
    // The demo community's page configuration has 13 entries in matchList.
    EXPECT_EQ(text["data"]["matchList"].size(), 13u);
    // Kept so the later replies can be shown to leave the stored text unchanged.
    const auto value = cached->value();

    // The server has nothing newer: the row stays as it was.
    configs.requestpageConfig(cached->settingLevel(), std::string("01"));
    waitFor(ConfigAnnouncements::kPageConfig.ui(), 2);
    // The second request sends the cached version "1", and the server's unscripted reply has
    // nothing newer.
    EXPECT_EQ(server.requestsTo(kPage).at(1).field("versionNo"), "1");
    // Replies that say "not new" or bring nothing leave it too, the module rows included.
    server.scriptReply(kPage, {200, R"({"error":"0","data":{"isNew":"0","versionNo":"9","settingLevel":"01"}})"});
    configs.requestpageConfig(std::string("03"), std::string("01"));
    // A reply with isNew 1 but no version or list must not change it either.
    server.scriptReply(kPage, {200, R"({"error":"0","data":{"isNew":1}})"});
    configs.requestpageConfig(std::string("03"), std::string("01"));
    // The two scripted replies bring the announcement count to four.
    waitFor(ConfigAnnouncements::kPageConfig.ui(), 4);
    const auto kept = row(SystemConfigManager::pageConfigKey("01"));
    EXPECT_EQ(kept->version(), "1");
    EXPECT_EQ(kept->settingLevel(), "03");
    EXPECT_EQ(kept->value(), value);
    // Still exactly one row: none of the replies added rows of their own.
    EXPECT_EQ(configs.systemConfigs().size(), 1u);
}

// Unlike the page reply, an expand reply that carries matchList replaces the row even with isNew
// "0"; an empty list counts. A reply without one leaves the row as it was.
TEST_F(ConfigCache, AnExpandReplyReplacesItsRowAlsoWhenNotNewButNeverWithNothing) {
    constexpr const char* kExpand = "/ws/appconfig/belowPositionModuleList";
    configs.requestExpandConfig(std::string("03"), std::string("01"));
    waitFor(ConfigAnnouncements::kExpandConfig.ui(), 1);
    const std::string key = SystemConfigManager::expandConfigKey("01");
    ASSERT_TRUE(row(key));
    EXPECT_EQ(row(key)->version(), "1");

    // "Not new", yet it brings its module rows: they replace the cached ones.
    server.scriptReply(kExpand, {200, R"({"error":"0","data":{"isNew":"0","versionNo":"2","settingLevel":"02",)"
                                      R"("matchList":[]}})"});
    configs.requestExpandConfig(std::string("03"), std::string("01"));
    waitFor(ConfigAnnouncements::kExpandConfig.ui(), 2);
    const auto replaced = row(key);
    EXPECT_EQ(replaced->version(), "2");
    EXPECT_EQ(replaced->settingLevel(), "02");
    const Dict text = Dict::parse(replaced->value().value_or(""), nullptr, false);
    EXPECT_EQ(text["data"]["matchList"], Dict::array());

    // A reply that brings nothing leaves the row as it was.
    server.scriptReply(kExpand, {200, R"({"error":"0","data":{"isNew":1}})"});
    configs.requestExpandConfig(std::string("03"), std::string("01"));
    waitFor(ConfigAnnouncements::kExpandConfig.ui(), 3);
    EXPECT_EQ(row(key)->version(), "2");
    EXPECT_EQ(row(key)->value(), replaced->value());
}

TEST_F(ConfigCache, AReplyIsFiledUnderTheCommunityOfItsRequest) {
    // Holding the reply makes sure the community changes after the request is sent but before its
    // answer is stored.
    server.holdReplies(kAd);
    configs.requestAdConfig(std::string("03"), std::string("05"));
    ASSERT_TRUE(server.waitForRequests(kAd, 1));
    switchCommunity("C002");  // the user switches community while the reply is on its way
    server.releaseReplies(kAd);
    waitFor(ConfigAnnouncements::kAdConfig.ui(), 1);

    EXPECT_FALSE(row(SystemConfigManager::adConfigKey("05", "C002"))) << "nothing in the new community";
    switchCommunity("C001");
    // The literal key pins the stored form of the key for type 05 in community C001, the community
    // the request was made in.
    const auto cached = row("KEY_AD_COMFIG_TYPE_HOME_05_C001");
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->communityID(), "C001");
    EXPECT_EQ(cached->version(), "1");
}

TEST_F(ConfigCache, TheStartUpAdvertisementReplacesItsPictureAndLevelButHasNoVersion) {
    configs.requestStartAdConfig(std::string("03"), std::string("C001"));
    waitFor(ConfigAnnouncements::kStartAdConfig.ui(), 1);
    const auto cached = row(SystemConfigManager::kStartAdConfigKey);
    ASSERT_TRUE(cached);
    // The value is stored percent-escaped, so it is decoded before being compared with the
    // server's picture address.
    EXPECT_EQ(SystemUtils::decodeFromPercentEscapeString(cached->value().value_or("")),
              server.origin() + "/backend/pictures/pool.png")
        << "the server's own picture, percent-escaped";
    EXPECT_EQ(cached->settingLevel(), "03");
    // Has no version, unlike the other config rows.
    EXPECT_FALSE(cached->version());
    const auto sent = server.requestsTo("/ws/appconfig/findStartPageModuleList").at(0);
    EXPECT_EQ(sent.field("deviceType"), "02");
    EXPECT_EQ(sent.field("communityId"), "C001");
}

// The start-up version check, on the main thread.
struct VersionCase {
    // Also becomes the name of the instantiated test.
    const char* name;
    bool firstRun;
    std::optional<const char*> stored;  // the stored application version, if any
    bool purged;                        // the other rows are gone afterwards
};

class VersionCheck : public ConfigCache, public ::testing::WithParamInterface<VersionCase> {};

// Seeds a row for one account in C001 and, when the case has one, an application version row
// without account or community, saves them, then runs the check with current version "1.1".
TEST_P(VersionCheck, KeepsTheStoredVersionInStepAndPurgesOnlyOnAChange) {
    const VersionCase& c = GetParam();
    VersionUpdateManager versions{runtime.context()};
    auto cached = configs.newSystemConfig();
    cached->setKey(std::string("KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE"));
    cached->setSystemAccountID(std::string("13800000001"));
    cached->setCommunityID(std::string("C001"));
    cached->setValue(std::string("2026-01-01 10:00:00"));
    ASSERT_TRUE(configs.insertSystemConfig(cached));
    if (c.stored) {
        auto version = configs.newSystemConfig();
        version->setKey(std::string("KEY_APP_VERSION"));
        version->setValue(std::string(*c.stored));
        ASSERT_TRUE(configs.insertSystemConfig(version));
    }
    ASSERT_TRUE(configs.save());

    versions.initVersionDataBeforeApplicationFinishLaunching(c.firstRun, "1.1");

    const auto version = configs.systemConfigForAllUserWithKey(std::string("KEY_APP_VERSION"));
    ASSERT_TRUE(version);
    // The stored version survives only on a first run that has one; every other case ends with
    // "1.1".
    EXPECT_EQ(version->value(), c.firstRun && c.stored ? std::optional<std::string>(*c.stored) : "1.1");
    // Per the cases, the account row is deleted only when it is not a first run and the stored
    // version differs from "1.1" or is missing: "update" (1.0) and "noVersionRow" purge, while
    // "sameVersion" and both first runs keep it.
    EXPECT_EQ(!row("KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE"), c.purged);
}

// The last argument names each instance after its case, such as
// Runs/VersionCheck.KeepsTheStoredVersionInStepAndPurgesOnlyOnAChange/update.
INSTANTIATE_TEST_SUITE_P(Runs, VersionCheck,
                         ::testing::Values(VersionCase{"firstRunWithoutVersion", true, std::nullopt, false},
                                           VersionCase{"firstRunWithVersion", true, "1.0", false},
                                           VersionCase{"sameVersion", false, "1.1", false},
                                           VersionCase{"update", false, "1.0", true},
                                           VersionCase{"noVersionRow", false, std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton
