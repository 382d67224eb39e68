#pragma once

#include <QCheckBox>

namespace briarton::uikit {

// A tick box with a text, as the phone's forms use it: a tap anywhere on it toggles it, and each
// change the user makes is reported by clicked(); the screen can tick or untick it without a
// report.
class CheckBoxView : public QCheckBox {
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace briarton::uikit
