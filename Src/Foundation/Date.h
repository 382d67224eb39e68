#pragma once

#include <chrono>

namespace briarton {

// A moment in time, kept to the microsecond so that a stored opening time reads back equal.
using Date = std::chrono::sys_time<std::chrono::microseconds>;

inline Date now() {
    return std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
}

}  // namespace briarton
