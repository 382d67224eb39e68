#pragma once

#include <compare>

#include "Foundation/Date.h"

namespace briarton {

// A calendar date and wall-clock time in the device's time zone, as the door controllers read it.
struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

// The current moment and its local calendar reading. Injected so that tests run on virtual time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Date now() const = 0;
    virtual LocalDateTime toLocal(Date moment) const = 0;
};

}  // namespace briarton
