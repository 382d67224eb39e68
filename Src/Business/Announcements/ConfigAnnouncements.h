#pragma once

#include "Foundation/Announcement.h"

namespace briarton::ConfigAnnouncements {

// What the configuration manager announces: the dictionaries, the page, expand, service and
// advertisement settings, the departments and yellow pages, the phone dial-out and the uploaded
// web-page photo.
inline constexpr Announcement kDictionary{"REQUEST_DICTIOANARY_LIST_RESPONSE"};
inline constexpr Announcement kDepartmentList{"REQUEST_DEPARTMENT_LIST_RESPONSE"};
inline constexpr Announcement kPageConfig{"REQUEST_PAGE_CONFIG_RESPONSE"};
inline constexpr Announcement kExpandConfig{"REQUEST_EXPAND_CONFIG_RESPONSE"};
inline constexpr Announcement kServiceConfig{"REQUEST_SERVICE_CONFIG_RESPONSE"};
inline constexpr Announcement kAdConfig{"REQUEST_AD_CONFIG_RESPONSE"};
inline constexpr Announcement kStartAdConfig{"REQUEST_STARTAD_CONFIG_RESPONSE"};
inline constexpr Announcement kYellowPageList{"REQUEST_YELLOWPAGE_LIST_RESPONSE"};
inline constexpr Announcement kYellowPageMore{"REQUEST_YELLOWPAGE_MORE_RESPONSE"};
inline constexpr Announcement kPhoneDialOut{"REQUEST_PHONE_DIALOUT_RESPONSE"};
inline constexpr Announcement kUploadImage{"UPLOAD_IMAGE_TO_SERVER"};

}  // namespace briarton::ConfigAnnouncements
