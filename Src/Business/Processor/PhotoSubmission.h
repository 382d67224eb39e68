#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "Business/BusinessOperation.h"
#include "Foundation/Dict.h"

namespace briarton {

class ServiceInterface;

// The first half of the forms that carry photos (a new repair report, a complaint, a rental
// listing): each chosen photo goes up on its own, in the order the screen shows it, before the form
// that names the uploaded photos in fileIds.
//
// A form is sent only when every chosen photo was uploaded: a report filed with some of the user's
// photos silently missing would look complete to everyone who reads it. The uploads stop at the
// first failure, so an expired login costs one silent re-login per submission, not one per photo.
class PhotoSubmission {
public:
    static constexpr const char* kPhotosKey = "fileIds";
    static constexpr const char* kUploadFailedText = "上传照片失败,请重新提交";

    // The server paths of the uploaded photos in upload order; an empty list when the input chose
    // no photo; nothing when a photo could not be read, encoded or uploaded. The photos are the
    // input's fileIds, a list of pictures (Picture::toDict), uploaded as JPEG under the names "0",
    // "1", ... with the given file type.
    static std::optional<std::vector<std::string>> uploadPhotos(ServiceInterface& service, const RequestArgument& input,
                                                                const std::string& fileType);

    // A new form holding each known key whose value the input has (never an empty field for a
    // missing one), plus fileIds = the paths joined by "," when there are paths.
    static Dict produceRequestDic(const RequestArgument& input, std::initializer_list<const char*> knownKeys,
                                  const std::vector<std::string>& paths);

    // What the screens get when the photos could not all be uploaded.
    static Dict failureResult();
};

}  // namespace briarton
