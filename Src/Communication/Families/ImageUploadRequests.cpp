/*
 * Sends two requests that do not go through ServiceClient::post: a multipart image upload and a
 * GET for the shop token. The upload checks the file name first, then hands exchange a builder
 * that makes a fresh multipart request with its own random boundary, plus a copier for the upload
 * reply. The token request builds its HttpRequest by hand from the settings, sends it straight
 * through the transport, turns non-200 replies into a ResultCode/ResultDesc failure, and keeps
 * only the token from the parsed reply.
 */
#include "Communication/Families/ImageUploadRequests.h"

#include <algorithm>
#include <random>

#include <spdlog/spdlog.h>

#include "Communication/FormRequest.h"
#include "Communication/LogRedactor.h"
#include "Communication/ReplyCopy.h"
#include "Communication/ReplyParser.h"
#include "Foundation/Log.h"

namespace briarton {

using namespace ReplyCopy;

namespace {

// Prefix of every log line written here.
constexpr const char* kUploadFile = "ServiceInterface";

// Accepts only ASCII letters, digits, '-' and '_'; an empty name fails. The unsigned char
// parameter makes bytes above 127, such as UTF-8, fail the tests instead of turning negative.
bool isSafeFileName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// A boundary that none of the parts contains.
std::string boundaryFor(const std::string& fileType, const std::string& image) {
    // One generator per thread, seeded once, so concurrent uploads need no lock.
    static thread_local std::mt19937_64 random{std::random_device{}()};
    // Draws again until neither fileType nor the image bytes contain the boundary, since a
    // boundary inside a part would end that part early.
    for (;;) {
        char text[48];
        // The 24-character prefix plus 16 hex digits makes 40 characters, which fits the 48-byte
        // buffer with its terminator.
        std::snprintf(text, sizeof text, "----BriartonFormBoundary%016llx", static_cast<unsigned long long>(random()));
        const std::string boundary = text;
        if (fileType.find(boundary) == std::string::npos && image.find(boundary) == std::string::npos) {
            return boundary;
        }
    }
}

std::string multipartBody(const std::string& boundary, const std::string& name, const std::string& image,
                          const std::string& fileType) {
    std::string body;
    // The 512 spare bytes cover the delimiters and part headers around the image.
    body.reserve(image.size() + 512);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"fileType\"\r\n\r\n";
    body += fileType + "\r\n";
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"file\"; filename=\"" + name + ".png\"\r\n";
    body += "Content-Type: image/png\r\n\r\n";
    body += image;
    // The closing delimiter is the boundary followed by "--"; the CRLF before it ends the image
    // part without adding bytes to the file.
    body += "\r\n--" + boundary + "--\r\n";
    return body;
}

Dict failure(const HttpResponse& response) {
    Dict result = Dict::object();
    // Status 0 means no HTTP reply at all and becomes "-1"; a real status such as 503 is passed on
    // as "503".
    result["ResultCode"] = response.status == 0 ? "-1" : std::to_string(response.status);
    result[kResultDesc] = response.statusLine.empty() ? ServiceClient::kNetworkFailure : response.statusLine;
    return result;
}

}  // namespace

std::optional<Dict> ImageUploadRequests::uploadImageToServer(const std::string& name, const std::string& image,
                                                             const std::string& fileType) {
    // The upload keeps its log silent: readReply logs a result only for ReplyAndResult, and the
    // request is sent unlogged.
    static const ActionSpec action{"uploadImageToServer:andImage:andFileType:", "/ws/appUpload/appUploadFile", true,
                                   true, ReplyLogging::ReplyTwice};
    // The name is checked before any request is built, so a refused name sends nothing.
    if (!isSafeFileName(name)) {
        spdlog::warn("{} uploadImageToServer: refused a file name that is not a plain name", kUploadFile);
        Dict result = Dict::object();
        result["ResultCode"] = "-1";
        result[kResultDesc] = kUploadFailed;
        return result;
    }
    // Each run of the builder draws a new boundary and rebuilds the whole body.
    const auto build = [&] {
        HttpRequest request = client_.makeRequest(action);
        // Uploads use their own timeout from the settings, not the ordinary request timeout.
        request.timeout = client_.settings().uploadTimeout;
        const std::string boundary = boundaryFor(fileType, image);
        request.headers.emplace_back("Content-Type", "multipart/form-data; boundary=" + boundary);
        request.headers.emplace_back("Connection", "Keep-Alive");
        request.body = multipartBody(boundary, name, image, fileType);
        return request;
    };
    return client_.exchange(
        action, build,
        [](const Dict& data, const std::string&, Dict& result) {
            const auto uploadResult = data.find("uploadResult");
            if (uploadResult != data.end() && *uploadResult == "0") {
                // Without fileId nothing was stored that a submission could name.
                copyPresent(data, result, "fileId", "imageServerPath");
                result["uploadResult"] = "0";
            } else {
                // On any other uploadResult, or none, only the server's description is passed on,
                // as ResultDesc.
                copyPresent(data, result, "uploadDescript", kResultDesc);
            }
        },
        kUploadFailed, /*logged=*/false);
}

std::optional<Dict> ImageUploadRequests::requestShoppingTokenWithDic(const RequestDictionary&) {
    const ServiceSettings& settings = client_.settings();
    const std::string address = settings.shopTokenBase + "/oauth/token";
    HttpRequest request;
    request.method = "GET";
    // A missing user id sends an empty username; every query value is escaped before it is joined.
    request.url = address + "?username=" + FormRequest::escape(client_.session().snapshot()->userID.value_or("")) +
                  "&password=" + FormRequest::escape(settings.shopGrantPassword) +
                  "&client_id=" + FormRequest::escape(settings.shopClientId) +
                  "&client_secret=" + FormRequest::escape(settings.shopClientSecret) + "&grant_type=password";
    request.timeout = settings.requestTimeout;
    request.caFile = settings.caFile;
    // The certificate file and the cap on reply size come from the settings, as the envelope
    // requests would get them.
    request.maxBodyBytes = settings.maxReplyBytes;

    // The query holds the user id and the grant's credentials: only the address is logged.
    BRIARTON_LOG_VERBOSE("{} requestShoppingTokenWithDic: requestURL={}", kUploadFile, ReplyParser::forLog(address));
    const HttpResponse response = client_.transport().send(request);
    BRIARTON_LOG_VERBOSE("{} requestShoppingTokenWithDic: responseStr={}", kUploadFile,
                         ReplyParser::forLog(LogRedactor::redactText(response.body, {"value"})));
    // Any status but 200 fails, including redirects.
    if (response.status != 200) {
        if (response.status == 0) {
            BRIARTON_LOG_VERBOSE("{} requestShoppingTokenWithDic: no reply: {}", kUploadFile, response.error);
        }
        return failure(response);
    }
    // A 200 reply with an empty body yields no result at all, unlike a reply that holds no token.
    if (response.body.empty()) {
        return std::nullopt;
    }
    Dict result = Dict::object();
    // A body that is not an object, or whose value is not a string, leaves the result an empty
    // object.
    const Dict reply = ReplyParser::parse(response.body);
    if (reply.is_object()) {
        if (const auto value = reply.find("value"); value != reply.end() && value->is_string()) {
            result["token"] = *value;
        }
    }
    BRIARTON_LOG_VERBOSE("{} requestShoppingTokenWithDic: {}", kUploadFile, LogRedactor::redactDict(result));
    return result;
}

}  // namespace briarton
