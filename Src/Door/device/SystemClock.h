#pragma once

#include "Door/device/Clock.h"

namespace briarton {

// The system's clock, read in the device's time zone.
class SystemClock final : public Clock {
public:
    Date now() const override;
    LocalDateTime toLocal(Date moment) const override;
};

}  // namespace briarton
