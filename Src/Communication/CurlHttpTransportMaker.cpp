// The makeHttpTransport() of the tests, the benchmarks and the local server (briarton_curl_maker).
#include "Communication/CurlHttpTransport.h"
#include "Communication/HttpTransportMaker.h"

namespace briarton {

std::unique_ptr<HttpTransport> makeHttpTransport() { return std::make_unique<CurlHttpTransport>(); }

}  // namespace briarton
