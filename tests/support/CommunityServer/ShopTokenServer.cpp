#include "support/CommunityServer/ShopTokenServer.h"

#include <stdexcept>

#include <httplib.h>

#include "support/TestCertificates.h"

namespace briarton::test {

namespace {

// The raw query "a=1&b=2" decoded pair by pair, in order (httplib's own map loses the order).
std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& target) {
    std::vector<std::pair<std::string, std::string>> pairs;
    const auto question = target.find('?');
    if (question == std::string::npos) {
        return pairs;
    }
    const std::string query = target.substr(question + 1);
    std::size_t start = 0;
    // Splits at every '&' up to and including the end, so "a=1&b=2" gives ("a","1") then
    // ("b","2"), while a trailing '&' or a bare '?' adds one pair whose name and value are both
    // empty.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos) {
            end = query.size();
        }
        const std::string pair = query.substr(start, end - start);
        const auto equals = pair.find('=');
        // A pair without '=' keeps its whole text as the name and gets an empty value; both halves
        // are URL-decoded with '+' left as it is.
        pairs.emplace_back(httplib::detail::decode_url(pair.substr(0, equals), false),
                           equals == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(equals + 1), false));
        start = end + 1;
    }
    return pairs;
}

// For a repeated key the first one wins; a missing key reads as empty text, which cannot be told
// apart from a key given with no value.
std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [name, value] : pairs) {
        if (name == key) {
            return value;
        }
    }
    return {};
}

}  // namespace

ShopTokenServer::ShopTokenServer(const TestCertificates& certificates, ShopGrant grant)
    : server_(std::make_unique<httplib::SSLServer>(certificates.serverCertificate(), certificates.serverKey())),
      grant_(std::move(grant)) {
    if (!server_->is_valid()) {
        throw std::runtime_error("shop token server: TLS set-up failed");
    }
    server_->set_tcp_nodelay(true);
    // One request per connection, answered with "Connection: close": cpp-httplib waits for a
    // connection's request only as long as the keep-alive time-out, and at 0 it dropped the requests
    // that a loaded machine delivered late (the TLS handshake comes first).
    server_->set_keep_alive_max_count(1);
    server_->Get("/oauth/token", [this](const httplib::Request& req, httplib::Response& res) {
        Received received{req.path, parseQuery(req.target), req.has_header("token")};
        std::lock_guard lock(mutex_);
        received_.push_back(received);
        // Scripted replies are used in the order scriptReply queued them and skip the grant check
        // entirely; an empty body leaves the response without content.
        if (!scripted_.empty()) {
            auto [status, body] = scripted_.front();
            scripted_.erase(scripted_.begin());
            res.status = status;
            if (!body.empty()) {
                res.set_content(body, "application/json;charset=UTF-8");
            }
            return;
        }
        // All four must match, but the username is never checked, only put into the token: with
        // the right grant, username=13800000001 gets the value "shop-13800000001".
        const bool granted = valueOf(received.query, "password") == grant_.password &&
                             valueOf(received.query, "client_id") == grant_.clientId &&
                             valueOf(received.query, "client_secret") == grant_.clientSecret &&
                             valueOf(received.query, "grant_type") == "password";
        if (!granted) {
            res.status = 401;
            res.set_content(R"({"error":"invalid_grant"})", "application/json;charset=UTF-8");
            return;
        }
        Dict reply = Dict::object();
        reply["value"] = tokenFor(valueOf(received.query, "username"));
        reply["token_type"] = "bearer";
        res.set_content(reply.dump(), "application/json;charset=UTF-8");
    });
    // A port of zero or below means binding failed; the chosen port is what baseUrl reports.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        throw std::runtime_error("shop token server: cannot bind 127.0.0.1");
    }
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // Spins until the listener thread runs, so a test can connect as soon as the constructor
    // returns.
    while (!server_->is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

ShopTokenServer::~ShopTokenServer() {
    // stop must come first, because listen_after_bind returns only after it; joining first would
    // block for ever.
    server_->stop();
    listener_.join();
}

std::string ShopTokenServer::baseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }

void ShopTokenServer::scriptReply(int status, std::string body) {
    std::lock_guard lock(mutex_);
    scripted_.emplace_back(status, std::move(body));
}

std::vector<ShopTokenServer::Received> ShopTokenServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

}  // namespace briarton::test
