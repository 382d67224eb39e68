/*
 * Runs each configuration request through the service and posts the outcome under its own
 * configuration announcement. Four of them pass the reply through withRequestField, which copies
 * one field of the request into the posted record; the others post the service's optional result
 * as it came. The web-photo upload encodes the picture to JPEG before any request is sent and
 * answers a picture it cannot encode itself.
 */
#include "Business/Processor/SystemConfigProcessor.h"

#include "Business/Image/JpegEncoder.h"
#include "Communication/Families/ImageUploadRequests.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

Dict SystemConfigProcessor::withRequestField(std::optional<Dict> result, const RequestArgument& dic, const char* key) {
    // Anything but an object reply, such as a missing body or a list, is replaced by an empty
    // object, so the added field always has a record to go into.
    Dict copy = result && result->is_object() ? std::move(*result) : Dict::object();
    if (dic && dic->is_object()) {
        // The field is copied only when the request has it and it is not null; with request
        // {"dataType": "5"} and reply {"list": []} the post is {"list": [], "dataType": "5"}.
        if (const auto it = dic->find(key); it != dic->end() && !it->is_null()) {
            copy[key] = *it;
        }
    }
    return copy;
}

void SystemConfigProcessor::requestDictionaryWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kDictionary,
               withRequestField(service().requestDictionaryWithDic(dic), dic, "dataType"));
}

void SystemConfigProcessor::requestpageConfigWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kPageConfig,
               withRequestField(service().requestpageConfigWithDic(dic), dic, "settingType"));
}

void SystemConfigProcessor::requestExpandConfigWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kExpandConfig,
               withRequestField(service().requestExpandConfigWithDic(dic), dic, "settingType"));
}

void SystemConfigProcessor::requestAdConfigWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kAdConfig,
               withRequestField(service().requestAdConfigWithDic(dic), dic, "advertRegion"));
}

void SystemConfigProcessor::requestDepartmentListWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kDepartmentList, service().requestDepartmentListWithDic(dic));
}

void SystemConfigProcessor::requestServiceConfigWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kServiceConfig, service().requestServiceConfigWithDic(dic));
}

void SystemConfigProcessor::requestStartAdConfigWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kStartAdConfig, service().requestStartAdConfigWithDic(dic));
}

void SystemConfigProcessor::requestYellowPageListWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kYellowPageList, service().requestYellowPageListWithDic(dic));
}

void SystemConfigProcessor::requestYellowPageMoreWithDic(const RequestArgument& dic) {
    // Sends the same list request as requestYellowPageListWithDic and differs only in the
    // announcement it posts under.
    postResult(ConfigAnnouncements::kYellowPageMore, service().requestYellowPageListWithDic(dic));
}

void SystemConfigProcessor::requestPhoneDialOutWithDic(const RequestArgument& dic) {
    postResult(ConfigAnnouncements::kPhoneDialOut, service().requestPhoneDialOutWithDic(dic));
}

void SystemConfigProcessor::uploadImageToServerWithDic(const RequestArgument& dic) {
    std::optional<std::string> jpeg;
    std::string fileType;
    if (dic && dic->is_object()) {
        // Here fileIds holds a single picture, not a list; a missing or undecodable picture leaves
        // jpeg empty.
        if (const auto picture = dic->find("fileIds"); picture != dic->end()) {
            if (const auto decoded = Picture::fromDict(*picture)) {
                jpeg = JpegEncoder::encode(*decoded);
            }
        }
        if (const auto type = dic->find("fileType"); type != dic->end() && type->is_string()) {
            fileType = type->get<std::string>();
        }
    }
    // Without a JPEG no request is sent; the failure record has the same ResultCode "-1" and
    // description as a failed account upload.
    if (!jpeg) {
        Dict failure = Dict::object();
        failure["ResultCode"] = "-1";
        failure["ResultDesc"] = ImageUploadRequests::kUploadFailed;
        postResult(ConfigAnnouncements::kUploadImage, std::move(failure));
        return;
    }
    postResult(ConfigAnnouncements::kUploadImage, service().uploadImageToServer(kWebPhotoName, *jpeg, fileType));
}

void SystemConfigProcessor::uploadStatisticsInfoWithDic(const RequestArgument& dic) {
    (void)service().uploadStatisticsInfoWithDic(dic);
}

}  // namespace briarton
