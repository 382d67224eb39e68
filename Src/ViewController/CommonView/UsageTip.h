#pragma once

#include "Platform/Qt/UIKit/OverlayBackdrop.h"

namespace briarton {

// A usage tip (使用提示) laid over a screen's navigation, bar included: a picture in a covering layer
// that the next tap anywhere or the next key takes away. Neither that tap nor that key reaches the
// screen beneath (a list's refresh, a row opened). Its owner takes the picture away on "dismissed";
// the tip goes with it.
class UsageTip : public uikit::OverlayBackdrop {
    Q_OBJECT
public:
    // Shows the picture over the whole host, following its size.
    UsageTip(QWidget* host, QWidget* picture);

signals:
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

}  // namespace briarton
