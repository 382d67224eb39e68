#include "Business/Processor/SystemConfigProcessor.h"

#include "Business/Image/JpegEncoder.h"
#include "Communication/Families/ImageUploadRequests.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

Dict SystemConfigProcessor::withRequestField(std::optional<Dict> result, const RequestArgument& dic, const char* key) {
    Dict copy = result && result->is_object() ? std::move(*result) : Dict::object();
    if (dic && dic->is_object()) {
        if (const auto it = dic->find(key); it != dic->end() && !it->is_null()) {
            copy[key] = *it;
        }
    }
    return copy;
}

void SystemConfigProcessor::requestDictionaryWithDic(const RequestArgument& dic) {
    postResult(kDictionaryName, withRequestField(service().requestDictionaryWithDic(dic), dic, "dataType"));
}

void SystemConfigProcessor::requestpageConfigWithDic(const RequestArgument& dic) {
    postResult(kPageConfigName, withRequestField(service().requestpageConfigWithDic(dic), dic, "settingType"));
}

void SystemConfigProcessor::requestExpandConfigWithDic(const RequestArgument& dic) {
    postResult(kExpandConfigName, withRequestField(service().requestExpandConfigWithDic(dic), dic, "settingType"));
}

void SystemConfigProcessor::requestAdConfigWithDic(const RequestArgument& dic) {
    postResult(kAdConfigName, withRequestField(service().requestAdConfigWithDic(dic), dic, "advertRegion"));
}

void SystemConfigProcessor::requestDepartmentListWithDic(const RequestArgument& dic) {
    postResult(kDepartmentListName, service().requestDepartmentListWithDic(dic));
}

void SystemConfigProcessor::requestServiceConfigWithDic(const RequestArgument& dic) {
    postResult(kServiceConfigName, service().requestServiceConfigWithDic(dic));
}

void SystemConfigProcessor::requestStartAdConfigWithDic(const RequestArgument& dic) {
    postResult(kStartAdConfigName, service().requestStartAdConfigWithDic(dic));
}

void SystemConfigProcessor::requestYellowPageListWithDic(const RequestArgument& dic) {
    postResult(kYellowPageListName, service().requestYellowPageListWithDic(dic));
}

void SystemConfigProcessor::requestYellowPageMoreWithDic(const RequestArgument& dic) {
    postResult(kYellowPageMoreName, service().requestYellowPageListWithDic(dic));
}

void SystemConfigProcessor::requestPhoneDialOutWithDic(const RequestArgument& dic) {
    postResult(kPhoneDialOutName, service().requestPhoneDialOutWithDic(dic));
}

void SystemConfigProcessor::uploadImageToServerWithDic(const RequestArgument& dic) {
    std::optional<std::string> jpeg;
    std::string fileType;
    if (dic && dic->is_object()) {
        if (const auto picture = dic->find("fileIds"); picture != dic->end()) {
            if (const auto decoded = Picture::fromDict(*picture)) {
                jpeg = JpegEncoder::encode(*decoded);
            }
        }
        if (const auto type = dic->find("fileType"); type != dic->end() && type->is_string()) {
            fileType = type->get<std::string>();
        }
    }
    if (!jpeg) {
        Dict failure = Dict::object();
        failure["ResultCode"] = "-1";
        failure["ResultDesc"] = ImageUploadRequests::kUploadFailed;
        postResult(kUploadImageName, std::move(failure));
        return;
    }
    postResult(kUploadImageName, service().uploadImageToServer(kWebPhotoName, *jpeg, fileType));
}

void SystemConfigProcessor::uploadStatisticsInfoWithDic(const RequestArgument& dic) {
    (void)service().uploadStatisticsInfoWithDic(dic);
}

}  // namespace briarton
