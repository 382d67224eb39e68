#pragma once

#include <optional>
#include <string>

#include "Communication/ServiceClient.h"

namespace briarton {

// The image upload and the shop-token grant, which leave the common form and envelope rules.
class ImageUploadRequests {
public:
    static constexpr const char* kUploadFailed = "上传图像失败";

    // Sends one image as the multipart form of the upload action: the field fileType, then the file
    // part "file" named "<name>.png" and typed image/png whatever the bytes are (every caller sends
    // a JPEG). Success: imageServerPath (the server's fileId) and uploadResult; a refusal keeps
    // ResultCode "0" and carries the server's uploadDescript as ResultDesc, so callers test
    // imageServerPath. The name must be letters, digits, "-" or "_": it goes into a part header.
    // Writes no log lines.
    std::optional<Dict> uploadImageToServer(const std::string& name, const std::string& image,
                                            const std::string& fileType);

    // The shop token: an HTTPS GET to the shop's token service with the current user id and the
    // grant's credentials from the settings. The result holds only "token" (no ResultCode), is
    // empty when the reply has no token, and follows the transport's rule for failed replies. The
    // server's certificate is verified; the query and the token never reach the log.
    std::optional<Dict> requestShoppingTokenWithDic(const RequestDictionary& dic);

protected:
    explicit ImageUploadRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
