#pragma once

#include "Foundation/NotificationCenter.h"

namespace briarton {

// The application's one notification center, as screens reach the phone's default center. The
// application hands the same center to the business layer, so that screens and managers share it.
NotificationCenter& defaultNotificationCenter();

}  // namespace briarton
