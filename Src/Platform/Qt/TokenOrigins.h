#pragma once

#include <string>
#include <vector>

namespace briarton {

struct AppSettings;

// The origins (scheme, host and port) that may receive the login token in a page address: the
// configured servers' and those the settings list under "tokenHosts". An address matches only
// when its scheme, host and port are exactly one of these; an address with user information, or
// one that does not parse strictly, never matches. Anything else opens without the token.
class TokenOrigins {
public:
    TokenOrigins() = default;
    // Each entry is an address or a bare origin ("https://pages.example.net:8443").
    explicit TokenOrigins(const std::vector<std::string>& addresses);
    static TokenOrigins fromSettings(const AppSettings& settings);

    bool mayReceiveToken(const std::string& url) const;

private:
    std::vector<std::string> origins_;  // "scheme://host:port"
};

}  // namespace briarton
