#pragma once

#include <QProxyStyle>

class QApplication;

namespace briarton::uikit {

// How the app's widgets look where Qt would draw a desktop's: over Qt's Fusion style, scroll bars
// are a phone's scroll indicators, thin, drawn over the content's edge while it scrolls and gone
// when it stops. They take no room from the rows and no press from them: the mouse and the wheel
// reach the content beneath, which scrolls by the wheel, the keys and a drag.
class PhoneStyle : public QProxyStyle {
    Q_OBJECT
public:
    PhoneStyle();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    // The style and the font of the screens, for the whole application.
    static void useForApplication();
};

}  // namespace briarton::uikit
