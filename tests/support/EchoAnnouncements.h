#pragma once

#include "Foundation/Announcement.h"

namespace briarton::test::EchoAnnouncements {

// What the echo manager of the tests announces.
inline constexpr Announcement kEcho{"REQUEST_ECHO_RESPONSE"};
inline constexpr Announcement kNothing{"REQUEST_NOTHING_RESPONSE"};

}  // namespace briarton::test::EchoAnnouncements
