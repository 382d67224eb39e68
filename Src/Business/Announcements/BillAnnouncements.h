#pragma once

#include "Foundation/Announcement.h"

namespace briarton::BillAnnouncements {

// What the bill manager announces.
inline constexpr Announcement kBillList{"REQUEST_BILL_LIST_RESPONSE"};

}  // namespace briarton::BillAnnouncements
