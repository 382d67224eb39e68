/*
 * Two helpers that create styled buttons as children of a parent: a push button whose whole look
 * comes from a border-image style sheet, and a CMTButtonValue placed at a frame, given a
 * background image and shown.
 */
#include "ViewController/CommonView/FormButtons.h"

#include <QPushButton>

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/CommonView/CMTButtonValue.h"

namespace briarton {

QPushButton* addFormButton(QWidget* parent, const QString& objectName, const QString& title, int fontSize,
                           const QColor& titleColor, const QString& pressedImage) {
    auto* button = new QPushButton(title, parent);
    button->setObjectName(objectName);
    button->setFont(uikit::systemFontOfSize(fontSize));
    // %2 is the pressed picture's file name, looked up under the same :/images/ prefix as the
    // normal picture; border-image stretches either to the button.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border-image: url(:/images/Login_button.svg); }"
                                         "QPushButton:pressed { border-image: url(:/images/%2); }")
                              .arg(css(titleColor), pressedImage));
    return button;
}

CMTButtonValue* addImageButton(QWidget* parent, const QRect& frame, const QString& title, const QString& image,
                               int fontSize, const QColor& titleColor) {
    auto* button = new CMTButtonValue(parent);
    button->setGeometry(frame);
    button->setBackgroundImage(uikit::imageNamed(image));
    button->setText(title);
    button->setFont(uikit::systemFontOfSize(fontSize));
    button->setTitleColor(titleColor);
    button->setCursor(Qt::PointingHandCursor);
    // A child created after its parent is already visible stays hidden until shown, so it is shown
    // here.
    button->show();
    return button;
}

}  // namespace briarton
