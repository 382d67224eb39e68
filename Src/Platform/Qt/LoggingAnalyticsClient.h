#pragma once

#include <string>

namespace briarton {

// Stands in for the usage-analytics client, which has no Linux library: it is started with the
// application's key and says so in the log. Nothing is sent anywhere.
class LoggingAnalyticsClient {
public:
    void startWithAppkey(const std::string& appKey);
    bool started() const { return started_; }

private:
    bool started_ = false;
};

}  // namespace briarton
