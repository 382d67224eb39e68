#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace briarton {

// What one web screen's page waits for: the answer of its photo's upload and the results of its
// payments. Each web screen keeps its own, so that another screen's request never takes the place
// of this one's and this one never takes another's result. A result finds the request it answers by
// that request's number (an upload's is the screen's request on its reply desk, a payment's goes out
// with it and comes back with its result); the screen hands it to its page only when the page that
// asked is still the one it shows. Main thread only.
class BridgeRequests {
public:
    enum class Kind { Photo, Payment };
    // A request of the screen and the page it showed when the page asked.
    struct Asker {
        std::uint64_t request = 0;
        std::uint64_t page = 0;
        bool operator==(const Asker&) const = default;
    };

    void begin(Kind kind, Asker asker);
    // The asker when the request is one of this screen's of the kind; the request then ends.
    std::optional<Asker> take(Kind kind, std::uint64_t request);
    bool isWaiting(Kind kind) const;

private:
    struct Waiting {
        Kind kind;
        Asker asker;
    };
    std::vector<Waiting> waiting_;
};

}  // namespace briarton
