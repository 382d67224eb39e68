#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace briarton {

// Stands in for the social-sharing kit and its platform targets, which have no Linux libraries:
// registration and every connected target are written to the log (ids by length only, secrets
// never), and the kit shares nothing. The kit's list of authorised accounts belongs in the user's
// own cache folder, never a shared temporary one.
class LoggingSharingKit {
public:
    static constexpr int kQZone = 6;
    // The kit's account update: user info {kPlatformKey: the platform number, kUserKey: {"nickname"}}.
    static constexpr const char* kUserInfoUpdate = "ssnUserInfoUpdate";
    static constexpr const char* kPlatformKey = "sskPlat";
    static constexpr const char* kUserKey = "sskUser";

    explicit LoggingSharingKit(std::filesystem::path cacheFolder) : cacheFolder_(std::move(cacheFolder)) {}

    void registerApp(const std::string& appKey);
    void connectWeChat(const std::string& appId, const std::string& appSecret);
    void connectQZone(const std::string& appKey);
    void connectTencentWeibo(const std::string& appKey, const std::string& appSecret, const std::string& redirectUri);
    void connectMail();
    void ssoEnabled(int platformType);

    // The targets connected so far, in order ("WeChat", "QZone", "TencentWeibo", "Mail").
    const std::vector<std::string>& connectedTargets() const { return targets_; }
    bool registered() const { return registered_; }
    std::filesystem::path accountListFile() const { return cacheFolder_ / "authListCache.plist"; }

private:
    std::filesystem::path cacheFolder_;
    bool registered_ = false;
    std::vector<std::string> targets_;
};

}  // namespace briarton
