/*
 * Routes managers' replies to one screen by giving each request it runs a fresh identity and
 * testing every incoming notification against the identities it remembers. ask() records the
 * identity in asked_, makes it the latest for each named announcement in latest_, and runs the
 * call inside a RequestIdentity::Scope. listen() registers observers whose handlers first pass
 * takes() and are then counted in heard_. forgetRequests() empties asked_ and latest_, so replies
 * still on their way fail takes() unless taken from everyone.
 */
#include "ViewController/Base/ReplyDesk.h"

#include <algorithm>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"

namespace briarton {

namespace {
// More requests than any screen has on their way at once.
constexpr std::size_t kRemembered = 64;
}  // namespace

std::shared_ptr<SystemAccount> currentAccount(const BusinessManager& managers) {
    const SystemAccountManager& accounts = managers.systemAccountManager();
    return accounts.systemAccountWithUserID(accounts.curLoginAccountUserID());
}

std::shared_ptr<SystemAccount> currentAccount() {
    const BusinessManager* managers = businessManager();
    // Without installed managers this gives nullptr instead of dereferencing them.
    return managers ? currentAccount(*managers) : nullptr;
}

void ReplyDesk::listen(const Announcement& announcement, Handler handler, Take take) {
    // Each observation is kept with its name so that stopListening can remove it by name.
    observations_.emplace_back(
        announcement.ui(), defaultNotificationCenter().addObserver(
                               announcement.ui(), [this, take, handler = std::move(handler)](const Notification& notification) {
                                   if (takes(notification, take)) {
                                       // The count advances only for notifications that passed
                                       // takes(), so heard() reports what was taken, not
                                       // everything received.
                                       ++heard_[notification.name];
                                       handler(notification);
                                   }
                               }));
}

void ReplyDesk::listen(const char* name, Handler handler) {
    // This overload bypasses takes() and heard_, so nothing is filtered or counted.
    observations_.emplace_back(name, defaultNotificationCenter().addObserver(name, std::move(handler)));
}

void ReplyDesk::stopListening(const char* name) {
    // The pair's first member is a std::string, so names compare by content, not by pointer, and
    // every observation of that name is removed.
    std::erase_if(observations_, [name](const auto& observation) { return observation.first == name; });
}

bool ReplyDesk::ask(const Answers& answers, const std::function<void(BusinessManager&)>& call) {
    BusinessManager* managers = businessManager();
    if (!managers) {
        return false;
    }
    const RequestIdentity::Id request = RequestIdentity::next();
    asked_.push_back(request);
    // Only 64 identities are remembered: the 65th request drops the oldest, and late replies to it
    // then fail takes() even under Take::Each.
    if (asked_.size() > kRemembered) {
        asked_.pop_front();
    }
    for (const char* name : answers.names) {
        // For example, if identity 7 and then 9 are asked naming the same announcement, a reply
        // carrying 7 fails 7 >= 9 under Take::Latest.
        latest_[name] = request;
    }
    // The scope is held only while call runs and ends when ask returns.
    const RequestIdentity::Scope scope(request);
    call(*managers);
    return true;
}

void ReplyDesk::forgetRequests() {
    asked_.clear();
    latest_.clear();
}

bool ReplyDesk::takes(const Notification& notification, Take take) const {
    if (take == Take::Everyone) {
        return true;
    }
    const RequestIdentity::Id request = notification.request;
    // Identity 0 stands for no request. Identities absent from asked_ (another desk's, or
    // forgotten ones) are rejected for both Latest and Each.
    if (request == 0 || std::find(asked_.begin(), asked_.end(), request) == asked_.end()) {
        return false;
    }
    if (take == Take::Each) {
        return true;
    }
    // A name never given in any Answers has no entry, so any remembered request of this desk is
    // accepted.
    const auto latest = latest_.find(notification.name);
    // A reply caused by a later request of this desk (a list refreshed after a deletion) is newer
    // still; identities only grow.
    return latest == latest_.end() || request >= latest->second;
}

int ReplyDesk::heard(const Announcement& announcement) const {
    const auto heard = heard_.find(announcement.ui());
    return heard == heard_.end() ? 0 : heard->second;
}

RequestIdentity::Id ReplyDesk::latestRequest(const Announcement& announcement) const {
    const auto latest = latest_.find(announcement.ui());
    return latest == latest_.end() ? 0 : latest->second;
}

}  // namespace briarton
