#pragma once

#include <cstdint>
#include <optional>

namespace briarton {

// Which page is waiting for a photo upload or a payment result. The results arrive as
// announcements that every living web screen hears, so each screen asks here whether the result
// is its own, and answers its page only when the page that asked is still the one it shows.
// One upload and one payment wait at a time: a newer request takes the place of an older one.
// Main thread only.
class BridgeRequests {
public:
    enum class Kind { Photo, Payment };
    // A web screen and the page it showed when the page asked.
    struct Asker {
        std::uint64_t screen = 0;
        std::uint64_t page = 0;
        bool operator==(const Asker&) const = default;
    };

    static BridgeRequests& shared();
    // A number for a new web screen, never 0.
    static std::uint64_t nextScreenNumber();

    void begin(Kind kind, Asker asker);
    // The asker when the waiting request of this kind is the screen's own; the request then ends.
    std::optional<Asker> take(Kind kind, std::uint64_t screen);
    // A screen that goes away drops what it waits for.
    void forget(std::uint64_t screen);
    bool isWaiting(Kind kind) const;

private:
    std::optional<Asker> photo_;
    std::optional<Asker> payment_;
    std::optional<Asker>& slot(Kind kind) { return kind == Kind::Photo ? photo_ : payment_; }
};

}  // namespace briarton
