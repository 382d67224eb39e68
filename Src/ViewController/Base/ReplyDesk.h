#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Business/BusinessManager.h"
#include "Foundation/Announcement.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/RequestIdentity.h"

namespace briarton {

class SystemAccount;

// The managers as a screen reaches them: nullptr before the application installed them (a screen
// shown on its own, as in a screen test), in which case a screen asks for nothing.
inline BusinessManager* businessManager() { return BusinessManager::installed(); }
// The account logged in, as the store holds it: none without managers or before a login.
std::shared_ptr<SystemAccount> currentAccount();
std::shared_ptr<SystemAccount> currentAccount(const BusinessManager& managers);

// What one screen (or one part of a screen) hears of the managers' announcements.
//
// Every request the owner makes goes through ask(), which gives it an identity of its own; the
// manager's replies bring that identity back (Notification::request). An announcement is heard in
// one of three ways:
//  - Take::Latest (the default): the replies to this desk's own requests and, where the owner asked
//    naming the announcement, only to the latest such request or a later one; a page of a filter the user has
//    since left, or an earlier submission's answer, is dropped;
//  - Take::Each: the replies to any of this desk's own requests;
//  - Take::Everyone: every announcement of the name, whoever asked or if nobody did (the login
//    screen logging in with what the registration it opened registered, a picker reading its own
//    type again after any newer dictionary, the application following every login's reply).
// A notification that is no manager's reply (a sign-out, the unread point, a shell's own names) is
// heard with listen(name, handler), from everyone.
// Handlers run on the main thread, and never after the desk is gone.
class ReplyDesk {
public:
    using Handler = std::function<void(const Notification&)>;
    enum class Take { Latest, Each, Everyone };

    // The announcements whose latest request a call becomes.
    struct Answers {
        Answers() = default;
        Answers(const Announcement& a) : names{a.ui()} {}  // NOLINT(google-explicit-constructor)
        Answers(const Announcement& a, const Announcement& b) : names{a.ui(), b.ui()} {}
        Answers(const Announcement& a, const Announcement& b, const Announcement& c)
            : names{a.ui(), b.ui(), c.ui()} {}
        std::vector<const char*> names;
    };

    ReplyDesk() = default;
    ReplyDesk(const ReplyDesk&) = delete;
    ReplyDesk& operator=(const ReplyDesk&) = delete;

    void listen(const Announcement& announcement, Handler handler, Take take = Take::Latest);
    // A notification that is no manager's reply, heard from everyone.
    void listen(const char* name, Handler handler);
    // Stops hearing the name (an announcement's ui() or a shell's name).
    void stopListening(const char* name);

    // Runs call with the managers as a new request of this desk, which becomes the latest request
    // of each of the answers; what the call causes to be announced comes back to this desk. False,
    // and nothing called, when no managers are installed.
    bool ask(const Answers& answers, const std::function<void(BusinessManager&)>& call);
    bool ask(const std::function<void(BusinessManager&)>& call) { return ask(Answers{}, call); }

    // Forgets every request asked so far: their replies, still on their way, are dropped.
    void forgetRequests();

    // Whether the notification answers this desk as take says (see above).
    bool takes(const Notification& notification, Take take) const;

    // The latest request asked naming the announcement; 0 when none. For tests that answer a
    // screen's request by hand.
    RequestIdentity::Id latestRequest(const Announcement& announcement) const;
    // The request asked last, whatever it answers; 0 when none.
    RequestIdentity::Id lastAsked() const { return asked_.empty() ? 0 : asked_.back(); }
    // How many announcements of the name this desk's handlers have taken so far.
    int heard(const Announcement& announcement) const;

private:
    // The requests this desk asked, newest last; the oldest are forgotten past a bound.
    std::deque<RequestIdentity::Id> asked_;
    std::unordered_map<std::string, RequestIdentity::Id> latest_;
    std::unordered_map<std::string, int> heard_;
    std::vector<std::pair<std::string, Observation>> observations_;
};

}  // namespace briarton
