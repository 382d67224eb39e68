#pragma once

#include "Foundation/Announcement.h"
#include "Foundation/Dict.h"

namespace briarton::AccountAnnouncements {

// What the account manager announces: the account processor posts each raw result on the worker
// thread, and the manager passes it on to the screens under its "_UI" name.
inline constexpr Announcement kLogin{"REQUEST_USER_LOGIN_RESPONSE"};
inline constexpr Announcement kCommunityList{"REQUEST_COMMUNITY_LIST_RESPONSE"};
inline constexpr Announcement kBuildingList{"REQUEST_BUILDING_LIST_RESPONSE"};
inline constexpr Announcement kHouseList{"REQUEST_HOUSE_LIST_RESPONSE"};
inline constexpr Announcement kVerifyOwner{"REQUEST_VERIFY_OWNER_RESPONSE"};
inline constexpr Announcement kVerifyCode{"REQUEST_VERIFY_CODE_RESPONSE"};
inline constexpr Announcement kRegisterInfo{"REQUEST_REGISTER_INFO_RESPONSE"};
inline constexpr Announcement kForgetPasswordForCode{"REQUEST_FORGRTPASSWD_FORCODE_RESPONSE"};
inline constexpr Announcement kForgetPassword{"REQUEST_FORGET_PASSWORD_RESPONSE"};
inline constexpr Announcement kModifyPassword{"REQUEST_MODIFY_PASSWORD_RESPONSE"};
inline constexpr Announcement kCallCenterList{"REQUEST_CEALLCENTER_LIST_RESPONSE"};
inline constexpr Announcement kUnreadCount{"REQUEST_UNREAD_COUNT_RESPONSE"};
inline constexpr Announcement kShoppingToken{"REQUEST_SHOPPING_TOKEN_RESPONSE"};
inline constexpr Announcement kAlterTelForCode{"REQUEST_ALTERTEL_FORCODE_RESPONSE"};
inline constexpr Announcement kAlterTel{"REQUEST_ALTER_TEL_RESPONSE"};
inline constexpr Announcement kSuggestion{"REQUEST_SUGGESTION_FEEDBACK_RESPONSE"};
inline constexpr Announcement kPushMessage{"REQUEST_PUSH_MESSAGE_RESPONSE"};
inline constexpr Announcement kPersonalInformation{"REQUEST_PERSONAL_INFORMATION_RESPONSE"};
inline constexpr Announcement kModifyPersonalInformation{"REQUEST_MODIFYPERSONAL_INFORMATION_RESPONSE"};
inline constexpr Announcement kRegisterHouseList{"REQUEST_REGISTER_HOUSELIST_RESPONSE"};
inline constexpr Announcement kAuthentificationHouseList{"REQUEST_AUTHENTIFICATION_HOUSELIST_RESPONSE"};
inline constexpr Announcement kUserCheckedTypeList{"REQUEST_USERCHECKED_TYPELIST_RESPONSE"};
inline constexpr Announcement kCheckedHouse{"REQUEST_CHECHED_HOUSE_RESPONSE"};
inline constexpr Announcement kDeleteRegisterHouse{"REQUEST_DELETE_REGISTERHOUSE_RESPONSE"};
inline constexpr Announcement kRelevanceDetail{"REQUEST_RELEVANCE_DETAIL_RESPONSE"};
inline constexpr Announcement kRelevanceMyHouseList{"REQUEST_RELEVANCE_MYHOUSELIST_RESPONSE"};
inline constexpr Announcement kAddRelevanceHouse{"REQUEST_ADD_RELEVANCEHOUSE_RESPONSE"};
inline constexpr Announcement kDeleteRelevanceHouse{"REQUEST_DELETE_RELEVANCEHOUSE_RESPONSE"};
inline constexpr Announcement kCertificateUserCheck{"REQUEST_CERTIFICATE_USERCHECK_RESPONSE"};
inline constexpr Announcement kMyCommunityList{"REQUEST_MYCOMMUNITY_LIST_RESPONSE"};
inline constexpr Announcement kChangeMyCommunity{"REQUEST_CHANGE_MYCOMMUNITY_RESPONSE"};
inline constexpr Announcement kAddMyCommunity{"REQUEST_ADD_MYCOMMUNITY_RESPONSE"};
inline constexpr Announcement kDeleteMyCommunity{"REQUEST_DELETE_MYCOMMUNITY_RESPONSE"};
// The portrait's uploads.
inline constexpr Announcement kUploadPortrait{"REQUEST_UPLOAD_PORTRAIT_RESPONSE"};

// The room search and the public rental list share REQUEST_HOUSE_LIST_RESPONSE_UI. Each reply
// carries kRequestTagKey naming its request (also a reply without any result), so that each screen
// takes only the replies of its own request; each manager announces only the replies of its own.
inline constexpr const char* kRequestTagKey = "requestTag";
inline constexpr const char* kRoomSearchTag = "roomSearch";
inline constexpr const char* kHouseRentalListTag = "houseRentalList";

// What the screens get for a tagged reply: no user info when the request had no result (the
// processor's dictionary holds nothing but the tag), as for every other empty reply.
inline UserInfo announcedTaggedReply(const UserInfo& info) {
    if (info && info->is_object() && info->size() == 1 && info->contains(kRequestTagKey)) {
        return nullptr;
    }
    return info;
}

// Every login reply carries the number of sign-outs there had been when its login was asked for.
// A reply asked for before the latest sign-out no longer counts: the manager keeps nothing of it
// and the screens leave it alone (SystemAccountManager::loginStillCounts). The raw reply of a
// password change carries it too, so that the new password is kept only if no sign-out came
// between. Never sent to the server.
inline constexpr const char* kLoginGenerationKey = "loginGeneration";

// Marks the reply of the silent re-login after an expired token, which nobody on the screens asked
// for: where it keeps the account, the community and the user type, the screens stay as they are.
// Every other login the screens ask for (a community switch, a house just bound) has the
// application build the main screen anew. Never sent to the server.
inline constexpr const char* kSilentReloginKey = "silentRelogin";

// Posted by the screens themselves: when the user logs out, and when the count of unread messages
// shows or hides the tab bar's mark.
inline constexpr const char* kLogoutUI = "REQUEST_LOGOUT_ACCOUNT_RESPONSE_UI";
inline constexpr const char* kUnreadPointUI = "ISSHOW_MY_UNREAD_POINT_UI";

}  // namespace briarton::AccountAnnouncements
