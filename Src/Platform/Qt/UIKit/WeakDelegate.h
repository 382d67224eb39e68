#pragma once

#include <QObject>
#include <QPointer>

namespace briarton::uikit {

// A delegate that is not owned, as the phone's views hold theirs. One that is a QObject (a screen)
// reads as none once it is destroyed, so a late button press never reaches a deleted screen.
template <typename Delegate>
class WeakDelegate {
public:
    WeakDelegate& operator=(Delegate* delegate) {
        delegate_ = delegate;
        object_ = dynamic_cast<QObject*>(delegate);
        isObject_ = object_ != nullptr;
        return *this;
    }

    Delegate* get() const { return isObject_ && !object_ ? nullptr : delegate_; }

private:
    Delegate* delegate_ = nullptr;
    QPointer<QObject> object_;
    bool isObject_ = false;
};

}  // namespace briarton::uikit
