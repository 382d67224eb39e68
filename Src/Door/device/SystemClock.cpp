/*
 * Reads the system clock and converts moments to the device's local calendar through localtime_r.
 */
#include "Door/device/SystemClock.h"

#include <ctime>

namespace briarton {

Date SystemClock::now() const { return briarton::now(); }

LocalDateTime SystemClock::toLocal(Date moment) const {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(moment));
    std::tm tm{};
    localtime_r(&seconds, &tm);
    // tm counts years from 1900 and months from zero; both are shifted to calendar values.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace briarton
