#pragma once

namespace briarton {

namespace uikit {
class ViewController;
}

// How a view that opens screens (a launcher item, an ad page) reaches a navigation controller:
// through the screen that hosts it, which pushes the screen, animated. The receiver owns the screen
// from then on, also when it declines to push it.
class ViewControllerDelegate {
public:
    virtual ~ViewControllerDelegate() = default;
    virtual void pushViewController(uikit::ViewController* controller) = 0;
};

}  // namespace briarton
