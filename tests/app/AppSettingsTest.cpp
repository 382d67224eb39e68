/*
 * Checks that AppSettings copies each entry of a JSON object into its own field, and that an entry
 * of the wrong type, a negative time or a malformed list element leaves the default in place
 * instead of failing the whole read. apply takes a Dict that is already parsed. fromFile reads a
 * path and returns an empty optional for a missing file, text that is not JSON, or JSON that is
 * not an object. In those cases it writes an error text that contains the path.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "Platform/Qt/AppSettings.h"
#include "support/TestSupport.h"

namespace briarton::test {
namespace {

// One document mixes well-typed and mistyped entries, so a single apply shows both behaviours:
// every right entry lands in its field, and every wrong one is skipped.
TEST(AppSettings, ReadsTheServerTheDoorsAndTheKeysAndIgnoresWhatIsMistyped) {
    AppSettings settings;
    settings.apply(Dict::parse(R"({
        "serverBase": "http://10.0.0.5:8080/backend",
        "DoorFrameKey": "00112233445566778899aabbccddeeff",
        "DoorDevicePassword": 305419896,
        "simulatedDoors": [{"deviceId": "0a1b2c3d"}, {"deviceId": "0a1b2c3e", "name": "ZQ0a1b2c3e", "rssi": -40},
                           {"name": "no id"}, 7],
        "analyticsKey": "abc",
        "weChatAppSecret": 12,
        "simulatedBeaconInRange": true,
        "beaconExitSeconds": 20,
        "beaconHoldSeconds": -1,
        "tokenHosts": ["https://pages.example.net:8443", 5],
        "bridgeHosts": "https://shop.example.net"
    })"));
    EXPECT_EQ(settings.service.serverBase, "http://10.0.0.5:8080/backend");
    EXPECT_EQ(settings.doorFrameKey, "00112233445566778899aabbccddeeff");
    EXPECT_EQ(settings.doorDevicePassword, std::nullopt) << "a number is not the password's text";
    // Four door entries go in; the one without a deviceId and the bare number 7 are dropped, which
    // leaves two.
    ASSERT_EQ(settings.simulatedDoors.size(), 2u);
    // A door without a name gets one built from its id ("0a1b2c3d" becomes "DH0a1b2c3d"), and
    // without an rssi it gets -60.
    EXPECT_EQ(settings.simulatedDoors[0].name, "DH0a1b2c3d") << "a name that carries the device number";
    EXPECT_EQ(settings.simulatedDoors[0].rssi, -60);
    EXPECT_EQ(settings.simulatedDoors[1].name, "ZQ0a1b2c3e");
    EXPECT_EQ(settings.simulatedDoors[1].rssi, -40);
    EXPECT_EQ(settings.keys.analyticsKey, "abc");
    // A number given for a text key leaves that key empty rather than converting it.
    EXPECT_EQ(settings.keys.weChatAppSecret, "");
    EXPECT_TRUE(settings.simulatedBeaconInRange);
    EXPECT_EQ(settings.beaconExitTimeout, std::chrono::seconds(20));
    EXPECT_EQ(settings.beaconHoldTime, std::chrono::seconds(5)) << "a negative time keeps the default";
    // Inside a list, the string is kept and the number 5 is dropped, so one host remains.
    EXPECT_EQ(settings.tokenHosts, std::vector<std::string>{"https://pages.example.net:8443"});
    EXPECT_TRUE(settings.bridgeHosts.empty()) << "a text is not a list";
}

// Each refusal must leave the file's full path inside the error text, whatever the reason was.
TEST(AppSettings, AFileThatIsNoJsonObjectIsRefusedWithTheReason) {
    TemporaryDirectory directory;
    const struct {
        const char* name;
        const char* content;  // none: no file
    } cases[] = {{"missing", nullptr}, {"not JSON", "serverBase=x"}, {"a list", "[1, 2]"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = directory / c.name;
        if (c.content) {
            // The missing case writes nothing, so fromFile finds no file at all.
            std::ofstream(file) << c.content;
        }
        std::string error;
        EXPECT_FALSE(AppSettings::fromFile(file, &error).has_value());
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    }
    std::ofstream(directory / "good.json") << R"({"webBase": "http://shop.test:7777"})";
    // A null error pointer is passed on this good file, so it goes along the success path only.
    const auto good = AppSettings::fromFile(directory / "good.json", nullptr);
    ASSERT_TRUE(good);
    // A file holding one key is enough to succeed.
    EXPECT_EQ(good->service.webBase, "http://shop.test:7777");
}

}  // namespace
}  // namespace briarton::test
