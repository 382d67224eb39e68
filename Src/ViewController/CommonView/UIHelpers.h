#pragma once

#include <QString>

namespace briarton {

namespace uikit {
class AlertView;
}

// One-line alerts: a title, an optional message and one button that only closes the alert. Each
// shows in the key window and answers nobody; the alert is returned for callers that want to look.
class UIHelpers {
public:
    static constexpr const char* kOkButtonTitle = "OK";

    static uikit::AlertView* showAlertWithTitle(const QString& title);
    static uikit::AlertView* showAlertWithTitle(const QString& title, const QString& msg);
    static uikit::AlertView* showAlertWithTitle(const QString& title, const QString& msg, const QString& buttonTitle);
};

}  // namespace briarton
