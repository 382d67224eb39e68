/*
 * Records what the social-sharing kit would connect, without sharing anything. Registration sets a
 * flag, each connect call appends its target name in call order, and every call writes one log
 * line. Keys and ids appear only by length, and secrets are not logged at all.
 */
#include "Platform/Qt/LoggingSharingKit.h"

#include <spdlog/spdlog.h>

namespace briarton {

// Repeated calls only log again; the flag just stays set.
void LoggingSharingKit::registerApp(const std::string& appKey) {
    registered_ = true;
    spdlog::info("sharing kit: registered with a key of {} characters; nothing is shared from this machine",
                 appKey.size());
}

// The secret parameter is unnamed and unused, so it never reaches the log.
void LoggingSharingKit::connectWeChat(const std::string& appId, const std::string&) {
    targets_.emplace_back("WeChat");
    spdlog::info("sharing kit: WeChat target connected (application id of {} characters)", appId.size());
}

// A second call appends a second "QZone"; targets are not deduplicated.
void LoggingSharingKit::connectQZone(const std::string& appKey) {
    targets_.emplace_back("QZone");
    spdlog::info("sharing kit: QQ and QZone target connected (application id of {} characters)", appKey.size());
}

void LoggingSharingKit::connectTencentWeibo(const std::string& appKey, const std::string&, const std::string&) {
    targets_.emplace_back("TencentWeibo");
    spdlog::info("sharing kit: Tencent Weibo target connected (application key of {} characters)", appKey.size());
}

void LoggingSharingKit::connectMail() {
    targets_.emplace_back("Mail");
    spdlog::info("sharing kit: e-mail target connected");
}

// Only logs the platform number; nothing is recorded for connectedTargets().
void LoggingSharingKit::ssoEnabled(int platformType) {
    spdlog::info("sharing kit: web authorisation allowed for platform {}", platformType);
}

}  // namespace briarton
