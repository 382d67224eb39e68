/*
 * Forwards each request to the HTTP module's curl transport, loading the module once, on the first
 * send.
 */
#include "Platform/Qt/Modules/HttpTransportModule.h"

#include "Platform/Qt/ModuleLoader.h"

namespace briarton {

HttpResponse ModuleHttpTransport::send(const HttpRequest& request) {
    // A failed load is never retried: the flag stays set and transport_ stays null.
    std::call_once(loaded_, [this] {
        if (auto* make = ModuleLoader::entryOf<MakeModuleHttpTransport>(kHttpModule, kMakeHttpTransportEntry)) {
            transport_.reset(make());
        }
    });
    if (!transport_) {
        HttpResponse response;
        response.error = "the HTTP module (libbriarton_http) cannot be loaded";
        return response;
    }
    return transport_->send(request);
}

}  // namespace briarton
