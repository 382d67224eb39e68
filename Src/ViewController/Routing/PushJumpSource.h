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
    // True only while someone is logged in and the main screen shows: a jump opens account screens
    // and pages with the token, which the logged-out application must not. Unset: jumps run.
    std::function<bool()> jumpsAllowed = nullptr;
    // True when the logged-in user owns the house (user type "01"). Only owners review the
    // bindings of their house, and a push reaches whoever is logged in on the phone when it arrives.
    // Unset: every user counts as an owner.
    std::function<bool()> isOwner = nullptr;
};

void setPushJumpSource(PushJumpSource source);
const PushJumpSource& pushJumpSource();

}  // namespace briarton
