#pragma once

#include "Communication/HttpTransport.h"

namespace briarton {

// HttpTransport over libcurl's easy interface. Each thread keeps one easy handle, reset before every
// request, so that consecutive requests of a worker reuse their connection; nothing else of a
// request survives it.
class CurlHttpTransport final : public HttpTransport {
public:
    CurlHttpTransport();
    HttpResponse send(const HttpRequest& request) override;
};

}  // namespace briarton
