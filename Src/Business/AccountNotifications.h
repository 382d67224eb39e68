#pragma once

namespace briarton::AccountNotifications {

// Raw results, posted by the account processor on the worker thread; the account manager announces
// each to the screens under the same name with "_UI" appended.
inline constexpr const char* kLogin = "REQUEST_USER_LOGIN_RESPONSE";
inline constexpr const char* kCommunityList = "REQUEST_COMMUNITY_LIST_RESPONSE";
inline constexpr const char* kBuildingList = "REQUEST_BUILDING_LIST_RESPONSE";
inline constexpr const char* kHouseList = "REQUEST_HOUSE_LIST_RESPONSE";
inline constexpr const char* kVerifyOwner = "REQUEST_VERIFY_OWNER_RESPONSE";
inline constexpr const char* kVerifyCode = "REQUEST_VERIFY_CODE_RESPONSE";
inline constexpr const char* kRegisterInfo = "REQUEST_REGISTER_INFO_RESPONSE";
inline constexpr const char* kForgetPasswordForCode = "REQUEST_FORGRTPASSWD_FORCODE_RESPONSE";
inline constexpr const char* kForgetPassword = "REQUEST_FORGET_PASSWORD_RESPONSE";
inline constexpr const char* kModifyPassword = "REQUEST_MODIFY_PASSWORD_RESPONSE";
inline constexpr const char* kCallCenterList = "REQUEST_CEALLCENTER_LIST_RESPONSE";
inline constexpr const char* kUnreadCount = "REQUEST_UNREAD_COUNT_RESPONSE";
inline constexpr const char* kShoppingToken = "REQUEST_SHOPPING_TOKEN_RESPONSE";

// Posted by the screens themselves when the user logs out.
inline constexpr const char* kLogoutUI = "REQUEST_LOGOUT_ACCOUNT_RESPONSE_UI";

}  // namespace briarton::AccountNotifications
