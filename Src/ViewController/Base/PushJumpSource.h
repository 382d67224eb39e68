#pragma once

#include <functional>
#include <string>

namespace briarton {

// What the push jump needs from the rest of the application: the login token, and which page
// addresses may receive it. The application sets it at start-up; until then no token is added.
struct PushJumpSource {
    // The empty text while nobody has logged in.
    std::function<std::string()> loginToken;
    // True only for addresses on the configured servers: a push names any address, and the token
    // must not travel to a host that is not ours.
    std::function<bool(const std::string& url)> mayReceiveToken;
};

void setPushJumpSource(PushJumpSource source);
const PushJumpSource& pushJumpSource();

}  // namespace briarton
