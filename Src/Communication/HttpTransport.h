#pragma once

#include <chrono>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <functional>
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
    // Called on the sending thread while the reply's body arrives, with the bytes received so far
    // and the length the reply announced (-1 when it announced none). Returning false abandons the
    // request, which then ends as if no reply had come.
    std::function<bool(std::int64_t received, std::int64_t expected)> onProgress;
    // A reply body longer than this is not read further: the response then says `tooLarge`.
    std::size_t maxBodyBytes = 4 * 1024 * 1024;
};

struct HttpResponse {
    // 0 when no reply came at all (no connection, time-out, TLS failure).
    int status = 0;
    // The reply's status line as received, e.g. "HTTP/1.1 404 Not Found"; empty without a reply.
    std::string statusLine;
    std::string body;
    // Why no reply came, for the log.
    std::string error;
    // The reply was longer than the request allowed; status and body are then left empty.
    bool tooLarge = false;
};

// Sends one request synchronously on the calling thread. Implementations follow no redirect (a
// redirect is a reply like any other) and verify TLS certificates.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    virtual HttpResponse send(const HttpRequest& request) = 0;
};

}  // namespace briarton
