#pragma once

#include <cstdint>

namespace briarton {

// The request that the work running on this thread serves, so that a reply finds its way back to
// whoever asked. The caller opens a scope around the manager call it makes; the operation queue
// carries the identity to the worker that runs the request and everything that worker queues in
// turn; an announcement made from there takes it to the main thread (Notification::request).
// Zero is no request: work that nobody asked for, or asked for outside a scope.
class RequestIdentity {
public:
    using Id = std::uint64_t;

    // The identity of this thread's work; 0 outside any scope.
    static Id current();
    // A new identity, never 0 and never given before in this process.
    static Id next();

    // Makes id this thread's identity for the scope's life.
    class Scope {
    public:
        explicit Scope(Id id);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Id previous_;
    };
};

}  // namespace briarton
