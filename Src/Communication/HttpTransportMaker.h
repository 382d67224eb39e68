#pragma once

#include <memory>

#include "Communication/HttpTransport.h"

namespace briarton {

// The program's HTTP transport, for whoever needs one without being handed one. The core calls it
// but does not define it: each program links exactly one definition, briarton_curl_maker's (a
// CurlHttpTransport) for the tests, benchmarks and the local server, the app's own in main.cpp,
// which loads the curl transport only when its first request goes out so that the start maps no
// libcurl.
std::unique_ptr<HttpTransport> makeHttpTransport();

}  // namespace briarton
