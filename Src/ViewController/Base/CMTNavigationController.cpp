/*
 * A navigation controller whose bar gets one fixed background picture once the base class has
 * loaded the view.
 */
#include "ViewController/Base/CMTNavigationController.h"

#include "Platform/Qt/UIKit/ImageAssets.h"
#include "Platform/Qt/UIKit/NavigationBar.h"

namespace briarton {

CMTNavigationController::CMTNavigationController(uikit::ViewController* rootViewController, QWidget* parent)
    : uikit::NavigationController(rootViewController, parent) {}

void CMTNavigationController::viewDidLoad() {
    uikit::NavigationController::viewDidLoad();
    navigationBar()->setBackgroundImage(uikit::imageNamed(QStringLiteral("home_banr_128.png")));
}

}  // namespace briarton
