/*
 * Keeps a list of waiting requests, each with its kind and asker. begin appends without checking
 * for duplicates, take removes and returns the first entry matching both kind and request, and
 * isWaiting tells whether any entry of a kind remains.
 */
#include "ViewController/CommonView/WebBridge/BridgeRequests.h"

#include <algorithm>

namespace briarton {

void BridgeRequests::begin(Kind kind, Asker asker) { waiting_.push_back({kind, asker}); }

std::optional<BridgeRequests::Asker> BridgeRequests::take(Kind kind, std::uint64_t request) {
    const auto found = std::find_if(waiting_.begin(), waiting_.end(), [kind, request](const Waiting& one) {
        return one.kind == kind && one.asker.request == request;
    });
    // A request of 0 never matches, even when such an entry waits.
    if (request == 0 || found == waiting_.end()) {
        return std::nullopt;
    }
    const Asker asker = found->asker;
    waiting_.erase(found);
    return asker;
}

bool BridgeRequests::isWaiting(Kind kind) const {
    return std::any_of(waiting_.begin(), waiting_.end(), [kind](const Waiting& one) { return one.kind == kind; });
}

}  // namespace briarton
