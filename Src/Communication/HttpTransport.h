#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace briarton {

struct HttpRequest {
    std::string method = "POST";
    std::string url;
    // Sent as given, in this order; a header with an empty value is sent empty, not dropped.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::chrono::milliseconds timeout{10'000};
    std::optional<std::filesystem::path> caFile;
};

struct HttpResponse {
    // 0 when no reply came at all (no connection, time-out, TLS failure).
    int status = 0;
    // The reply's status line as received, e.g. "HTTP/1.1 404 Not Found"; empty without a reply.
    std::string statusLine;
    std::string body;
    // Why no reply came, for the log.
    std::string error;
};

// Sends one request synchronously on the calling thread. Implementations follow no redirect (a
// redirect is a reply like any other) and verify TLS certificates.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace briarton
