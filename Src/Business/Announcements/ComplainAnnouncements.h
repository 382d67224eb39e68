#pragma once

#include "Foundation/Announcement.h"

namespace briarton::ComplainAnnouncements {

// What the complaint manager announces: the list's pages, a submission, the public places and a
// complaint's detail.
inline constexpr Announcement kList{"REQUEST_COMPLAIN_LIST_RESPONSE"};
inline constexpr Announcement kMoreList{"REQUEST_COMPLAIN_MORELIST_RESPONSE"};
inline constexpr Announcement kSubmit{"REQUEST_COMPLAIN_SUBMIT_RESPONSE"};
inline constexpr Announcement kPublicAddress{"REQUEST_PUBLIC_ADDRESSLIST_RESPONSE"};
inline constexpr Announcement kDetail{"REQUEST_COMPLAIN_DETAIL_RESPONSE"};

}  // namespace briarton::ComplainAnnouncements
