#include "ViewController/CommonView/UIImageIPhone5.h"

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton {

QString tallScreenImageName(const QString& name) {
    // Before the extension, so that the asset lookup does not fall back to the short picture.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        return name.left(dot) + QStringLiteral("-568h") + name.mid(dot);
    }
    return name + QStringLiteral("-568h");
}

QPixmap imageNamedWithiPhone5(const QString& name, const QString&) {
    const uikit::Window* window = uikit::Window::keyWindow();
    const bool tall = window && window->size() == QSize(uikit::Window::defaultWidth, uikit::Window::defaultHeight);
    return uikit::imageNamed(tall ? tallScreenImageName(name) : name);
}

}  // namespace briarton
