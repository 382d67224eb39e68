#include "ViewController/CommonView/FormButtons.h"

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "ViewController/CommonView/CMTButtonValue.h"

namespace briarton {

CMTButtonValue* addImageButton(QWidget* parent, const QRect& frame, const QString& title, const QString& image,
                               int fontSize, const QColor& titleColor) {
    auto* button = new CMTButtonValue(parent);
    button->setGeometry(frame);
    button->setBackgroundImage(uikit::imageNamed(image));
    button->setText(title);
    button->setFont(uikit::systemFontOfSize(fontSize));
    button->setTitleColor(titleColor);
    button->setCursor(Qt::PointingHandCursor);
    button->show();
    return button;
}

CMTButtonValue* addMainButton(QWidget* parent, const QRect& frame, const QString& title) {
    auto* button = addImageButton(parent, frame, title, QStringLiteral("Login_button.png"), 17, Qt::white);
    button->setBackgroundImage(uikit::imageNamed(QStringLiteral("Login_button_down.png")),
                               uikit::ControlStateHighlighted);
    return button;
}

}  // namespace briarton
