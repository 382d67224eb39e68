#include "Platform/Qt/UIKit/Label.h"

namespace briarton::uikit {

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

QFont systemFontOfSize(int points) {
    QFont font;
    font.setPixelSize(points);
    return font;
}

}  // namespace briarton::uikit
