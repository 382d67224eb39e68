#pragma once

#include <any>

#include "Platform/Qt/UIKit/ImageButton.h"

namespace briarton {

// A button that carries the record of its row, so that its action knows which row it belongs to.
// The payloads are held by value: a list that replaces its rows while the buttons still show
// leaves each button with the record it was given.
class CMTButtonValue : public uikit::ImageButton {
    Q_OBJECT
public:
    using uikit::ImageButton::ImageButton;

    const std::any& myValue() const { return myValue_; }
    void setMyValue(std::any value) { myValue_ = std::move(value); }
    const std::any& myValue2() const { return myValue2_; }
    void setMyValue2(std::any value) { myValue2_ = std::move(value); }
    const std::any& myValue3() const { return myValue3_; }
    void setMyValue3(std::any value) { myValue3_ = std::move(value); }
    float Value() const { return value_; }
    void setValue(float value) { value_ = value; }

private:
    std::any myValue_;
    std::any myValue2_;
    std::any myValue3_;
    float value_ = 0;
};

}  // namespace briarton
