#pragma once

#include <functional>

namespace briarton {

// The main thread's run loop as the core sees it. The app implements it over Qt's event loop;
// tests use ManualMainLoop, which they pump themselves.
class MainLoop {
public:
    using Task = std::function<void()>;

    virtual ~MainLoop() = default;

    // Runs the task later on the main thread. Callable from any thread; tasks run in the order in
    // which they were posted, and never inside the caller, even when the caller is the main thread.
    virtual void post(Task task) = 0;

    // Runs the task on the main thread once it is idle: no deferred task or event is pending and
    // the user is not dragging a list. Callable from any thread; tasks run in the order in which
    // they were posted, and never inside the caller.
    virtual void postWhenIdle(Task task) = 0;

    virtual bool isMainThread() const = 0;

    // While the user drags a list, idle tasks wait and deferred tasks still run.
    virtual void setTracking(bool tracking) = 0;
};

}  // namespace briarton
