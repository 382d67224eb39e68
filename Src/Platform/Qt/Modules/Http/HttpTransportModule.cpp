// The HTTP module: the curl transport, loaded by the app when its first request goes out.
#include "Communication/CurlHttpTransport.h"
#include "Platform/Qt/Modules/HttpTransportModule.h"

extern "C" __attribute__((visibility("default"))) briarton::HttpTransport* briartonMakeHttpTransport() {
    return new briarton::CurlHttpTransport();
}
