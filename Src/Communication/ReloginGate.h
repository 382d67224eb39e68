#pragma once

#include <functional>
#include <mutex>

namespace briarton {

// Lets at most one silent re-login run at a time and stops them after one fails.
//
// A "10004" reply asks for a re-login. While one is under way, or while any other login is on its
// way to the server, further asks join it and start nothing: the login on its way replaces the
// token anyway, and a second one would make the server refuse the first one's token too. When the
// login that was started fails, no further re-login starts until some login succeeds, so a refused
// stored password cannot start a loop of logins.
class ReloginGate {
public:
    // Starts a login and says whether it did.
    using Starter = std::function<bool()>;

    // What starts a login; installed by the session's owner. Without one, asks start nothing.
    void setStarter(Starter starter);

    // Returns true when this ask started a re-login.
    bool requestRelogin();

    // Told by the login reply handler about every login reply, whoever asked for the login.
    void loginFinished(bool succeeded);

    // Marks a login request from before it is sent until its reply has been handled.
    class LoginOnItsWay {
    public:
        explicit LoginOnItsWay(ReloginGate& gate);
        ~LoginOnItsWay();
        LoginOnItsWay(const LoginOnItsWay&) = delete;
        LoginOnItsWay& operator=(const LoginOnItsWay&) = delete;

    private:
        ReloginGate& gate_;
    };

    bool reloginUnderWay() const;
    bool suspended() const;

private:
    mutable std::mutex mutex_;
    Starter starter_;
    bool underWay_ = false;
    bool suspended_ = false;
    int loginsOnTheirWay_ = 0;
};

}  // namespace briarton
