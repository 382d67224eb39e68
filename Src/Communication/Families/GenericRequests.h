#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Communication/Families/CodeListText.h"
#include "Communication/ServiceClient.h"

namespace briarton {

// Requests outside the server's form and envelope rules: a JSON request to any address, a list
// request, and one picture of the community server; and the code-list texts. Nothing in the app
// calls them. The user info travels with a request for its caller's own use and is not sent.
class GenericRequests {
public:
    static constexpr const char* kRequestFailed = "请求失败";

    // Sends the body (when present) to the address with the method, "Content-Type: application/json;
    // charset=UTF-8" and "Authorization" when the value is not empty; 10 s, no kept connection.
    // Nothing for an empty or non-JSON reply; {requestStatus "请求失败", code: the HTTP status (0
    // when no reply came)} for a failed request; otherwise the parsed reply.
    std::optional<Dict> httpUrl(const std::string& url, const std::string& requestMethod,
                                const RequestDictionary& userInfo, const std::optional<std::string>& requestTheader,
                                const std::optional<std::string>& postData);
    // The same without header value and body: the parsed reply only when its text begins with "[".
    std::optional<Dict> httpUrl(const std::string& url, const std::string& requestMethod,
                                const RequestDictionary& userInfo);

    // GET of the server base followed by the path: {ResultCode "0", ImageData: the bytes} when the
    // reply is a 200 whose announced length is the length received, {ResultCode "-1"} otherwise;
    // nothing without a path.
    std::optional<Dict> requestImageWithUrl(const std::optional<std::string>& path);

    // The code-list texts of CodeListText, offered where the server's other operations are.
    static std::string parseList(const Dict& entries) { return CodeListText::parseList(entries); }
    static std::string parseList2(const Dict& entries) { return CodeListText::parseList2(entries); }
    static std::string parseList3(const Dict& entries) { return CodeListText::parseList3(entries); }
    static std::string parseList4(const Dict& entries) { return CodeListText::parseList4(entries); }
    static std::string parseList5(const Dict& entries) { return CodeListText::parseList5(entries); }

    // The two generic requests over any transport, shared with the other login client. `who` names
    // the client in the log.
    static std::optional<Dict> jsonRequest(HttpTransport& transport, const ServiceSettings& settings,
                                           const std::string& url, const std::string& method,
                                           const std::optional<std::string>& authorization,
                                           const std::optional<std::string>& body, const char* who);
    static std::optional<Dict> listRequest(HttpTransport& transport, const ServiceSettings& settings,
                                           const std::string& url, const std::string& method);
    // The address with every byte a URL cannot hold percent-escaped (as UTF-8); "%" and the
    // characters with a meaning in a URL stay as they are.
    static std::string escapeUrl(std::string_view url);

protected:
    explicit GenericRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
