#pragma once

#include "Foundation/Announcement.h"

namespace briarton::CommunityNewsAnnouncements {

// What the community news manager announces: the list's pages, collecting and praising.
inline constexpr Announcement kList{"REQUEST_COMMUNITYNEWS_LIST_RESPONSE"};
inline constexpr Announcement kMoreList{"REQUEST_COMMUNITYNEWS_MORELIST_RESPONSE"};
inline constexpr Announcement kAddCollect{"REQUEST_ADD_COLLECT_RESPONSE"};
inline constexpr Announcement kRemoveCollect{"REQUEST_REMOVE_COLLECT_RESPONSE"};
inline constexpr Announcement kPraise{"REQUEST_PRAISE_COMMUNITYNEWS_RESPONSE"};

}  // namespace briarton::CommunityNewsAnnouncements
