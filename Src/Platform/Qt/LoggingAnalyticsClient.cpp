#include "Platform/Qt/LoggingAnalyticsClient.h"

#include <spdlog/spdlog.h>

namespace briarton {

void LoggingAnalyticsClient::startWithAppkey(const std::string& appKey) {
    started_ = true;
    // The key identifies the application to the service; its length is enough to see it is set.
    spdlog::info("analytics: started with a key of {} characters; usage events stay on this machine",
                 appKey.size());
}

}  // namespace briarton
