#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

namespace briarton {

class CMTButtonValue;

// The orange 247 x 40 button of the forms ("Login_button.png", pressed "Login_button_down.png").
CMTButtonValue* addMainButton(QWidget* parent, const QRect& frame, const QString& title);
// A smaller button with a background image and a title of the given size and colour.
CMTButtonValue* addImageButton(QWidget* parent, const QRect& frame, const QString& title, const QString& image,
                               int fontSize, const QColor& titleColor);

}  // namespace briarton
