/*
 * Reads a deployment's settings from a JSON object onto an AppSettings whose defaults come from
 * its declaration. Each helper looks up one key and overwrites its target only when the key is
 * present and of the right type. On a wrong type it logs and leaves the old value. apply runs the
 * helpers key by key, so applying a second object changes only the keys that object names.
 * fromFile applies a file's object to a default-constructed AppSettings.
 */
#include "Platform/Qt/AppSettings.h"

#include <spdlog/spdlog.h>

#include "Foundation/SmallFile.h"

namespace briarton {

namespace {

// The text under the key; nothing when absent, and a log line when it is not a text.
std::optional<std::string> textAt(const Dict& values, const char* key) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return std::nullopt;
    }
    // A wrong type gives nothing, just as an absent key does, so the caller's target stays
    // untouched; only the log line differs.
    if (!it->is_string()) {
        spdlog::warn("AppSettings: ignoring \"{}\": not a text", key);
        return std::nullopt;
    }
    return it->get<std::string>();
}

// A present empty text does overwrite the target; doorsOf relies on this and then supplies a name
// of its own.
void text(const Dict& values, const char* key, std::string& target) {
    if (auto value = textAt(values, key)) {
        target = std::move(*value);
    }
}

// Unlike text, the target becomes engaged even for "", so an empty value stays distinct from an
// absent key.
void optionalText(const Dict& values, const char* key, std::optional<std::string>& target) {
    if (auto value = textAt(values, key)) {
        target = std::move(value);
    }
}

// A list of texts; entries that are not texts are logged and left out.
void texts(const Dict& values, const char* key, std::vector<std::string>& target) {
    const auto list = values.find(key);
    if (list == values.end()) {
        return;
    }
    if (!list->is_array()) {
        spdlog::warn("AppSettings: ignoring \"{}\": not a list", key);
        return;
    }
    // The list is cleared only once the key is known to be a list, so ["a", 3] gives {"a"}, and a
    // list with no texts leaves the target empty.
    target.clear();
    for (const Dict& entry : *list) {
        if (entry.is_string()) {
            target.push_back(entry.get<std::string>());
        } else {
            spdlog::warn("AppSettings: ignoring an entry of \"{}\" that is not a text", key);
        }
    }
}

void seconds(const Dict& values, const char* key, std::chrono::seconds& target) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return;
    }
    // The bounds are inclusive, so 0 and 3600 are kept and 3601 is not; a fractional value such as
    // 5.5 fails the integer test.
    if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 3600) {
        spdlog::warn("AppSettings: ignoring \"{}\": not a number of seconds from 0 to 3600", key);
        return;
    }
    target = std::chrono::seconds(it->get<long long>());
}

std::vector<SimulatedDoor> doorsOf(const Dict& list) {
    std::vector<SimulatedDoor> doors;
    for (const Dict& item : list) {
        // A door without a deviceId text is dropped entirely, and the remaining doors keep their
        // order.
        if (!item.is_object() || !item.contains("deviceId") || !item.at("deviceId").is_string()) {
            spdlog::warn("AppSettings: ignoring a simulated door without a deviceId text");
            continue;
        }
        SimulatedDoor door;
        door.deviceId = item.at("deviceId").get<std::string>();
        text(item, "name", door.name);
        // An absent or empty name becomes "DH" followed by the id, so "0000002A" gives
        // "DH0000002A", which puts the eight digits at characters 2 to 9 as the advertised name
        // requires.
        if (door.name.empty()) {
            door.name = "DH" + door.deviceId;
        }
        // A missing or non-integer rssi silently keeps the default of -60, with no log line,
        // unlike the other keys.
        if (const auto rssi = item.find("rssi"); rssi != item.end() && rssi->is_number_integer()) {
            door.rssi = rssi->get<int>();
        }
        doors.push_back(std::move(door));
    }
    return doors;
}

}  // namespace

void AppSettings::apply(const Dict& values) {
    // A non-object changes nothing at all, not even the service settings.
    if (!values.is_object()) {
        spdlog::warn("AppSettings: settings are not a JSON object");
        return;
    }
    service.apply(values);
    optionalText(values, "DoorFrameKey", doorFrameKey);
    optionalText(values, "DoorDevicePassword", doorDevicePassword);
    if (const auto doors = values.find("simulatedDoors"); doors != values.end()) {
        if (doors->is_array()) {
            // A present list replaces all earlier doors, and yields none if every entry is
            // rejected.
            simulatedDoors = doorsOf(*doors);
        } else {
            spdlog::warn("AppSettings: ignoring \"simulatedDoors\": not a list");
        }
    }
    texts(values, "tokenHosts", tokenHosts);
    texts(values, "bridgeHosts", bridgeHosts);
    if (const auto inRange = values.find("simulatedBeaconInRange"); inRange != values.end()) {
        if (inRange->is_boolean()) {
            simulatedBeaconInRange = inRange->get<bool>();
        } else {
            spdlog::warn("AppSettings: ignoring \"simulatedBeaconInRange\": not true or false");
        }
    }
    seconds(values, "beaconExitSeconds", beaconExitTimeout);
    seconds(values, "beaconHoldSeconds", beaconHoldTime);
    text(values, "analyticsKey", keys.analyticsKey);
    text(values, "sharingKey", keys.sharingKey);
    text(values, "weChatAppId", keys.weChatAppId);
    text(values, "weChatAppSecret", keys.weChatAppSecret);
    text(values, "qqAppId", keys.qqAppId);
    text(values, "tencentWeiboAppSecret", keys.tencentWeiboAppSecret);
    text(values, "tencentWeiboRedirectUrl", keys.tencentWeiboRedirectUrl);
    text(values, "storeLookupBase", storeLookupBase);
}

// On a read failure, the reader's reason is left in error and nothing is returned.
std::optional<AppSettings> AppSettings::fromFile(const std::filesystem::path& file, std::string* error) {
    const std::optional<Dict> values = readJsonObjectFile(file, kLargestFile, error);
    if (!values) {
        return std::nullopt;
    }
    AppSettings settings;
    settings.apply(*values);
    return settings;
}

}  // namespace briarton
