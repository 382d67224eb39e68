#pragma once

namespace briarton {

// Posted by screens on the default center, without user info; the tab bar controller slides its bar
// out on the first and puts it back on the second.
inline constexpr const char* kHideTabBarWhenPushViewController = "kHideTabBarWhenPushViewController";
inline constexpr const char* kShowTabBarWhenPopViewController = "kShowTabBarWhenPopViewController";

// Posted with a push payload as user info when the user opens a push message.
inline constexpr const char* APNS_NOTICE_JUMP_WEBVIEW = "APNS_NOTICE_JUMP_WEBVIEW";

}  // namespace briarton
