#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Foundation/Dict.h"

namespace httplib {
class SSLServer;
}

namespace briarton::test {

class TestCertificates;

// The grant's credentials that the shop's token service accepts.
struct ShopGrant {
    std::string password = "pelk7";
    std::string clientId = "qzv";
    std::string clientSecret = "qzv";
};

// The shop's token service over HTTPS on 127.0.0.1: GET /oauth/token with the grant in the query,
// answered without envelope as {"value": <token>} when the grant's credentials match, else 401. It
// records the path and the query parameters (decoded, in order) of every request.
class ShopTokenServer {
public:
    struct Received {
        std::string path;
        std::vector<std::pair<std::string, std::string>> query;
        bool hasTokenHeader = false;
    };

    // Serves with the server certificate of the given authority.
    explicit ShopTokenServer(const TestCertificates& certificates, ShopGrant grant = {});
    ~ShopTokenServer();
    ShopTokenServer(const ShopTokenServer&) = delete;
    ShopTokenServer& operator=(const ShopTokenServer&) = delete;

    // "https://127.0.0.1:<port>", the app's shop-token base.
    std::string baseUrl() const;
    // The token it gives for a user id.
    static std::string tokenFor(const std::string& username) { return "shop-" + username; }

    // The next reply is this one instead (status and body as given).
    void scriptReply(int status, std::string body);
    std::vector<Received> received() const;

private:
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread listener_;
    int port_ = 0;
    const ShopGrant grant_;
    mutable std::mutex mutex_;
    std::vector<Received> received_;
    std::vector<std::pair<int, std::string>> scripted_;
};

}  // namespace briarton::test
