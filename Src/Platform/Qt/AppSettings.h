#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Communication/ServiceSettings.h"
#include "Foundation/Dict.h"

namespace briarton {

// A door controller of the simulated air, for machines without a Bluetooth adapter and for the
// demo: it answers with the door settings' key and password.
struct SimulatedDoor {
    std::string deviceId;  // eight hexadecimal digits, as the door list names it
    std::string name;      // the advertised name; characters 2 to 9 carry the device number
    int rssi = -60;
};

// The application ids and keys of the outside services; none is compiled in.
struct ThirdPartyKeys {
    std::string analyticsKey;
    std::string sharingKey;
    std::string weChatAppId;
    std::string weChatAppSecret;
    std::string qqAppId;
    std::string tencentWeiboAppSecret;
    std::string tencentWeiboRedirectUrl;
};

// Everything a deployment sets about the app, from one JSON object: the community server
// (the keys of ServiceSettings), the door secrets ("DoorFrameKey", "DoorDevicePassword", which
// otherwise come from the user defaults), "simulatedDoors" (a list of {"deviceId", "name",
// "rssi"}: doors are then opened among these instead of over the adapter, and a simulated door
// beacon stands at them, "simulatedBeaconInRange" saying whether the phone starts near it), the
// door beacon region's "beaconExitSeconds" (no beacon heard this long: outside) and
// "beaconHoldSeconds" (back inside sooner after leaving: no new automatic opening), and the outside
// services' keys ("analyticsKey", "sharingKey", "weChatAppId", "weChatAppSecret", "qqAppId",
// "tencentWeiboAppSecret", "tencentWeiboRedirectUrl") and "tokenHosts" (a list of origins, such as
// "https://pages.example.net:8443", whose pages may receive the login token besides the
// configured servers') and "bridgeHosts" (a list of origins whose pages may, besides the configured
// servers' pages, ask the app for a photo or a payment), and "storeLookupBase" (the address of the
// store's lookup service for the version check; none by default, as this build comes from no store).
struct AppSettings {
    // The file named by the environment variable, when set.
    static constexpr const char* kEnvironmentVariable = "BRIARTON_SETTINGS";
    static constexpr std::size_t kLargestFile = ServiceSettings::kLargestFile;

    ServiceSettings service;
    std::optional<std::string> doorFrameKey;
    std::optional<std::string> doorDevicePassword;
    std::vector<SimulatedDoor> simulatedDoors;
    bool simulatedBeaconInRange = false;
    std::chrono::seconds beaconExitTimeout{10};
    std::chrono::seconds beaconHoldTime{5};
    ThirdPartyKeys keys;
    std::vector<std::string> tokenHosts;
    std::vector<std::string> bridgeHosts;
    std::string storeLookupBase;

    // Absent keys keep their value; a key of the wrong type is logged and ignored.
    void apply(const Dict& values);

    // The defaults overridden by the file; nothing, and the reason in one line, when the file is no
    // readable regular file of at most kLargestFile bytes or holds no JSON object.
    static std::optional<AppSettings> fromFile(const std::filesystem::path& file, std::string* error);
};

}  // namespace briarton
