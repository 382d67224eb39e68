#pragma once

#include <string>

namespace briarton {

// Takes each successful opening, to store it and upload it later.
class OpenDoorRecorder {
public:
    virtual ~OpenDoorRecorder() = default;
    // The device number as lower-case hexadecimal text without leading zeros; the open type "01"
    // for an automatic opening, "02" for one the user asked for. False when the opening could not
    // be kept (no store this run, or the store refused it).
    virtual bool saveOpenDoorList(const std::string& deviceId, const std::string& openType) = 0;
};

}  // namespace briarton
