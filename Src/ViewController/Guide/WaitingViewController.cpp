/*
 * Fills the controller with the launch picture, stretched to the size of its window, or to the
 * default size when it has no window yet.
 */
#include "ViewController/Guide/WaitingViewController.h"

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton {

void WaitingViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    const uikit::Window* window = uikit::Window::windowOf(this);
    const QSize screen = window ? window->size() : QSize(uikit::Window::defaultWidth, uikit::Window::defaultHeight);
    auto* picture = new uikit::Label(this);
    picture->setObjectName(QStringLiteral("launchImageView"));
    picture->setGeometry(QRect(QPoint(0, 0), screen));
    picture->setScaledContents(true);
    // This is the same launch picture the advertisement shows when it has no other.
    picture->setPixmap(uikit::imageNamed(QStringLiteral("1242x2208.png")));
}

}  // namespace briarton
