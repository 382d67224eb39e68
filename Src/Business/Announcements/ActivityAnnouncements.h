#pragma once

#include "Foundation/Announcement.h"

namespace briarton::ActivityAnnouncements {

// What the activity manager announces: the list's pages.
inline constexpr Announcement kList{"REQUEST_ACTIVITY_LIST_RESPONSE"};
inline constexpr Announcement kMoreList{"REQUEST_ACTIVITY_MORELIST_RESPONSE"};

}  // namespace briarton::ActivityAnnouncements
