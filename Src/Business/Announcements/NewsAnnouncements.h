#pragma once

#include "Foundation/Announcement.h"

namespace briarton::NewsAnnouncements {

// What the notice manager announces: the list's pages.
inline constexpr Announcement kList{"REQUEST_NEWS_LIST_RESPONSE"};
inline constexpr Announcement kMoreList{"REQUEST_NEWS_MORELIST_RESPONSE"};

}  // namespace briarton::NewsAnnouncements
