#include "ViewController/CommonView/WebBridge/BridgeRequests.h"

namespace briarton {

BridgeRequests& BridgeRequests::shared() {
    static BridgeRequests requests;
    return requests;
}

std::uint64_t BridgeRequests::nextScreenNumber() {
    static std::uint64_t last = 0;
    return ++last;
}

void BridgeRequests::begin(Kind kind, Asker asker) { slot(kind) = asker; }

std::optional<BridgeRequests::Asker> BridgeRequests::take(Kind kind, std::uint64_t screen) {
    std::optional<Asker>& waiting = slot(kind);
    if (!waiting || waiting->screen != screen) {
        return std::nullopt;
    }
    const Asker asker = *waiting;
    waiting.reset();
    return asker;
}

void BridgeRequests::forget(std::uint64_t screen) {
    for (std::optional<Asker>* waiting : {&photo_, &payment_}) {
        if (*waiting && (*waiting)->screen == screen) {
            waiting->reset();
        }
    }
}

bool BridgeRequests::isWaiting(Kind kind) const { return (kind == Kind::Photo ? photo_ : payment_).has_value(); }

}  // namespace briarton
