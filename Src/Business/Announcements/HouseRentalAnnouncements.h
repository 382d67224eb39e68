#pragma once

#include "Foundation/Announcement.h"

namespace briarton::HouseRentalAnnouncements {

// What the rental manager announces: publishing a listing, the user's own listings and what can be
// done to them, the public rental list and the commission setting.
inline constexpr Announcement kIssue{"REQUEST_ISSUE_HOUSERENTAL_RESPONSE"};
inline constexpr Announcement kOwnList{"REQUEST_ISSUEHOUSE_LIST_RESPONSE"};
inline constexpr Announcement kOwnMoreList{"REQUEST_ISSUEHOUSE_MORELIST_RESPONSE"};
inline constexpr Announcement kOwnDetail{"REQUEST_ISSUEHOUSE_DETAIL_RESPONSE"};
inline constexpr Announcement kUndo{"REQUEST_UNDO_MYHOUSE_RESPONSE"};
inline constexpr Announcement kDelete{"REQUEST_DELETE_MYHOUSE_RESPONSE"};
inline constexpr Announcement kRefresh{"REQUEST_REFRESH_MYHOUSE_RESPONSE"};
// Shared with the room search of house binding; the replies carry the rental list's request tag
// (AccountAnnouncements) so that each reaches only the screens of its own request.
inline constexpr Announcement kPublicList{"REQUEST_HOUSE_LIST_RESPONSE"};
inline constexpr Announcement kPublicMoreList{"REQUEST_HOUSE_MORELIST_RESPONSE"};
inline constexpr Announcement kCommission{"REQUEST_GET_COMMISSIONSETTING_RESPONSE"};

}  // namespace briarton::HouseRentalAnnouncements
