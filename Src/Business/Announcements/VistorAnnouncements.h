#pragma once

#include "Foundation/Announcement.h"

namespace briarton::VistorAnnouncements {

// What the visitor manager announces: the list's pages and a new invitation.
inline constexpr Announcement kList{"REQUEST_VISTOR_LIST_RESPONSE"};
inline constexpr Announcement kMoreList{"REQUEST_VISTOR_MORELIST_RESPONSE"};
inline constexpr Announcement kInvitation{"REQUEST_VISTOR_INVITATION_RESPONSE"};

}  // namespace briarton::VistorAnnouncements
