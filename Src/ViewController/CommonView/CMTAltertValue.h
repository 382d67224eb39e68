#pragma once

#include <any>

#include "Platform/Qt/UIKit/AlertView.h"

namespace briarton {

// An alert that carries the object its answer concerns, held by value.
class CMTAltertValue : public uikit::AlertView {
    Q_OBJECT
public:
    using uikit::AlertView::AlertView;

    const std::any& myValue() const { return myValue_; }
    void setMyValue(std::any value) { myValue_ = std::move(value); }

private:
    std::any myValue_;
};

}  // namespace briarton
