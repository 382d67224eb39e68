/*
 * Sends requests outside the server's envelope: a JSON request and a list request over any
 * HttpTransport, and a picture fetch through the client's transport. sendPlain builds both generic
 * requests the same way, escaping the address and fixing a 10 s timeout, the settings' CA file and
 * body limit. jsonRequest and listRequest then differ only in logging and in which reply text they
 * accept. The picture fetch builds its own request with the settings' timeout and no escaping, and
 * checks the received length against the length the transport reported.
 */
#include "Communication/Families/GenericRequests.h"

#include <cstring>

#include <spdlog/spdlog.h>

#include "Communication/LogRedactor.h"
#include "Communication/ReplyParser.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {

constexpr const char* kGenericFile = "ServiceInterface";
// Used by both generic requests regardless of settings.requestTimeout.
constexpr std::chrono::milliseconds kGenericTimeout{10'000};

bool allowedInUrl(unsigned char c) {
    // Letters, digits and the URL's unreserved and reserved marks are kept, and so is "%", so an
    // address already holding "%20" is not escaped a second time.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr;
}

// The plain request of the generic operations; the transport verifies certificates as always.
HttpResponse sendPlain(HttpTransport& transport, const ServiceSettings& settings, const std::string& url,
                       const std::string& method, const std::optional<std::string>& authorization,
                       const std::optional<std::string>& body) {
    HttpRequest request;
    request.method = method;
    request.url = GenericRequests::escapeUrl(url);
    request.headers.emplace_back("Content-Type", "application/json; charset=UTF-8");
    // An empty authorization sends no header at all, the same as none.
    if (authorization && !authorization->empty()) {
        request.headers.emplace_back("Authorization", *authorization);
    }
    request.headers.emplace_back("Connection", "close");
    if (body) {
        request.body = *body;
    }
    request.timeout = kGenericTimeout;
    request.caFile = settings.caFile;
    request.maxBodyBytes = settings.maxReplyBytes;
    return transport.send(request);
}

// Any status outside 200 to 299 is a failure, including 0 when no reply came and any redirect
// status.
bool failed(const HttpResponse& response) { return response.status < 200 || response.status > 299; }

Dict failureRecord(const HttpResponse& response) {
    return Dict{{"requestStatus", GenericRequests::kRequestFailed}, {"code", response.status}};
}

std::optional<Dict> parsed(const std::string& text) {
    Dict reply = ReplyParser::parse(text);
    // A body that does not parse yields nothing, not a failure record.
    if (reply.is_discarded()) {
        return std::nullopt;
    }
    return reply;
}

}  // namespace

std::string GenericRequests::escapeUrl(std::string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(url.size());
    for (const unsigned char c : url) {
        if (allowedInUrl(c)) {
            escaped += static_cast<char>(c);
        } else {
            escaped += '%';
            escaped += kHex[c >> 4];
            // High nibble first: a space (0x20) becomes "%20", and the UTF-8 bytes C3 A9 of "é"
            // become "%C3%A9".
            escaped += kHex[c & 0x0f];
        }
    }
    return escaped;
}

std::optional<Dict> GenericRequests::jsonRequest(HttpTransport& transport, const ServiceSettings& settings,
                                                 const std::string& url, const std::string& method,
                                                 const std::optional<std::string>& authorization,
                                                 const std::optional<std::string>& body, const char* who) {
    const HttpResponse response = sendPlain(transport, settings, url, method, authorization, body);
    // Logged, redacted, before the status check, so failed replies appear in the log too.
    BRIARTON_LOG_VERBOSE("{} requestStr:: {}", who, ReplyParser::forLog(LogRedactor::redactText(response.body)));
    if (failed(response)) {
        return failureRecord(response);
    }
    // An empty 2xx body yields nothing, which callers can tell apart from the failure record
    // above.
    if (response.body.empty()) {
        return std::nullopt;
    }
    return parsed(response.body);
}

std::optional<Dict> GenericRequests::listRequest(HttpTransport& transport, const ServiceSettings& settings,
                                                 const std::string& url, const std::string& method) {
    const HttpResponse response = sendPlain(transport, settings, url, method, std::nullopt, std::nullopt);
    if (failed(response)) {
        return failureRecord(response);
    }
    // A JSON object reply such as "{...}" yields nothing even when it is valid. This path writes
    // no log.
    if (!response.body.starts_with("[")) {
        return std::nullopt;
    }
    return parsed(response.body);
}

std::optional<Dict> GenericRequests::httpUrl(const std::string& url, const std::string& requestMethod,
                                             const RequestDictionary&,
                                             const std::optional<std::string>& requestTheader,
                                             const std::optional<std::string>& postData) {
    // The user info is accepted but not passed on.
    return jsonRequest(client_.transport(), client_.settings(), url, requestMethod, requestTheader, postData,
                       kGenericFile);
}

std::optional<Dict> GenericRequests::httpUrl(const std::string& url, const std::string& requestMethod,
                                             const RequestDictionary&) {
    return listRequest(client_.transport(), client_.settings(), url, requestMethod);
}

std::optional<Dict> GenericRequests::requestImageWithUrl(const std::optional<std::string>& path) {
    if (!path) {
        spdlog::warn("{} requestImageWithUrl: imageURL 是空", kGenericFile);
        return std::nullopt;
    }
    BRIARTON_LOG_VERBOSE("{} requestImageWithUrl: :{}", kGenericFile, ReplyParser::forLog(*path));
    const ServiceSettings& settings = client_.settings();
    HttpRequest request;
    request.method = "GET";
    // Server base and path are joined as they are, without escapeUrl.
    request.url = settings.serverBase + *path;
    request.timeout = settings.requestTimeout;
    request.caFile = settings.caFile;
    request.maxBodyBytes = settings.maxReplyBytes;
    // The length the reply announced, as the transport reports it while the body arrives.
    std::int64_t announced = -1;
    // Captures announced by reference and keeps only non-negative lengths, so announced stays -1
    // when the transport never reports one.
    request.onProgress = [&announced](std::int64_t, std::int64_t expected) {
        if (expected >= 0) {
            announced = expected;
        }
        return true;
    };
    const HttpResponse response = client_.transport().send(request);
    Dict result{{"ResultCode", "-1"}};
    if (response.status != 200) {
        spdlog::warn("{} requestImageWithUrl: :{} {}", kGenericFile, response.status, response.error);
        return result;
    }
    // Example: announced 1024 with 1000 bytes received gives {ResultCode "-1"}. So does a reply
    // that announced no length.
    if (announced < 0 || static_cast<std::uint64_t>(announced) != response.body.size()) {
        spdlog::warn("{} requestImageWithUrl: 图片数据不对，返回失败，Content-Length={} dataLenght = {}", kGenericFile,
                     announced, response.body.size());
        return result;
    }
    result["ResultCode"] = "0";
    // The body bytes are copied into a JSON binary value.
    result["ImageData"] = Dict::binary(std::vector<std::uint8_t>(response.body.begin(), response.body.end()));
    return result;
}

}  // namespace briarton
