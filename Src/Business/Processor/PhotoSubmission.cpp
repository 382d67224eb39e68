/*
 * Uploads a form's photos one at a time and builds the form that names them. uploadPhotos reads
 * each picture from fileIds, encodes it as JPEG and uploads it, stopping at the first failure.
 * produceRequestDic copies the known keys and joins the returned paths. failureResult is what the
 * callers post when uploadPhotos returns nothing.
 */
#include "Business/Processor/PhotoSubmission.h"

#include "Business/Image/JpegEncoder.h"
#include "Business/Image/Picture.h"
#include "Communication/ServiceInterface.h"
#include "Foundation/Log.h"

namespace briarton {

std::optional<std::vector<std::string>> PhotoSubmission::uploadPhotos(ServiceInterface& service,
                                                                     const RequestArgument& input,
                                                                     const std::string& fileType) {
    std::vector<std::string> paths;
    // No input, a non-object input or no fileIds counts as choosing no photo, not as a failure, so
    // the form is sent without photos.
    if (!input || !input->is_object()) {
        return paths;
    }
    const auto photos = input->find(kPhotosKey);
    if (photos == input->end() || photos->is_null()) {
        return paths;
    }
    // A fileIds that is present but not a list is a failure rather than no photo.
    if (!photos->is_array()) {
        spdlog::error("PhotoSubmission uploadPhotos: the photos are not a list");
        return std::nullopt;
    }
    for (std::size_t i = 0; i < photos->size(); ++i) {
        const auto picture = Picture::fromDict((*photos)[i]);
        const auto jpeg = picture ? JpegEncoder::encode(*picture) : std::nullopt;
        if (!jpeg) {
            spdlog::error("PhotoSubmission uploadPhotos: photo {} cannot be encoded", i);
            return std::nullopt;
        }
        // The upload name is the photo's index, so the second photo is named "1".
        const auto result = service.uploadImageToServer(std::to_string(i), *jpeg, fileType);
        const auto path = result && result->is_object() ? result->find("imageServerPath") : Dict::const_iterator{};
        // A reply without a non-empty string imageServerPath counts as a failed upload.
        if (!result || !result->is_object() || path == result->end() || !path->is_string() ||
            path->get_ref<const std::string&>().empty()) {
            spdlog::error("PhotoSubmission uploadPhotos: photo {} was not uploaded", i);
            return std::nullopt;
        }
        paths.push_back(path->get<std::string>());
    }
    return paths;
}

Dict PhotoSubmission::produceRequestDic(const RequestArgument& input, std::initializer_list<const char*> knownKeys,
                                        const std::vector<std::string>& paths) {
    Dict form = Dict::object();
    if (input && input->is_object()) {
        for (const char* key : knownKeys) {
            if (const auto value = input->find(key); value != input->end() && !value->is_null()) {
                form[key] = *value;
            }
        }
    }
    if (!paths.empty()) {
        // Joined with no trailing comma: paths a, b, c give "a,b,c".
        std::string joined = paths.front();
        for (std::size_t i = 1; i < paths.size(); ++i) {
            joined += "," + paths[i];
        }
        form[kPhotosKey] = joined;
    }
    return form;
}

Dict PhotoSubmission::failureResult() {
    return Dict{{"ResultCode", "-1"}, {"ResultDesc", kUploadFailedText}};
}

}  // namespace briarton
