#pragma once

#include <memory>
#include <mutex>

#include "Communication/HttpTransport.h"

namespace briarton {

// The module's entry point: a new transport, owned by the caller.
using MakeModuleHttpTransport = HttpTransport*();
inline constexpr const char* kHttpModule = "http";
inline constexpr const char* kMakeHttpTransportEntry = "briartonMakeHttpTransport";

// The app's HTTP transport: the curl transport of the HTTP module (libbriarton_http), the one part
// of the app that links libcurl, loaded on the first request from whichever thread sends it.
// Without the module every request ends as if no reply had come, saying why.
class ModuleHttpTransport final : public HttpTransport {
public:
    HttpResponse send(const HttpRequest& request) override;

private:
    std::once_flag loaded_;
    std::unique_ptr<HttpTransport> transport_;
};

}  // namespace briarton
