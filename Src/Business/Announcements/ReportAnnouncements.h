#pragma once

#include "Foundation/Announcement.h"

namespace briarton::ReportAnnouncements {

// What the repair-report manager announces: the list's pages, a submission, a report's status path,
// detail and appraisal.
inline constexpr Announcement kList{"REQUEST_REPORT_LIST_RESPONSE"};
inline constexpr Announcement kMoreList{"REQUEST_REPORT_MORELIST_RESPONSE"};
inline constexpr Announcement kSubmit{"REQUEST_REPORT_SUBMIT_RESPONSE"};
inline constexpr Announcement kStatusPath{"REQUEST_STATUS_PATH_RESPONSE"};
inline constexpr Announcement kAppraise{"REQUEST_ALL_APPRAISE_RESPONSE"};
inline constexpr Announcement kDetail{"REQUEST_REPORT_DETAIL_RESPONSE"};

}  // namespace briarton::ReportAnnouncements
