// The account operations of SystemAccountProcessor: the room search, the requests of the completeInfo
// and systemfeedback modules, and the portrait's uploads.
#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Image/JpegEncoder.h"
#include "Business/Processor/SystemAccountProcessor.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {

// Posts the announcement's raw name with the result as user info, or with nullptr when the service
// gave no result, so a handler of these posts must allow for an empty one.
void postResult(NotificationCenter& center, const Announcement& announcement, const std::optional<Dict>& result) {
    center.post(announcement.raw(), result ? makeUserInfo(*result) : nullptr);
}

}  // namespace

// Defines a member that hands the request straight to the service method of the same name and
// posts what comes back under the given announcement, an absent result included.
#define BRIARTON_FORWARD(method, name)                                         \
    void SystemAccountProcessor::method(const RequestArgument& dic) {          \
        postResult(center_, AccountAnnouncements::name, service_.method(dic)); \
    }

BRIARTON_FORWARD(requestAlterTelForCodeWithDic, kAlterTelForCode)
BRIARTON_FORWARD(requestAlterTelWithDic, kAlterTel)
BRIARTON_FORWARD(requestSuggestionWithDic, kSuggestion)
BRIARTON_FORWARD(requestPersonalInformationWithDic, kPersonalInformation)
BRIARTON_FORWARD(requestModifyPersonalInformationWithDic, kModifyPersonalInformation)
BRIARTON_FORWARD(requestRegisterHouseListWithDic, kRegisterHouseList)
BRIARTON_FORWARD(requestUserAuthentificationListWithDic, kAuthentificationHouseList)
BRIARTON_FORWARD(requestUserCheckedTypeListListWithDic, kUserCheckedTypeList)
BRIARTON_FORWARD(requestuserCheckedHouseWithDic, kCheckedHouse)
BRIARTON_FORWARD(requestDeleteRegisterHouseWithDic, kDeleteRegisterHouse)
BRIARTON_FORWARD(requestRelevanceMyHouseDetailWithDic, kRelevanceDetail)
BRIARTON_FORWARD(requestRelevanceMyHouseListWithDic, kRelevanceMyHouseList)
BRIARTON_FORWARD(requestAddRelevanceMyHouseWithDic, kAddRelevanceHouse)
BRIARTON_FORWARD(requestDeleteRelevanceMyHouseWithDic, kDeleteRelevanceHouse)
BRIARTON_FORWARD(requestCertificateUserCheckHouseWithDic, kCertificateUserCheck)
BRIARTON_FORWARD(requestMyCommunityListWithDic, kMyCommunityList)
BRIARTON_FORWARD(requestChangeMyCommunityWithDic, kChangeMyCommunity)
BRIARTON_FORWARD(requestaddMyCommunityWithDic, kAddMyCommunity)
BRIARTON_FORWARD(requestDeleteMyCommunityWithDic, kDeleteMyCommunity)

#undef BRIARTON_FORWARD

void SystemAccountProcessor::requestHouseListWithDic(const RequestArgument& dic) {
    // A reply without body becomes an empty object, so the post always carries a record for the
    // tag added below.
    Dict posted = service_.requestHouseListWithDic(dic).value_or(Dict::object());
    // The room-search tag under the request-tag key tells the handler that this house list answers
    // the room search.
    posted[AccountAnnouncements::kRequestTagKey] = AccountAnnouncements::kRoomSearchTag;
    center_.post(AccountAnnouncements::kHouseList.raw(), makeUserInfo(std::move(posted)));
}

void SystemAccountProcessor::requestIsPushMessageWithDic(const RequestArgument& dic) {
    Dict posted = service_.requestIsPushMessageWithDic(dic).value_or(Dict::object());
    // Echoes the request's canPush into the posted record, null included, when the request is an
    // object that has it; a canPush already in the reply is overwritten.
    if (dic && dic->is_object()) {
        if (const auto canPush = dic->find("canPush"); canPush != dic->end()) {
            posted["canPush"] = *canPush;
        }
    }
    center_.post(AccountAnnouncements::kPushMessage.raw(), makeUserInfo(std::move(posted)));
}

void SystemAccountProcessor::requestUploadImageWithDic(const RequestArgument& dic) {
    // A request that is not an object, or whose fileIds is missing or not a list, posts nothing at
    // all.
    if (!dic || !dic->is_object()) {
        return;
    }
    const auto pictures = dic->find("fileIds");
    if (pictures == dic->end() || !pictures->is_array()) {
        return;
    }
    const auto type = dic->find("fileType");
    // A missing or non-text fileType is sent as the empty text.
    const std::string fileType = type != dic->end() && type->is_string() ? type->get<std::string>() : "";
    // Each picture is encoded and uploaded on its own and gets its own post; its position in the
    // list is its file name, so three pictures go up as "0", "1" and "2".
    for (std::size_t index = 0; index < pictures->size(); ++index) {
        const auto picture = Picture::fromDict((*pictures)[index]);
        const auto jpeg = picture ? JpegEncoder::encode(*picture) : std::nullopt;
        // A picture that cannot be read or encoded gets a failure record with ResultCode "-1", and
        // the loop goes on to the next one.
        if (!jpeg) {
            postResult(center_, AccountAnnouncements::kUploadPortrait,
                       Dict{{"ResultCode", "-1"}, {"ResultDesc", ImageUploadRequests::kUploadFailed}});
            continue;
        }
        postResult(center_, AccountAnnouncements::kUploadPortrait,
                   service_.uploadImageToServer(std::to_string(index), *jpeg, fileType));
    }
}

}  // namespace briarton
