#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace briarton {

class CMTButtonValue;

// The orange button of the forms, placed by the caller: the title in that size and colour over
// "Login_button", and the pressed picture while it is held.
QPushButton* addFormButton(QWidget* parent, const QString& objectName, const QString& title, int fontSize,
                           const QColor& titleColor = Qt::white,
                           const QString& pressedImage = QStringLiteral("Login_button_down.svg"));
// A smaller button with a background image and a title of the given size and colour.
CMTButtonValue* addImageButton(QWidget* parent, const QRect& frame, const QString& title, const QString& image,
                               int fontSize, const QColor& titleColor);

}  // namespace briarton
