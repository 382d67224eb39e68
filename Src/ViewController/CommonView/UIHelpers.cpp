/*
 * Shows a one-button alert at once and returns it. The two shorter overloads forward to the
 * three-argument one, passing an empty message and kOkButtonTitle as the button's text.
 */
#include "ViewController/CommonView/UIHelpers.h"

#include <QWidget>

#include "Platform/Qt/UIKit/AlertView.h"

namespace briarton {

uikit::AlertView* UIHelpers::showAlertWithTitle(const QString& title) {
    return showAlertWithTitle(title, QString(), QString::fromLatin1(kOkButtonTitle));
}

uikit::AlertView* UIHelpers::showAlertWithTitle(const QString& title, const QString& msg) {
    return showAlertWithTitle(title, msg, QString::fromLatin1(kOkButtonTitle));
}

uikit::AlertView* UIHelpers::showAlertWithTitle(const QString& title, const QString& msg, const QString& buttonTitle) {
    auto* alert = new uikit::AlertView(title, msg, nullptr, buttonTitle);
    alert->show();
    return alert;
}

}  // namespace briarton
