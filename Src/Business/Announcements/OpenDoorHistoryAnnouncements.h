#pragma once

#include "Foundation/Announcement.h"

namespace briarton::OpenDoorHistoryAnnouncements {

// The door-record upload's result. The manager keeps it to itself: no screen waits for it.
inline constexpr Announcement kUpload{"REQUEST_UPLOAD_OPENDOORLIST_RESPONSE"};

}  // namespace briarton::OpenDoorHistoryAnnouncements
