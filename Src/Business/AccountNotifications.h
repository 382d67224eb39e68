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
inline constexpr const char* kAlterTelForCode = "REQUEST_ALTERTEL_FORCODE_RESPONSE";
inline constexpr const char* kAlterTel = "REQUEST_ALTER_TEL_RESPONSE";
inline constexpr const char* kSuggestion = "REQUEST_SUGGESTION_FEEDBACK_RESPONSE";
inline constexpr const char* kPushMessage = "REQUEST_PUSH_MESSAGE_RESPONSE";
inline constexpr const char* kPersonalInformation = "REQUEST_PERSONAL_INFORMATION_RESPONSE";
inline constexpr const char* kModifyPersonalInformation = "REQUEST_MODIFYPERSONAL_INFORMATION_RESPONSE";
inline constexpr const char* kRegisterHouseList = "REQUEST_REGISTER_HOUSELIST_RESPONSE";
inline constexpr const char* kAuthentificationHouseList = "REQUEST_AUTHENTIFICATION_HOUSELIST_RESPONSE";
inline constexpr const char* kUserCheckedTypeList = "REQUEST_USERCHECKED_TYPELIST_RESPONSE";
inline constexpr const char* kCheckedHouse = "REQUEST_CHECHED_HOUSE_RESPONSE";
inline constexpr const char* kDeleteRegisterHouse = "REQUEST_DELETE_REGISTERHOUSE_RESPONSE";
inline constexpr const char* kRelevanceDetail = "REQUEST_RELEVANCE_DETAIL_RESPONSE";
inline constexpr const char* kRelevanceMyHouseList = "REQUEST_RELEVANCE_MYHOUSELIST_RESPONSE";
inline constexpr const char* kAddRelevanceHouse = "REQUEST_ADD_RELEVANCEHOUSE_RESPONSE";
inline constexpr const char* kDeleteRelevanceHouse = "REQUEST_DELETE_RELEVANCEHOUSE_RESPONSE";
inline constexpr const char* kCertificateUserCheck = "REQUEST_CERTIFICATE_USERCHECK_RESPONSE";
inline constexpr const char* kMyCommunityList = "REQUEST_MYCOMMUNITY_LIST_RESPONSE";
inline constexpr const char* kChangeMyCommunity = "REQUEST_CHANGE_MYCOMMUNITY_RESPONSE";
inline constexpr const char* kAddMyCommunity = "REQUEST_ADD_MYCOMMUNITY_RESPONSE";
inline constexpr const char* kDeleteMyCommunity = "REQUEST_DELETE_MYCOMMUNITY_RESPONSE";
// The portrait's uploads: the processor's results, which the manager announces with "_UI" appended
// like the others (the screens know only the "_UI" name).
inline constexpr const char* kUploadPortrait = "REQUEST_UPLOAD_PORTRAIT_RESPONSE";

// The room search and the public rental list share REQUEST_HOUSE_LIST_RESPONSE_UI. Each reply
// carries kRequestTagKey naming its request (also a reply without any result), so that each screen
// takes only the replies of its own request; each manager announces only the replies of its own.
inline constexpr const char* kRequestTagKey = "requestTag";
inline constexpr const char* kRoomSearchTag = "roomSearch";
inline constexpr const char* kHouseRentalListTag = "houseRentalList";

// Posted by the screens themselves when the user logs out.
inline constexpr const char* kLogoutUI = "REQUEST_LOGOUT_ACCOUNT_RESPONSE_UI";

}  // namespace briarton::AccountNotifications
